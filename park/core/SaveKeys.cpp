/*
 * Turns saved text and numbers into checked values and back. Single values go through the key
 * types, which replace an out-of-range value by the key's absent one. Composite values pass
 * through readFields, which parses the stored text or else the absent text, and each typed reader
 * then undoes the scaling its writer applied. A reader and its writer must therefore agree on
 * field order and scale. Reading leaves the store as it was; only the write functions and
 * clearForNextLevel change it.
 */
#include "core/SaveKeys.h"

#include <charconv>
#include <cmath>

#include "platform/engine.h"
#include "platform/numbers.h"

namespace fp::SaveKeys {

// The limits are inclusive. A stored PlayerLevel of 0 lies outside 1..1000000, so it reads as 1.
int IntKey::read(Engine& engine) const {
    const int value = engine.store().getInt(name, absent);
    if (value >= min && value <= max) return value;
    engine.log().warning("saved value \"" + std::string(name) + "\" = " + formatInt(value) + " is outside " + formatInt(min) +
                         ".." + formatInt(max) + "; using " + formatInt(absent));
    return absent;
}
// Writing does not test the range; a value outside it is stored and then refused at the next read.
void IntKey::write(Engine& engine, int value) const { engine.store().setInt(name, value); }
float FloatKey::read(Engine& engine) const {
    const float value = engine.store().getFloat(name, absent);
    // Infinity would pass the comparison with 0, so finiteness is tested as well.
    if (std::isfinite(value) && value >= 0) return value;
    engine.log().warning("saved value \"" + std::string(name) + "\" = " + formatFloat(value) +
                         " is not a finite number of 0 or more; using " + formatFloat(absent));
    return absent;
}

// Stops at the cap: 999999 gives 1000000, and 1000000 gives itself.
int levelAfter(int level) { return level < kMaxPlayerLevel ? level + 1 : kMaxPlayerLevel; }
void FloatKey::write(Engine& engine, float value) const { engine.store().setFloat(name, value); }

std::optional<int64_t> readLastPlayed(Engine& engine) {
    const std::string text = engine.store().getString(LastPlayed.name, LastPlayed.absent);
    // Empty text means no moment was kept, which is normal and so gives no warning, unlike text
    // that fails to parse.
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not part of the number, so "12x" would pass
    // as 12 without the test that the whole text was used. A number too large for 64 bits is
    // reported through ec.
    if (ec == std::errc() && end == text.data() + text.size() && value >= 0) return value;
    engine.log().warning("saved value \"" + std::string(LastPlayed.name) + "\" = \"" + text +
                         "\" is not a moment in unix seconds; no time away");
    return std::nullopt;
}

void writeLastPlayed(Engine& engine, int64_t unixSeconds) {
    engine.store().setString(LastPlayed.name, std::to_string(unixSeconds));
}

// These suffixes are part of the saved format, and so are the scene objects' names: changing
// either makes existing progress read as absent. Id 3 gives "3SlideisSold".
std::string pumpKey(std::string_view objectName) { return std::string(objectName) + "Prod"; }
std::string slideKey(std::string_view objectName) { return std::string(objectName) + "Slide"; }
std::string slideSoldKey(int id) { return formatInt(id) + "SlideisSold"; }
int readSlideSold(Engine& engine, int id) { return engine.store().getInt(slideSoldKey(id), 0); }
void writeSlideSold(Engine& engine, int id, int value) { engine.store().setInt(slideSoldKey(id), value); }

namespace {

// Parses the first kinds.size() fields of `text`; false when there are too few or one is not a
// number of its kind.
bool parseInto(std::string_view text, std::string_view kinds, std::vector<double>& out) {
    const std::vector<std::string> parts = split(text, '_');
    // Extra fields are allowed: "0_20_1_0_1" read with kinds "ifi" yields 0, 20 and 1.
    if (parts.size() < kinds.size()) return false;
    // readFields passes the same vector again for the absent text, and a failed first try may have
    // left values in it: "5_x" read as "ii" leaves the 5.
    out.clear();
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == 'i') {
            auto v = parseInt(parts[i]);
            if (!v) return false;
            out.push_back(*v);
        } else {
            auto v = parseFloat(parts[i]);
            if (!v) return false;
            out.push_back(*v);
        }
    }
    return true;
}

}  // namespace

// The result holds one value per kind on every path, so the typed readers below index it without
// checking its size.
std::vector<double> readFields(Engine& engine, std::string_view key, std::string_view absent, std::string_view kinds) {
    std::vector<double> out;
    const std::string stored = engine.store().getString(key, absent);
    if (parseInto(stored, kinds, out)) return out;
    engine.log().warning("saved value \"" + std::string(key) + "\" = \"" + stored + "\" cannot be read; using \"" +
                         std::string(absent) + "\"");
    if (parseInto(absent, kinds, out)) return out;
    // Only a caller asking for more fields than its own absent value has gets here.
    return std::vector<double>(kinds.size(), 0.0);
}

std::string joinFields(std::initializer_list<std::string> fields) { return join(std::vector<std::string>(fields), '_'); }

std::string scaled(float value, float scale) { return formatScaled(value, scale); }
std::string field(int value) { return formatInt(value); }

// Asks for the first field alone, so damage in later fields does not cost the level.
int readLevel(Engine& engine, std::string_view key, std::string_view absent) {
    return static_cast<int>(readFields(engine, key, absent, "i")[0]);
}

PlayerValue readPlayer(Engine& engine) {
    auto f = readFields(engine, Player.name, Player.absent, "ii");
    return {static_cast<int>(f[0]), static_cast<int>(f[1])};
}

void writePlayer(Engine& engine, const PlayerValue& v) {
    engine.store().setString(Player.name, joinFields({field(v.level), field(v.maxItem)}));
}

// The absent text "0_3_3_35" gives level 0, capacities 3 and 3, and 35 / 10 = 3.5 seconds.
PumpValue readPump(Engine& engine, std::string_view objectName) {
    auto f = readFields(engine, pumpKey(objectName), PumpAbsent, "iiif");
    return {static_cast<int>(f[0]), static_cast<int>(f[1]), static_cast<int>(f[2]), static_cast<float>(f[3]) / 10.0f};
}

void writePump(Engine& engine, std::string_view objectName, const PumpValue& v) {
    engine.store().setString(pumpKey(objectName), joinFields({field(v.level), field(v.inputCapacity), field(v.outputCapacity),
                                                              scaled(v.productionTime, 10)}));
}

// The delay is kept in hundredths: "0_150" gives level 0 and 1.5 seconds.
BoxesAreaValue readBoxesArea(Engine& engine) {
    auto f = readFields(engine, BoxesArea.name, BoxesArea.absent, "if");
    return {static_cast<int>(f[0]), static_cast<float>(f[1]) / 100.0f};
}

void writeBoxesArea(Engine& engine, const BoxesAreaValue& v) {
    engine.store().setString(BoxesArea.name, joinFields({field(v.level), scaled(v.delay, 100)}));
}

// The absent text decides the capacity of a slide never saved: "0_55" gives 55, while "0_2" gives
// 2.
SlideValue readSlide(Engine& engine, std::string_view objectName, std::string_view absent) {
    auto f = readFields(engine, slideKey(objectName), absent, "ii");
    return {static_cast<int>(f[0]), static_cast<int>(f[1])};
}

void writeSlide(Engine& engine, std::string_view objectName, const SlideValue& v) {
    engine.store().setString(slideKey(objectName), joinFields({field(v.level), field(v.inputCapacity)}));
}

HireValue readHire(Engine& engine, const TextKey& key) {
    auto f = readFields(engine, key.name, key.absent, "ii");
    // A count past what anyone could hire would spawn workers for ever.
    if (f[1] < 0 || f[1] > kMaxHired) {
        engine.log().warning("saved value \"" + std::string(key.name) + "\" counts " + formatInt(static_cast<int>(f[1])) +
                             " workers, outside 0.." + formatInt(kMaxHired) + "; using \"" + std::string(key.absent) + "\"");
        // Both fields are dropped together: "1_5000" reads as nobody hired, not as hired with a
        // count of 0. A count of exactly 1000 is still accepted.
        return {0, 0};
    }
    return {static_cast<int>(f[0]), static_cast<int>(f[1])};
}

// The first field is 1 whatever the count, so a call marks the kind as hired; a count of 3 is
// stored as "1_3".
void writeHire(Engine& engine, const TextKey& key, int count) { engine.store().setString(key.name, "1_" + field(count)); }

// The key's own absent text is not used here; the caller's is. "0_20_1_0" gives level 0, speed 20
// / 10 = 2 and limit 1, its fourth field being ignored.
WorkerValue readWorker(Engine& engine, const TextKey& key, std::string_view absent) {
    auto f = readFields(engine, key.name, absent, "ifi");
    return {static_cast<int>(f[0]), static_cast<float>(f[1]) / 10.0f, static_cast<int>(f[2])};
}

void writeWorker(Engine& engine, const TextKey& key, const WorkerValue& v) {
    engine.store().setString(key.name, joinFields({field(v.level), scaled(v.speed, 10), field(v.maxItem)}));
}

// Both survivors are read before the store is cleared; read afterwards, the level would come back
// as its absent value 1 and be saved as 2. Below the cap, the raised number also makes
// GameManager::UpdateTime stop saving the finished level's time.
void clearForNextLevel(Engine& engine) {
    const int level = PlayerLevel.read(engine);
    const int sound = SoundOn.read(engine);
    engine.store().clear();
    PlayerLevel.write(engine, levelAfter(level));
    SoundOn.write(engine, sound);
}

}  // namespace fp::SaveKeys
