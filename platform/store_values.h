#pragma once
// The values of a store in memory, typed: what the memory store is, and the SQLite store's
// copy of its file. Not for game code.
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace fp {

class StoreValues {
public:
    using Value = std::variant<int, float, std::string>;

    template <class T>
    T get(std::string_view key, T absent) const {
        const auto it = values_.find(key);
        if (it == values_.end()) return absent;
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : absent;
    }
    void set(std::string_view key, Value value) { values_.insert_or_assign(std::string(key), std::move(value)); }
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    void clear() { values_.clear(); }
    const std::map<std::string, Value, std::less<>>& all() const { return values_; }

private:
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace fp
