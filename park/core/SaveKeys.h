#pragma once
// The catalogue of saved progress: every key, its type, its value when absent and the
// "_"-joined formats. All game code reads and writes the store through these, in the engine given
// (its store, and its debug log for warnings).
//
// Composite values are decimal fields joined by "_"; times and speeds are stored scaled to whole
// numbers (x 10 or x 100). A stored value that cannot be parsed (too few fields, a field that is
// not a number) reads as the value when absent, with a warning in the debug log; the stored text
// stays until the game writes that key again. Reading never throws.
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fp {
class Engine;
}

namespace fp::SaveKeys {

// A stored value outside a key's range (when it has one) reads as the value when absent, with a
// warning in the debug log, like a malformed one.
struct IntKey {
    std::string_view name;
    int absent;
    int min = INT_MIN;
    int max = INT_MAX;
    int read(Engine& engine) const;
    void write(Engine& engine, int value) const;
};

struct FloatKey {
    std::string_view name;
    float absent;
    float read(Engine& engine) const;  // a stored value that is not finite or below 0 reads as absent
    void write(Engine& engine, float value) const;
};

// The highest level number kept: completing it keeps it (the last scene is replayed for every
// level past the scene list anyway), so level numbers never overflow.
inline constexpr int kMaxPlayerLevel = 1000000;
// The level saved after completing `level`.
int levelAfter(int level);
// The most workers of one kind a saved hire count may stand for.
inline constexpr int kMaxHired = 1000;

struct TextKey {
    std::string_view name;
    std::string_view absent;
};

// ---- game-wide ----
inline constexpr IntKey PlayerLevel{"PlayerLevel", 1, 1, kMaxPlayerLevel};  // survives level completion
inline constexpr IntKey SoundOn{"SoundOn", 1};                              // survives level completion
inline constexpr FloatKey Time{"Time", 0};                                  // seconds played in this level
inline constexpr IntKey PlayerMoney{"playerMoney", 0};
// When the game was last played: unix seconds in decimal, as text (an int would end in 2038).
// Absent (a file from before it was kept) or unreadable: no moment, so no time away.
inline constexpr TextKey LastPlayed{"LastPlayed", ""};
std::optional<int64_t> readLastPlayed(Engine& engine);
void writeLastPlayed(Engine& engine, int64_t unixSeconds);

// ---- player, production and supply ----
inline constexpr TextKey Player{"Player", "0_3"};           // level, carrying limit
inline constexpr std::string_view PumpAbsent = "0_3_3_35";  // level, in, out, time x 10
inline constexpr TextKey BoxesArea{"BoxesArea", "0_150"};   // level, delay x 100
inline constexpr IntKey SinglePumpisSold{"SinglePumpisSold", 0};
inline constexpr IntKey MultiplePumpisSold{"MultiplePumpisSold", 0};
inline constexpr IntKey WatermelonPumpisSold{"WatermelonPumpisSold", 0};
inline constexpr IntKey BananaPumpisSold{"BananaPumpisSold", 0};

// ---- slides, stand and register ----
inline constexpr std::string_view SlideAbsent = "0_55";        // read by the slide itself
inline constexpr std::string_view SlideUpgradeAbsent = "0_2";  // read by its upgrade
inline constexpr IntKey IceCreamStandSold{"IceCreamStandSold", 0};
inline constexpr IntKey CashierSold{"CashierSold", 0};

// ---- workers ----
inline constexpr TextKey PumperisSold{"PumperisSold", "0_0"};  // 1 once hired, count
inline constexpr TextKey CarrierisSold{"CarrierisSold", "0_0"};
inline constexpr std::string_view WorkerAbsent = "0_20_1_0_1";  // level, speed x 10, limit
inline constexpr std::string_view WorkerStatsCarrierAbsent = "0_20_1_0";
inline constexpr TextKey ServerPumper{"ServerPumper", WorkerAbsent};
inline constexpr TextKey ServerCarrier{"ServerCarrier", WorkerAbsent};
inline constexpr IntKey PumperJustBought{"PumperJustBought", 0};
inline constexpr IntKey CarrierJustBought{"CarrierJustBought", 0};

// ---- tutorials and start money ----
inline constexpr IntKey willMoneySpawn{"willMoneySpawn", 0};
inline constexpr IntKey Tutorial{"Tutorial", 0};
inline constexpr IntKey Level2{"Level2", 0};
inline constexpr IntKey Level3{"Level3", 0};
inline constexpr IntKey Level4{"Level4", 0};
inline constexpr IntKey Level5{"Level5", 0};
inline constexpr IntKey Levelx{"Levelx", 0};  // nothing writes it

// ---- keys formed from a name ----
// A pump: its scene object's name + "Prod".
std::string pumpKey(std::string_view objectName);
// A slide's level: its scene object's name + "Slide".
std::string slideKey(std::string_view objectName);
// A slide's bought flag: its id in decimal + "SlideisSold".
std::string slideSoldKey(int id);
int readSlideSold(Engine& engine, int id);
void writeSlideSold(Engine& engine, int id, int value);

// ---- composite values ----
// Field kinds: 'i' a decimal integer, 'f' a decimal number. Returns one value per kind, read
// from the stored text (fields beyond those asked for are ignored); when the stored text has too
// few fields or one of them is not a number of its kind, the fields of `absent` stand in and a
// warning naming the key goes to the debug log.
std::vector<double> readFields(Engine& engine, std::string_view key, std::string_view absent, std::string_view kinds);
// Joins fields with "_".
std::string joinFields(std::initializer_list<std::string> fields);
// A scaled time or speed field ("24" for 2.4 x 10).
std::string scaled(float value, float scale);
std::string field(int value);

// The level field alone (upgrades that read only the level).
int readLevel(Engine& engine, std::string_view key, std::string_view absent);

// "Player": carrying-upgrade level and carrying limit.
struct PlayerValue {
    int level = 0;
    int maxItem = 3;
};
PlayerValue readPlayer(Engine& engine);
void writePlayer(Engine& engine, const PlayerValue& v);

// A pump (name + "Prod"): level, capacities and production time in seconds (stored x 10).
struct PumpValue {
    int level = 0;
    int inputCapacity = 3;
    int outputCapacity = 3;
    float productionTime = 3.5f;
};
PumpValue readPump(Engine& engine, std::string_view objectName);
void writePump(Engine& engine, std::string_view objectName, const PumpValue& v);

// "BoxesArea": box-supply level and delay between boxes in seconds (stored x 100).
struct BoxesAreaValue {
    int level = 0;
    float delay = 1.5f;
};
BoxesAreaValue readBoxesArea(Engine& engine);
void writeBoxesArea(Engine& engine, const BoxesAreaValue& v);

// A slide (name + "Slide"): level and input capacity; `absent` is SlideAbsent for the slide,
// SlideUpgradeAbsent for its upgrade.
struct SlideValue {
    int level = 0;
    int inputCapacity = 55;
};
SlideValue readSlide(Engine& engine, std::string_view objectName, std::string_view absent = SlideAbsent);
void writeSlide(Engine& engine, std::string_view objectName, const SlideValue& v);

// "PumperisSold" / "CarrierisSold": 1 once any was hired, and how many.
struct HireValue {
    int hired = 0;
    int count = 0;
};
HireValue readHire(Engine& engine, const TextKey& key);
// Writes "1_" followed by the count.
void writeHire(Engine& engine, const TextKey& key, int count);

// "ServerPumper" / "ServerCarrier": level, walking speed (stored x 10), carrying limit; written
// with exactly these three fields.
struct WorkerValue {
    int level = 0;
    float speed = 2;
    int maxItem = 1;
};
WorkerValue readWorker(Engine& engine, const TextKey& key, std::string_view absent);
inline WorkerValue readWorker(Engine& engine, const TextKey& key) { return readWorker(engine, key, key.absent); }
void writeWorker(Engine& engine, const TextKey& key, const WorkerValue& v);

// Level completion: everything but the level number (raised by one) and the sound choice goes.
void clearForNextLevel(Engine& engine);

}  // namespace fp::SaveKeys
