#pragma once
// Numbers in saved values and ladders: always a point as decimal separator, whatever the locale.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

// Shortest decimal text that reads back as the same float ("2.4", "24", "0.1").
std::string formatFloat(float value);
std::string formatInt(long long value);
// value × scale, written as a whole number when within 1e-4 of one ("24" for 2.4 × 10).
std::string formatScaled(float value, float scale);

// Parse with surrounding spaces allowed; nullopt for anything that is not wholly a number.
// A leading '+' is accepted; parseFloat refuses infinities and NaN, which no saved value holds.
std::optional<int> parseInt(std::string_view text);
std::optional<float> parseFloat(std::string_view text);

// Split at a separator ("_" for saved values, "-" for table cells, "," for ladders).
// An empty text is one empty field.
std::vector<std::string> split(std::string_view text, char separator);
std::string join(const std::vector<std::string>& fields, char separator);

// `text` in double quotes for a message, its control bytes (a NUL, a line feed) written as \xNN,
// so that the sentence around it stays whole wherever it is printed.
std::string quotedText(std::string_view text);

// A "_"-joined saved value read field by field: nullopt where a field is not a number.
std::vector<std::optional<float>> parseFields(std::string_view text, char separator = '_');

}  // namespace fp
