/*
 * Turns floats into text, either as the shortest plain decimal without an exponent or as a whole
 * number padded to two digits.
 */
#include "game/state/timer_format.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace timer_format {

std::string plain(float value) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed).ptr;
    std::string s(buf, end);
    return s == "-0" ? "0" : s;
}

std::string two_digits(float value) {
    const int saved = std::fegetround();
    // Ties go to the even number, so 2.5 gives "02" and 3.5 gives "04"; the caller's rounding mode
    // is put back afterwards.
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(static_cast<double>(value));
    std::fesetround(saved);
    char buf[32];
    // The width would count the sign, so the minus is written apart: -5 gives "-05".
    if (whole < 0) std::snprintf(buf, sizeof buf, "-%02.0f", -whole);
    else std::snprintf(buf, sizeof buf, "%02.0f", whole);
    return buf;
}

}  // namespace timer_format
