#pragma once
// Counts heap allocations made through operator new while counting is on, so
// tests can hold a hot path to allocating nothing. Replaces the global
// operator new for the whole test program.
namespace engine::gl_test {

void start_counting_allocations();
// Stops and returns how many allocations happened since the start.
long stop_counting_allocations();

}  // namespace engine::gl_test
