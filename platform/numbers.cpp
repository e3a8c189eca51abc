/*
 * Turns numbers into text and back with std::to_chars and std::from_chars. Parsing runs trim, then
 * dropPlus, then from_chars, and a value counts only when nothing of the text is left over;
 * failure comes back as nullopt, not as an exception. The list functions build on this, with split
 * cutting the fields that parseFields then reads one by one.
 */
#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace fp {

namespace {

std::string_view trim(std::string_view text) {
    constexpr std::string_view spaces = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

// from_chars takes no '+'; a sign after it ("+-1") stays an error.
std::string_view dropPlus(std::string_view text) {
    // "+5" becomes "5", while a lone "+" stays and is refused by from_chars; the size test also
    // keeps text[1] in range.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

}  // namespace

std::string formatFloat(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatInt(long long value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatScaled(float value, float scale) {
    // In double, the float 2.4 times 10 is about 24.00000095, near enough to 24 to be written
    // whole; 0.125 times 10 stays "1.25".
    const double product = static_cast<double>(value) * static_cast<double>(scale);
    const double whole = std::round(product);
    // Far beyond any saved time or speed; the plain float form keeps such values readable.
    if (std::isfinite(product) && std::fabs(whole) < 1e15 && std::fabs(product - whole) <= 1e-4)
        return formatInt(static_cast<long long>(whole));
    return formatFloat(static_cast<float>(product));
}

std::optional<int> parseInt(std::string_view text) {
    text = dropPlus(trim(text));
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops short of the end and a number too large for int sets ec, so both give nullopt.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> parseFloat(std::string_view text) {
    text = dropPlus(trim(text));
    float value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars itself reads "inf" and "nan", hence the finite test.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string quotedText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // The rest is a field even when empty: "a_" gives "a" and "".
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string join(const std::vector<std::string>& fields, char separator) {
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += separator;
        text += fields[i];
    }
    return text;
}

std::vector<std::optional<float>> parseFields(std::string_view text, char separator) {
    std::vector<std::optional<float>> values;
    // A bad field keeps its place: "1_x_3" gives 1, nullopt, 3.
    for (const std::string& field : split(text, separator)) values.push_back(parseFloat(field));
    return values;
}

}  // namespace fp
