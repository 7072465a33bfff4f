#pragma once
// How the level timers write numbers on the HUD.
#include <string>

namespace timer_format {

// Shortest plain decimal form: 1 -> "1", 1.5 -> "1.5", never an exponent.
std::string plain(float value);
// Rounded to a whole number, halves to even, at least two digits: 7.5 -> "08",
// 0.5 -> "00", 60 -> "60", -1 -> "-01".
std::string two_digits(float value);

}  // namespace timer_format
