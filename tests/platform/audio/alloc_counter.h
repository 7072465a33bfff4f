#pragma once
// Counts heap allocations between start and stop, so a test can hold the
// per-frame path to allocating nothing. Replaces the global operator new of
// this test program.
namespace audio_test {

void start_counting_allocations();
long stop_counting_allocations();  // allocations since the start

}  // namespace audio_test
