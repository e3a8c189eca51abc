/*
 * Turns raw bytes into text, feeds it to one family of parsers per entry, and reports each broken
 * rule through fault. The entries share one engine, built on first use, so a run that reaches its
 * end clears the store and log for the next input. A parser's documented error is a normal
 * outcome. Where a value can be written back, it is read again and compared with the first
 * reading.
 */
#include "fuzzing/entries.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "core/SaveKeys.h"
#include "core/registration.h"
#include "customers/ConsumerDatabase.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/numbers.h"
#include "platform/physics.h"
#include "purchases/LevelUp.h"

namespace fp::fuzz {

namespace {

// A local static is built on first use, so the folder can be set or read even while other globals
// are still being initialised.
std::string& assetsDir() {
    static std::string dir;
    return dir;
}

// One engine for every input: memory store, memory log, the shipped assets for prefabs.
Engine& fuzzEngine() {
    // Runs once, at the first entry call: the components are registered before the engine exists,
    // and the assets folder is taken at that moment, so setAssetsDir has to come first.
    static std::unique_ptr<Engine> e = [] {
        registerGameComponents();
        return std::make_unique<Engine>(EngineServices{}, assetsDir());
    }();
    return *e;
}

// With a handler installed this returns to the caller, so an entry goes on after a fault unless it
// returns itself. Without one the process ends here.
void fault(const std::string& what) {
    if (onFault) {
        onFault(what);
        return;
    }
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

std::string shown(std::string_view s) {
    std::string out = "\"";
    for (char c : s.substr(0, 200)) {
        // Plain char may be signed; the cast gives bytes from 0x80 up their values of 128 to 255,
        // so they are escaped as two hex digits and not as a sign-extended number.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    // A text of 300 bytes is shown as its first 200 with dots after the closing quote, which keeps
    // fault messages short.
    return out + (s.size() > 200 ? "\"..." : "\"");
}

// Drops what an input left in the shared engine.
void reset(Engine& e) {
    // Values stored by one input would otherwise be read by the next, and a fault could then not
    // be repeated from its own bytes alone.
    e.store().clear();
    e.log().clearEntries();
}

}  // namespace

void setAssetsDir(const std::string& dir) { assetsDir() = dir; }

int demandTables(const uint8_t* data, size_t size) {
    Engine& e = fuzzEngine();
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t nul = all.find('\0');
    // Only the first NUL separates the tables; later ones stay in the demand text. The bytes of
    // "a,b", a NUL and "c,d" give "a,b" and "c,d".
    const std::string customerText(nul == std::string_view::npos ? all : all.substr(0, nul));
    const std::string demandText(nul == std::string_view::npos ? all : all.substr(nul + 1));

    // Each stays empty when its parser throws, so the steps that need both tables run only on a
    // pair that was read.
    std::optional<std::vector<ConsumerDatabase::ConsumerDatas>> customers;
    std::optional<std::vector<ConsumerDatabase::ConsumerDemandData>> demands;
    try {
        customers = ConsumerDatabase::ParseCustomerTable(customerText, "ConsumerData.csv");
    } catch (const LoadError&) {
    } catch (const std::exception& ex) {
        fault("customer table: unexpected exception: " + std::string(ex.what()));
    }
    try {
        demands = ConsumerDatabase::ParseDemandTable(demandText, "ConsumerDemandData.csv");
    } catch (const LoadError&) {
    } catch (const std::exception& ex) {
        fault("demand table: unexpected exception: " + std::string(ex.what()));
    }
    if (customers && demands) {
        try {
            (void)ConsumerDatabase::CheckRules(*customers, *demands, 3);
        } catch (const std::exception& ex) {
            fault("table check threw: " + std::string(ex.what()));
        }
    }
    // A few cells on their own (exceptions are dear under the sanitizers; the parse above read
    // every Demand cell already).
    const std::vector<std::string> cells = split(demandText, ',');
    // Eight cells at most, to keep the cost of an input bounded however many commas it has.
    for (size_t i = 0; i < cells.size() && i < 8; ++i) {
        const std::string& cell = cells[i];
        // invalid_argument derives from std::exception, so its handler has to stand first; in the
        // other order a plain refusal of a cell would be reported as a fault.
        try {
            (void)ConsumerDatabase::ConvertStringToType(cell);
        } catch (const std::invalid_argument&) {
        } catch (const std::exception& ex) {
            fault("demand cell " + shown(cell) + ": unexpected exception: " + ex.what());
        }
    }

    if (customers && demands) {
        // On an object of a scene that never starts: its tables are set here, not read.
        ConsumerDatabase& db = e.newScene("tables").create("ConsumerDatabase").add<ConsumerDatabase>();
        // The tables are moved out here, so customers and demands must not be read below this
        // point; CheckRules has already run on them.
        db.consumerNumberData = std::move(*customers);
        db.consumerDemandData = std::move(*demands);
        db.isLoaded = true;
        // A few draws per input, for situations the input names itself (its rows' own levels,
        // pumps and stages) and a couple from its bytes: cheap, and still reaching every row.
        std::vector<std::array<int, 3>> situations;
        // At most three rows supply a situation. The four pump flags are packed into bits 1, 2, 4
        // and 8, and unpacked again for the draw.
        for (size_t i = 0; i < db.consumerNumberData.size() && situations.size() < 3; ++i) {
            const auto& row = db.consumerNumberData[i];
            situations.push_back(
                {row.level, row.onboardingNumber,
                 (row.has1ring ? 1 : 0) | (row.has2ring ? 2 : 0) | (row.has3ring ? 4 : 0) | (row.has4ring ? 8 : 0)});
        }
        // The size test comes first because an empty input has no first or last byte to read.
        const uint32_t hash = size == 0 ? 0 : static_cast<uint32_t>(data[0]) * 31u + static_cast<uint32_t>(data[size - 1]);
        // Levels run from -1 to 5, stages from -1 to 3 and pumps from 0 to 15, so values below
        // zero are tried too. First byte 200 and last byte 10 give 6210: level 0, stage 1, pumps
        // 1.
        situations.push_back(
            {static_cast<int>(hash % 7) - 1, static_cast<int>(hash / 7 % 5) - 1, static_cast<int>(hash / 35 % 16)});
        // Seeding from the input makes draws from the engine's generator repeat when the same
        // bytes are replayed.
        e.random().seed(hash);
        for (const auto& [level, stage, pumps] : situations) {
            const auto r = db.GetCustomerData(level, stage, pumps & 1, pumps & 2, pumps & 4, pumps & 8);
            // A count of zero names no group size, so there is nothing to look for in the rows.
            if (r.totalCustomerCount == 0) continue;
            // The size drawn is one the first matching row offers.
            bool offered = false;
            // The casts to bool are needed: pumps & 2 is 0 or 2, and 2 would compare unequal to
            // true.
            for (const auto& row : db.consumerNumberData)
                if (row.level == level && row.has1ring == bool(pumps & 1) && row.has2ring == bool(pumps & 2) &&
                    row.has3ring == bool(pumps & 4) && row.has4ring == bool(pumps & 8) && row.onboardingNumber == stage) {
                    for (int n : row.outputs) offered = offered || n == r.totalCustomerCount;
                    break;
                }
            if (!offered) fault("draw gave a group size no matching row offers");
        }
    }
    reset(e);
    return 0;
}

int savedValues(const uint8_t* data, size_t size) {
    Engine& e = fuzzEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The text as every composite value of the catalogue.
    Store& s = e.store();
    // One text goes under six keys, so each reader meets values shaped for another. The reads
    // stand outside any try: an exception leaves the entry, which libFuzzer treats as a crash.
    s.setString(SaveKeys::Player.name, text);
    s.setString(SaveKeys::pumpKey("Pump"), text);
    s.setString(SaveKeys::BoxesArea.name, text);
    s.setString(SaveKeys::slideKey("Slide"), text);
    s.setString(SaveKeys::PumperisSold.name, text);
    s.setString(SaveKeys::ServerCarrier.name, text);
    (void)SaveKeys::readPlayer(e);
    (void)SaveKeys::readPump(e, "Pump");
    (void)SaveKeys::readBoxesArea(e);
    (void)SaveKeys::readSlide(e, "Slide");
    (void)SaveKeys::readSlide(e, "Slide", SaveKeys::SlideUpgradeAbsent);
    (void)SaveKeys::readHire(e, SaveKeys::PumperisSold);
    (void)SaveKeys::readWorker(e, SaveKeys::ServerCarrier, SaveKeys::WorkerStatsCarrierAbsent);
    (void)SaveKeys::readLevel(e, SaveKeys::Player.name, SaveKeys::Player.absent);
    // The number of fields must follow the kinds and not the text: "iiif" has to give four even
    // when the stored text is empty or has ten parts.
    for (std::string_view kinds : {"i", "f", "iiif", "ifif", "ffffff"}) {
        if (SaveKeys::readFields(e, "Player", "0_3", kinds).size() != kinds.size())
            fault("readFields gave a wrong number of fields for " + shown(text));
        // The text as the value when absent (nothing stored under the key).
        if (SaveKeys::readFields(e, "absent-key", text, kinds).size() != kinds.size())
            fault("readFields with the text as absent value gave a wrong number of fields");
    }

    // The text as an upgrade ladder: every rung, and indexes either side.
    const int rungs = LevelUpAction::RungCount(text);
    if (rungs < 1) fault("a ladder has at least one rung");
    // A ladder of 3 rungs is read at -1, 0, 1, 2 and 3, so one index on each side is out of range.
    // The cap of 64 bounds the work on a very long ladder.
    for (int i = -1; i <= std::min(rungs, 64); ++i) {
        const float v = LevelUpAction::Rung(text, i);
        if (std::isnan(v)) fault("rung " + std::to_string(i) + " of " + shown(text) + " is NaN");
    }

    // Number helpers.
    for (char sep : {'_', ',', '-'}) {
        // This holds only if split keeps empty parts: "a__b" has to give three parts, the middle
        // one empty, or join would lose a separator.
        if (join(split(text, sep), sep) != text) fault("split and join differ for " + shown(text));
    }
    (void)parseFields(text);
    // Finiteness is tested first, since NaN is unequal even to itself. In the comparison an empty
    // result also differs from the number, so a written value that can't be read back is caught as
    // well.
    if (auto f = parseFloat(text)) {
        if (!std::isfinite(*f)) fault("parseFloat accepted a non-finite value from " + shown(text));
        else if (parseFloat(formatFloat(*f)) != *f)
            fault("formatFloat does not read back for " + shown(text) + " -> " + formatFloat(*f));
        (void)formatScaled(*f, 10);
        (void)formatScaled(*f, 100);
    }
    if (auto n = parseInt(text))
        if (parseInt(formatInt(*n)) != *n) fault("formatInt does not read back for " + shown(text));
    // The first bytes are also taken as a float's bit pattern, which reaches values that random
    // text seldom spells. The size test guards the copy, and memcpy avoids any demand on the
    // alignment of data.
    if (size >= sizeof(float)) {
        float f;
        std::memcpy(&f, data, sizeof f);
        if (std::isfinite(f) && parseFloat(formatFloat(f)) != f)
            fault("formatFloat does not read back for the float " + formatFloat(f));
    }
    reset(e);
    return 0;
}

int sceneJson(const uint8_t* data, size_t size) {
    Engine& e = fuzzEngine();
    // Parsed as the loader parses files (its bounds on nesting and numbers included).
    Json doc;
    try {
        doc = parseAssetJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const LoadError&) {
        // A refused document is a normal outcome. The result is 0 and not -1, because -1 tells
        // libFuzzer to keep the input out of its corpus.
        return 0;
    } catch (const std::exception& ex) {
        fault("parsing threw other than a load error: " + std::string(ex.what()));
        return 0;
    }
    Json saved;
    {
        // The block limits the reference s to the first scene's lifetime in this function; only
        // the saved document is carried on to the second scene.
        Scene& s = e.newScene("fuzz");
        s.setPhysics(makePhysicsWorld());
        try {
            loadSceneJson(s, doc, "fuzz.json");
        } catch (const LoadError&) {
            // Loading may have stopped halfway, so the store and log are cleared on this path too.
            reset(e);
            return 0;
        } catch (const std::exception& ex) {
            fault("loading threw other than a load error: " + std::string(ex.what()));
            return 0;
        }
        try {
            saved = saveScene(s);
        } catch (const std::exception& ex) {
            fault("saving a loaded scene threw: " + std::string(ex.what()));
            return 0;
        }
    }
    Scene& again = e.newScene("fuzz-saved");
    again.setPhysics(makePhysicsWorld());
    try {
        // LoadError has no handler of its own here, unlike in the first load: what saveScene wrote
        // has to be accepted.
        loadSceneJson(again, saved, "saved.json");
    } catch (const std::exception& ex) {
        fault("a saved scene does not load again: " + std::string(ex.what()));
    }
    // The empty scene is made before the reset, so anything stored or logged while it is set up is
    // cleared as well.
    e.newScene("empty");
    reset(e);
    return 0;
}

// The names must match those in kTargets, so a new target needs a line in both places. An unknown
// name gives null, which the caller has to test before calling.
Entry entryFor(const std::string& target) {
    if (target == "demand_tables") return demandTables;
    if (target == "saved_values") return savedValues;
    if (target == "scene_json") return sceneJson;
    return nullptr;
}

}  // namespace fp::fuzz
