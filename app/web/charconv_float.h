#pragma once
// The browser build's C++ library has std::to_chars for floats but not std::from_chars: this gives
// the game's number reading the same answers from strtof and strtod (the C locale is the only one a browser
// build has). Force-included in that build only.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

// strtof or strtod over [first, last) with from_chars's rules.
template <class T, T (*Parse)(const char*, char**)>
from_chars_result fpFromChars(const char* first, const char* last, T& value) {
    // from_chars takes no leading space or '+', and reads "0x1" as 0 followed by the rest.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v' || *p == '+')
        return {first, errc::invalid_argument};
    const bool hex = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    const string text(first, hex ? p + 1 : last);
    char* end = nullptr;
    errno = 0;
    const T parsed = Parse(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value, chars_format = chars_format::general) {
    return fpFromChars<float, strtof>(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value, chars_format = chars_format::general) {
    return fpFromChars<double, strtod>(first, last, value);
}

}  // namespace std
