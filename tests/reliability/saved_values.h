#pragma once
// What the game writes into progress.db: the kind of value under each key, and which values only
// go up while a level is played.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "reliability/program.h"

namespace fp::test::saved {

inline bool isTutorialStep(const std::string& key) {
    return key == "Tutorial" || key == "Level2" || key == "Level3" || key == "Level4" || key == "Level5" || key == "Levelx";
}

inline bool isFlag(const std::string& key) {
    if (key == "PumperisSold" || key == "CarrierisSold") return false;  // "1_<count>"
    return key.ends_with("isSold") || key.ends_with("Sold") || key == "willMoneySpawn" || key == "PumperJustBought" ||
           key == "CarrierJustBought";
}

inline bool isComposite(const std::string& key) {
    return key == "Player" || key == "BoxesArea" || key == "PumperisSold" || key == "CarrierisSold" || key == "ServerPumper" ||
           key == "ServerCarrier" || key.ends_with("Prod") || key.ends_with("Slide");
}

// What is wrong with a saved row, or "" when it is one the game writes.
inline std::string rowProblem(const std::string& key, const Row& row) {
    static const std::regex composite(R"(-?[0-9]+(\.[0-9]+)?(_-?[0-9]+(\.[0-9]+)?)*)");
    auto typed = [&](const char* type, int storage) -> std::string {
        if (row.type != type || row.storage != storage) return "stored as " + row.type + "/" + std::to_string(row.storage);
        return "";
    };
    if (key == "Time") return typed("float", SQLITE_FLOAT);
    if (key == "playerMoney") {
        if (auto p = typed("int", SQLITE_INTEGER); !p.empty()) return p;
        return row.asInt() < 0 ? "a negative balance" : "";
    }
    if (key == "PlayerLevel" || key == "SoundOn" || isTutorialStep(key)) {
        if (auto p = typed("int", SQLITE_INTEGER); !p.empty()) return p;
        return row.asInt() < 0 ? "negative" : "";
    }
    if (isFlag(key)) {
        if (auto p = typed("int", SQLITE_INTEGER); !p.empty()) return p;
        return row.asInt() == 0 || row.asInt() == 1 ? "" : "a flag of " + std::to_string(row.asInt());
    }
    if (isComposite(key)) {
        if (auto p = typed("string", SQLITE_TEXT); !p.empty()) return p;
        const std::string& text = std::get<std::string>(row.value);
        return std::regex_match(text, composite) ? "" : "\"" + text + "\" is not numbers joined by _";
    }
    if (key == "LastPlayed") {
        if (auto p = typed("string", SQLITE_TEXT); !p.empty()) return p;
        const std::string& text = std::get<std::string>(row.value);
        return std::regex_match(text, std::regex("[0-9]+")) ? "" : "\"" + text + "\" is not unix seconds";
    }
    return "a key the game does not write";
}

// The first field of a composite (its level or bought flag), or the value itself.
inline double progressOf(const Row& row) {
    if (const auto* i = std::get_if<long long>(&row.value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&row.value)) return *d;
    return std::stod(std::get<std::string>(row.value));
}

// Where a saved value resumes: the first level's tutorial goes back from the steps that wait on
// carried rings (4 to 7) to the step that makes them, since carried objects are not saved.
inline double resumesAt(const std::string& key, double saved) {
    if (key == "Tutorial" && saved >= 4 && saved <= 7) return 3;
    return saved;
}

// Keys whose value only goes up within a level: money (when nothing is played), every bought
// flag, upgrade and hire level, tutorial step and the play time.
inline bool onlyGoesUp(const std::string& key) {
    if (key == "PumperJustBought" || key == "CarrierJustBought" || key == "SoundOn") return false;
    return key == "playerMoney" || key == "Time" || key == "PlayerLevel" || isTutorialStep(key) || isFlag(key) || isComposite(key);
}

// Rows of `before` that went down in `after` within the same level, one line each ("" for none).
// `played`: the game was played in between, so the balance may have been spent.
inline std::string wentDown(const std::map<std::string, Row>& before, const std::map<std::string, Row>& after,
                            bool played = false) {
    auto level = [](const std::map<std::string, Row>& rows) {
        const auto it = rows.find("PlayerLevel");
        return it == rows.end() ? 1 : it->second.asInt();
    };
    if (level(before) != level(after)) return "";
    std::string out;
    for (const auto& [key, row] : before) {
        if (!onlyGoesUp(key) || (played && key == "playerMoney")) continue;
        const auto it = after.find(key);
        if (it == after.end()) out += key + " was lost\n";
        else if (progressOf(it->second) < resumesAt(key, progressOf(row))) out += key + " went down\n";
    }
    return out;
}

// The rows of a progress file once no game runs, after checking that SQLite finds the file sound
// and that every row is one the game writes.
inline std::map<std::string, Row> readChecked(const std::filesystem::path& db, const std::string& when) {
    ProgressFile file(db);
    EXPECT_EQ(file.integrity(), "ok") << when;
    auto rows = file.rows();
    EXPECT_EQ(file.error(), "") << when;
    for (const auto& [key, row] : rows) EXPECT_EQ(rowProblem(key, row), "") << when << ": key " << key;
    return rows;
}

}  // namespace fp::test::saved
