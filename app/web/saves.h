#pragma once
// The browser's saved progress and its analytics sessions.
//
// Progress is kept twice. The SQLite file (progress.db) lives in the save folder, which the page
// copies to IndexedDB after each batch the file takes; that copy is asynchronous and does not
// finish when the page is closed at once. So at the end of every frame that changed something, the
// whole set of saved values (a few kilobytes) also goes, synchronously, to a copy the browser keeps
// through any unload (the page's localStorage, see page/pre.js): a purchase is kept the moment it is
// made. Each state written carries a generation that only grows; the page never writes a copy older
// than the one stored, and at the start the newer of the two copies is the one played on.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/analytics.h"
#include "platform/store.h"
#include "platform/store_values.h"

namespace fp {

// The saved values and their generation as the quick copy holds them:
//   {"generation":12,"values":{"playerMoney":["int",430],"Time":["float",5.5],"Player":["string","0_3"]}}
struct SavedCopy {
    std::uint64_t generation = 0;
    StoreValues values;
};
std::string writeSavedCopy(const SavedCopy& copy);
// Absent when the text is not such a copy (a value of another type is left out).
std::optional<SavedCopy> readSavedCopy(const std::string& text);

class BrowserStore : public Store {
public:
    // What writing the quick copy did.
    enum class Mirror { Written, Failed, Stale };
    using MirrorFn = std::function<Mirror(const std::string& copy, std::uint64_t generation)>;

    // `file` is the SQLite store (null when the browser has no IndexedDB: the values are then kept
    // in the quick copy only). `start` holds the values and generation to play on with.
    BrowserStore(std::unique_ptr<Store> file, SavedCopy start, MirrorFn mirror);

    int getInt(std::string_view key, int absent) override { return values_.readInt(key).value.value_or(absent); }
    float getFloat(std::string_view key, float absent) override { return values_.readFloat(key).value.value_or(absent); }
    std::string getString(std::string_view key, std::string_view absent) override {
        return values_.readString(key).value.value_or(std::string(absent));
    }
    void setInt(std::string_view key, int value) override { set(key, static_cast<long long>(value)); }
    void setFloat(std::string_view key, float value) override { set(key, static_cast<double>(value)); }
    void setString(std::string_view key, std::string_view value) override { set(key, std::string(value)); }
    void clear() override;
    bool has(std::string_view key) override { return values_.has(key); }
    // The quick copy first (when anything changed), then the file's own batching.
    void frameDone() override;
    bool flush() override;

    // Writes the quick copy now, with the next generation (at the start, a tab claims the saves
    // this way, so that any older tab's later write is refused).
    void claim();
    std::uint64_t generation() const { return generation_; }
    // Another tab wrote a newer copy, or this one handed the game over: nothing is written any more.
    bool stopped() const { return stopped_; }
    void stop() { stopped_ = true; }

private:
    void set(std::string_view key, StoreValues::Value value);
    void mirror();

    std::unique_ptr<Store> file_;
    StoreValues values_;
    std::uint64_t generation_;
    MirrorFn mirror_;
    bool dirty_ = false;
    bool stopped_ = false;
};

// Pairs the reports of a page that is hidden and shown again: a game-finished report closes the
// session a game-started report opened, and one with no session open (a second hide, the page
// closing after a hide) is not sent; `resume` opens a new session when the page is shown again.
class SessionAnalytics : public Analytics {
public:
    explicit SessionAnalytics(Analytics& out) : out_(out) {}
    void send(const AnalyticsReport& report) override;
    // The page is visible again: a game-started report for `level`, unless a session is open.
    void resume(const std::string& level);
    bool open() const { return open_; }

private:
    Analytics& out_;
    bool open_ = false;
};

}  // namespace fp
