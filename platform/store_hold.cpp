/*
 * Puts a buffer in front of another store, so that a run of writes can be handed over together or
 * dropped. Between hold() and commit() or discard(), writes and clears stay here and reads see
 * them laid over the store behind. Outside a hold every call goes straight through.
 */
#include "platform/store_hold.h"

#include <type_traits>

namespace fp {

void HoldingStore::hold() {
    // A second hold() before commit() drops what the first one kept.
    held_ = true;
    cleared_ = false;
    writes_.clear();
}

bool HoldingStore::commit() {
    if (!held_) return inner_.flush();
    held_ = false;
    // The clear must go first: clear() emptied the held writes, so those left were all made after
    // it.
    if (cleared_) inner_.clear();
    for (const auto& [key, value] : writes_.all()) {
        if (const long long* i = std::get_if<long long>(&value)) inner_.setInt(key, static_cast<int>(*i));
        else if (const double* f = std::get_if<double>(&value)) inner_.setFloat(key, static_cast<float>(*f));
        else inner_.setString(key, std::get<std::string>(value));
    }
    cleared_ = false;
    writes_.clear();
    // False leaves nothing held here: the writes are already with the store behind, and another
    // commit() only flushes it again.
    return inner_.flush();
}

void HoldingStore::discard() {
    held_ = false;
    cleared_ = false;
    writes_.clear();
}

template <class T>
T HoldingStore::get(std::string_view key, T absent) {
    if (held_ && writes_.has(key)) {
        StoreValues::Read<T> r;
        if constexpr (std::is_same_v<T, int>) r = writes_.readInt(key);
        else if constexpr (std::is_same_v<T, float>) r = writes_.readFloat(key);
        else r = writes_.readString(key);
        // A held value that does not read as T gives the fallback; the older value behind is not
        // consulted.
        return r.value && !r.converted ? *r.value : absent;
    }
    // With a = 1 behind, hold() then clear() makes getInt("a", 7) give 7, and discard() brings the
    // 1 back.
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
    if (held_) writes_.set(key, static_cast<long long>(value));
    else inner_.setInt(key, value);
}
void HoldingStore::setFloat(std::string_view key, float value) {
    if (held_) writes_.set(key, static_cast<double>(value));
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
    // Frame ends are not passed on during a hold.
    if (!held_) inner_.frameDone();
}

// Whatever reached the store behind before the hold is still written out; the held writes wait.
bool HoldingStore::flush() { return inner_.flush(); }

}  // namespace fp
