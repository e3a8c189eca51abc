#pragma once
// Entry points shared by the fuzz programs (fuzzing/*_fuzz.cpp, built with libFuzzer) and by the
// replay test, which feeds them the kept corpus and crash inputs in the sanitizer build.
//
// Each entry takes arbitrary bytes, runs one parser on them and checks what must hold whatever
// the input: no crash, no exception other than the parser's documented error, and the
// round trips listed beside each entry. A broken rule goes to `onFault` (default: print and
// abort, which is how libFuzzer wants to hear of it).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fp::fuzz {

// The targets by name, for the fuzz programs, the ./fuzz script and the replay test.
inline constexpr const char* kTargets[] = {"demand_tables", "saved_values", "scene_json"};

// Called with a description of a broken rule; the entry returns after it.
inline std::function<void(const std::string&)> onFault;

// The assets folder the scene entry resolves prefabs in (set before the first call).
void setAssetsDir(const std::string& dir);

// The two demand tables: bytes before the first NUL are the customer table, after it the demand
// table; without a NUL both tables are read from the whole input. Loading throws only LoadError;
// the rules check never throws; a loaded pair answers draws for any level, pumps and stage.
int demandTables(const uint8_t* data, size_t size);

// Saved "_"-joined values and upgrade ladders: the input as a stored value read by every reader
// of the catalogue, as a ladder (every rung), and through the number helpers. Split and join
// are inverse; a float written by formatFloat reads back as the same float.
int savedValues(const uint8_t* data, size_t size);

// A scene document: the input parsed as JSON and loaded into a fresh scene (prefabs from the
// assets folder). Loading throws only LoadError; a loaded scene saves, and what it saves loads.
int sceneJson(const uint8_t* data, size_t size);

// The entry of a target by name; none for an unknown name.
using Entry = int (*)(const uint8_t*, size_t);
Entry entryFor(const std::string& target);

}  // namespace fp::fuzz
