// The render tests' private X server, GL window and allocation counter, built
// into this test program too.
#include "../render/gl_test_env.cpp"
