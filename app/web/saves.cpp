/*
 * Keeps saved values in memory, passes each change on to an optional file store, and mirrors the
 * whole set as JSON text through a callback. A set or clear only marks the state dirty; the next
 * frameDone or flush writes the mirror before it lets the file store act. One stale answer from
 * the callback stops both kinds of write for good. A small filter alongside keeps analytics start
 * and finish reports paired.
 */
#include "app/web/saves.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

namespace fp {

std::string writeSavedCopy(const SavedCopy& copy) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : copy.values.all()) {
        std::visit(
            [&, &key = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The tag lets readSavedCopy restore the same alternative, since JSON has a single
                // number type.
                const char* type = std::is_same_v<T, long long> ? "int" : std::is_same_v<T, double> ? "float" : "string";
                values[key] = nlohmann::json::array({type, v});
            },
            value);
    }
    nlohmann::json j = {{"generation", copy.generation}, {"values", std::move(values)}};
    // Invalid UTF-8 in a string is replaced, where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<SavedCopy> readSavedCopy(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // A failed parse gives a discarded value, which is no object, so bad text ends here too. Each
    // contains must precede its lookup: [] on a const object requires the key to exist.
    if (!j.is_object() || !j.contains("generation") || !j["generation"].is_number_unsigned() || !j.contains("values") ||
        !j["values"].is_object())
        return std::nullopt;
    SavedCopy copy;
    copy.generation = j["generation"].get<std::uint64_t>();
    for (const auto& [key, entry] : j["values"].items()) {
        // A malformed entry is dropped alone; the rest still load.
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) continue;
        const std::string type = entry[0].get<std::string>();
        const nlohmann::json& v = entry[1];
        if (type == "int" && v.is_number_integer()) {
            const auto n = v.get<long long>();
            // Values are read back as int, so 3000000000 is left out, not wrapped.
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) copy.values.set(key, n);
        } else if (type == "float" && v.is_number()) {
            copy.values.set(key, static_cast<double>(static_cast<float>(v.get<double>())));
        } else if (type == "string" && v.is_string()) {
            copy.values.set(key, v.get<std::string>());
        }
    }
    return copy;
}

// The starting values are not passed to the file or the mirror here.
BrowserStore::BrowserStore(std::unique_ptr<Store> file, SavedCopy start, MirrorFn mirror)
    : file_(std::move(file)), values_(std::move(start.values)), generation_(start.generation), mirror_(std::move(mirror)) {}

void BrowserStore::set(std::string_view key, StoreValues::Value value) {
    if (file_) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, long long>) file_->setInt(key, static_cast<int>(v));
                else if constexpr (std::is_same_v<T, double>) file_->setFloat(key, static_cast<float>(v));
                else file_->setString(key, v);
            },
            value);
    }
    // Moved last, because the file store reads the value above.
    values_.set(key, std::move(value));
    dirty_ = true;
}

void BrowserStore::clear() {
    values_.clear();
    if (file_) file_->clear();
    dirty_ = true;
}

void BrowserStore::mirror() {
    if (stopped_) return;
    const std::uint64_t next = generation_ + 1;
    // With no callback the write counts as done, so the generation still advances, say from 12 to
    // 13.
    const Mirror done = mirror_ ? mirror_(writeSavedCopy({next, values_}), next) : Mirror::Written;
    if (done == Mirror::Stale) {
        stopped_ = true;
        return;
    }
    // A copy that could not be written is not tried again until something changes: the file still
    // takes the state, under the same generation.
    generation_ = next;
    dirty_ = false;
}

void BrowserStore::claim() {
    dirty_ = true;
    mirror();
}

void BrowserStore::frameDone() {
    if (dirty_) mirror();
    // Checked after mirror, which may just have set it.
    if (stopped_) return;
    if (file_) file_->frameDone();
}

bool BrowserStore::flush() {
    if (dirty_) mirror();
    if (stopped_) return false;
    return file_ ? file_->flush() : true;
}

void SessionAnalytics::send(const AnalyticsReport& report) {
    // A repeated start is still forwarded; only an unmatched finish is held back.
    if (report.kind == AnalyticsReport::Kind::GameStarted) open_ = true;
    if (report.kind == AnalyticsReport::Kind::GameFinished) {
        if (!open_) return;
        open_ = false;
    }
    out_.send(report);
}

void SessionAnalytics::resume(const std::string& level) {
    if (!open_) gameStarted(level);
}

}  // namespace fp
