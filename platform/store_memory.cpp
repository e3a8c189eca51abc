/*
 * Keeps saved values in one StoreValues for as long as the store object lives; setters write to it
 * at once and getters read it back, with no file behind.
 */
#include "platform/store.h"
#include "platform/store_values.h"

namespace fp {

namespace {

class MemoryStore : public Store {
public:
    // A missing key, or a value that cannot stand for an int, leaves the optional empty, so
    // `absent` comes back.
    int getInt(std::string_view key, int absent) override { return values_.readInt(key).value.value_or(absent); }
    float getFloat(std::string_view key, float absent) override { return values_.readFloat(key).value.value_or(absent); }
    std::string getString(std::string_view key, std::string_view absent) override {
        return values_.readString(key).value.value_or(std::string(absent));
    }
    void setInt(std::string_view key, int value) override { values_.set(key, static_cast<long long>(value)); }
    void setFloat(std::string_view key, float value) override { values_.set(key, static_cast<double>(value)); }
    // Copied into an owned string, since the view's characters may not outlive the call.
    void setString(std::string_view key, std::string_view value) override { values_.set(key, std::string(value)); }
    void clear() override { values_.clear(); }
    bool has(std::string_view key) override { return values_.has(key); }

private:
    StoreValues values_;
};

}  // namespace

std::unique_ptr<Store> makeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace fp
