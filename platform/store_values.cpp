/*
 * Reads a stored integer, real or text as an int, a float or a string, and gives nothing where the
 * value does not stand for one. Text is parsed as a number in full or not at all, then meets the
 * same range checks as a stored real. The describe call words a value for messages through
 * asString.
 */
#include "platform/store_values.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <system_error>

#include "platform/log.h"
#include "platform/numbers.h"

namespace fp {

namespace {

// A whole text that is a decimal number (spaces around allowed, as parseInt allows them).
std::optional<double> numberIn(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars takes no leading plus, so one is dropped: "+5" is read as "5". "+-5" keeps its
    // plus and so fails.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end pointer is what rejects
    // "3abc". It also reads "inf" and "nan", which isfinite turns away.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> wholeInt(double value) {
    // The range is checked before the cast, which is undefined for a double outside int. 3.0 gives
    // 3, 3.5 gives nothing.
    if (!std::isfinite(value) || value != std::trunc(value) || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> nearestFloat(double value) {
    // Only a finite number too large for a float is refused; a stored infinity or NaN passes
    // through as itself.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace

std::optional<int> StoreValues::asInt(const Value& value) {
    if (const long long* i = std::get_if<long long>(&value)) {
        if (*i < INT_MIN || *i > INT_MAX) return std::nullopt;
        return static_cast<int>(*i);
    }
    if (const double* d = std::get_if<double>(&value)) return wholeInt(*d);
    const std::string& text = std::get<std::string>(value);
    if (auto i = parseInt(text)) return i;
    // Text that parseInt refuses may still be a whole number in another form: "3e2" gives 300.
    if (auto d = numberIn(text)) return wholeInt(*d);
    return std::nullopt;
}

std::optional<float> StoreValues::asFloat(const Value& value) {
    if (const long long* i = std::get_if<long long>(&value)) return static_cast<float>(*i);
    if (const double* d = std::get_if<double>(&value)) return nearestFloat(*d);
    if (auto d = numberIn(std::get<std::string>(value))) return nearestFloat(*d);
    return std::nullopt;
}

std::optional<std::string> StoreValues::asString(const Value& value) {
    if (const long long* i = std::get_if<long long>(&value)) return formatInt(*i);
    if (const double* d = std::get_if<double>(&value)) {
        // A float the game wrote reads as the game writes it ("0.1", not 0.1f's seventeen digits).
        if (std::isfinite(*d) && std::fabs(*d) <= FLT_MAX && static_cast<double>(static_cast<float>(*d)) == *d)
            return formatFloat(static_cast<float>(*d));
        // Without a precision to_chars writes the shortest text that reads back as the same
        // double, far below 64 characters.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return std::string(buffer, result.ptr);
    }
    return std::get<std::string>(value);
}

std::string StoreValues::describe(const Value& value) {
    if (std::holds_alternative<long long>(value)) return "the integer " + *asString(value);
    if (std::holds_alternative<double>(value)) return "the real number " + *asString(value);
    const std::string& text = std::get<std::string>(value);
    return "the text \"" + printable(text, 40) + "\"" +
           (text.size() > 40 ? " (" + formatInt(static_cast<long long>(text.size())) + " bytes)" : "");
}

}  // namespace fp
