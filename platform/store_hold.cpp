#include "platform/store_hold.h"

#include <type_traits>

namespace fp {

void HoldingStore::hold() {
    held_ = true;
    cleared_ = false;
    writes_.clear();
}

bool HoldingStore::commit() {
    if (!held_) return inner_.flush();
    held_ = false;
    if (cleared_) inner_.clear();
    for (const auto& [key, value] : writes_.all()) {
        if (const int* i = std::get_if<int>(&value)) inner_.setInt(key, *i);
        else if (const float* f = std::get_if<float>(&value)) inner_.setFloat(key, *f);
        else inner_.setString(key, std::get<std::string>(value));
    }
    cleared_ = false;
    writes_.clear();
    return inner_.flush();
}

void HoldingStore::discard() {
    held_ = false;
    cleared_ = false;
    writes_.clear();
}

template <class T>
T HoldingStore::get(std::string_view key, T absent) {
    if (held_ && writes_.has(key)) return writes_.get<T>(key, absent);
    if (held_ && cleared_) return absent;
    if constexpr (std::is_same_v<T, int>) return inner_.getInt(key, absent);
    else if constexpr (std::is_same_v<T, float>) return inner_.getFloat(key, absent);
    else return inner_.getString(key, absent);
}

int HoldingStore::getInt(std::string_view key, int absent) { return get<int>(key, absent); }
float HoldingStore::getFloat(std::string_view key, float absent) { return get<float>(key, absent); }
std::string HoldingStore::getString(std::string_view key, std::string_view absent) {
    return get<std::string>(key, std::string(absent));
}

void HoldingStore::setInt(std::string_view key, int value) {
    if (held_) writes_.set(key, value);
    else inner_.setInt(key, value);
}
void HoldingStore::setFloat(std::string_view key, float value) {
    if (held_) writes_.set(key, value);
    else inner_.setFloat(key, value);
}
void HoldingStore::setString(std::string_view key, std::string_view value) {
    if (held_) writes_.set(key, std::string(value));
    else inner_.setString(key, value);
}

void HoldingStore::clear() {
    if (!held_) return inner_.clear();
    cleared_ = true;
    writes_.clear();
}

bool HoldingStore::has(std::string_view key) {
    if (held_ && writes_.has(key)) return true;
    if (held_ && cleared_) return false;
    return inner_.has(key);
}

void HoldingStore::frameDone() {
    if (!held_) inner_.frameDone();
}

// Whatever reached the store behind before the hold is still written out; the held writes wait.
bool HoldingStore::flush() { return inner_.flush(); }

}  // namespace fp
