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
std::optional<int> parseInt(std::string_view text);
std::optional<float> parseFloat(std::string_view text);

// Split at a separator ("_" for saved values, "-" for table cells, "," for ladders).
std::vector<std::string> split(std::string_view text, char separator);

}  // namespace fp
