#pragma once
// A store in front of another that can hold back the writes of a stretch of play: while held,
// writes are kept here (reads see them) and nothing reaches the store behind, not even at the end
// of a frame; `commit` then hands every held write over and flushes, so they reach the file in one
// transaction, and `discard` forgets them. Not held, it passes everything straight through.
//
// The catch-up of the time away plays under a hold: a game killed or closed before its result is
// collected leaves the file as it was, moment of play included, so the next start catches up again.
#include <optional>

#include "platform/store.h"
#include "platform/store_values.h"

namespace fp {

class HoldingStore : public Store {
public:
    explicit HoldingStore(Store& inner) : inner_(inner) {}

    void hold();
    bool held() const { return held_; }
    // Hands the held writes over in one batch and flushes; false when the flush could not write
    // them all (the store behind keeps them and tries again, as it does for any write).
    bool commit();
    void discard();

    int getInt(std::string_view key, int absent) override;
    float getFloat(std::string_view key, float absent) override;
    std::string getString(std::string_view key, std::string_view absent) override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void clear() override;
    bool has(std::string_view key) override;
    void frameDone() override;
    bool flush() override;

private:
    template <class T>
    T get(std::string_view key, T absent);

    Store& inner_;
    bool held_ = false;
    bool cleared_ = false;  // a clear is held: the store behind reads as empty
    StoreValues writes_;
};

}  // namespace fp
