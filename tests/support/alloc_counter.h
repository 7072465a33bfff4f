#pragma once
// Counts heap allocations between start and stop, so a test can hold a hot
// path to allocating nothing. Replaces the global operator new of every test
// program (counting is off unless a test starts it).
namespace testing_support {

void start_counting_allocations();
// Stops and returns how many allocations happened since the start.
long stop_counting_allocations();

}  // namespace testing_support
