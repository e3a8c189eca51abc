#pragma once
// The values of a store in memory, typed: what the memory store is, and the SQLite store's
// copy of its file. Not for game code.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace fp {

class StoreValues {
public:
    // What a file can hold: SQLite's INTEGER, REAL and TEXT. The game writes ints, floats and
    // strings, which these hold exactly; a file written by someone else may hold any of them.
    using Value = std::variant<long long, double, std::string>;

    // A value read as one kind. A value of another kind is read as that kind where it stands for
    // one exactly (see asInt, asFloat, asString: `converted`); otherwise it is absent and
    // `wrongKind` says a value was there.
    template <class T>
    struct Read {
        std::optional<T> value;
        bool converted = false;
        bool wrongKind = false;
    };
    Read<int> readInt(std::string_view key) const { return read<int>(key, asInt); }
    Read<float> readFloat(std::string_view key) const { return read<float>(key, asFloat); }
    Read<std::string> readString(std::string_view key) const { return read<std::string>(key, asString); }

    void set(std::string_view key, Value value) { values_.insert_or_assign(std::string(key), std::move(value)); }
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    void clear() { values_.clear(); }
    const std::map<std::string, Value, std::less<>>& all() const { return values_; }

    // The int a value stands for: an integer within int's range, a REAL with no fraction (3.0),
    // or a text that is such a number ("3", "3.0").
    static std::optional<int> asInt(const Value& value);
    // The float nearest a number within float's range, or a text that is one ("2.5").
    static std::optional<float> asFloat(const Value& value);
    // A text as it is, a number in decimal ("3", "2.5").
    static std::optional<std::string> asString(const Value& value);
    // "the float 3.5", "the text \"abc\"" (cut short, control bytes escaped): for messages.
    static std::string describe(const Value& value);

private:
    template <class T, class As>
    Read<T> read(std::string_view key, As as) const {
        const auto it = values_.find(key);
        if (it == values_.end()) return {};
        Read<T> out;
        out.value = as(it->second);
        // The kind the file holds for T: an int is an INTEGER, a float a REAL.
        using Same =
            std::conditional_t<std::is_same_v<T, int>, long long, std::conditional_t<std::is_same_v<T, float>, double, std::string>>;
        out.converted = out.value && !std::holds_alternative<Same>(it->second);
        out.wrongKind = !out.value;
        return out;
    }

    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace fp
