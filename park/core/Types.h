#pragma once
// The kinds of everything a holder can carry, shared by stacks, pumps, slides and demands.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/fields.h"

namespace fp {

class Types {
public:
    // Stored as a 32-bit integer; the demand tables name kinds by these values.
    enum class Type : int32_t {
        DEFLATED_pink = 0,
        DEFLATED_blue = 1,
        SINGLERING = 2,
        MULTIPLERING = 3,
        Money = 4,
        BOX = 5,
        TRIPLERING = 6,
        QUADROLING = 7,
        UNICORN = 8,
    };
};

// Scene files may spell a kind by its member name ("BOX") or give its number.
template <>
struct EnumNames<Types::Type> {
    static constexpr bool defined = true;
    static constexpr std::array<std::string_view, 9> names{
        "DEFLATED_pink", "DEFLATED_blue", "SINGLERING", "MULTIPLERING", "Money", "BOX", "TRIPLERING", "QUADROLING", "UNICORN"};
};

}  // namespace fp
