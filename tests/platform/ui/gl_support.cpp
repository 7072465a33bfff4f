// The render tests' private X server, GL window and allocation counter, built
// into this test program too.
#include "../render/alloc_counter.cpp"
#include "../render/gl_test_env.cpp"
