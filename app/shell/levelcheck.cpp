#include "app/shell/levelcheck.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/SceneKeys.h"
#include "customers/ConsumerDatabase.h"
#include "customers/ConsumerManager.h"
#include "customers/SlideController.h"
#include "guidance/Pointer.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/nav.h"
#include "platform/scenecheck.h"
#include "production/Producer.h"
#include "levels/Intro.h"

namespace fp {

namespace {

// The rules of the scene as a whole; each kind checks its own setup (see platform/scenecheck.h).
void sceneRules(SceneCheck& c) {
    const auto tutorials = c.all<TutorialBase>();
    if (tutorials.size() != 1) c.problem("scene", "expected one tutorial, found " + std::to_string(tutorials.size()));
    for (SceneObject* o : c.scene().objects()) {
        if (o->tag == Tag::InputFloatRing) {
            SceneObject* grand = o->parent() ? o->parent()->parent() : nullptr;
            if (!grand || !grand->get<SlideController>())
                c.problem(SceneCheck::pathOf(*o), "a ring input is read two levels under its slide; no slide there");
        }
        if (o->tag == Tag::OutputArea && !(o->parent() && o->parent()->get<Producer>()))
            c.problem(SceneCheck::pathOf(*o), "an output area is read under its pump; no pump there");
        if (o->tag == Tag::ExitLocation) c.onWalkingSurface(o, "the exit");
    }
}

}  // namespace

std::vector<std::string> checkLevelScene(Scene& scene, const std::string& file) {
    SceneCheck c(scene, file);
    sceneRules(c);
    c.checkComponents();
    return c.problems();
}

namespace {

// A slide shows a group's demand rows on a bubble sized for their number, a count label and an
// icon place per row: it needs as many of each as the longest demand its level can draw.
std::vector<std::string> checkSlideRows(Scene& scene, const std::string& file, int level, const Engine& engine) {
    std::vector<std::string> problems;
    std::optional<std::string> customers, demands;
    try {
        customers = engine.textAsset(ConsumerDatabase::kCustomerTable);
        demands = engine.textAsset(ConsumerDatabase::kDemandTable);
    } catch (const LoadError&) {
        return problems;  // a table that may not be opened: reported by the tables' check
    }
    if (!customers || !demands) return problems;  // reported by the tables' check
    std::vector<ConsumerDatabase::ConsumerDatas> c;
    std::vector<ConsumerDatabase::ConsumerDemandData> d;
    try {
        c = ConsumerDatabase::ParseCustomerTable(*customers, ConsumerDatabase::kCustomerTable);
        d = ConsumerDatabase::ParseDemandTable(*demands, ConsumerDatabase::kDemandTable);
    } catch (const LoadError&) {
        return problems;
    }
    const ConsumerDatabase::ConsumerDemandData* longest = ConsumerDatabase::LongestDemand(c, d, level);
    if (!longest) return problems;
    const size_t rows = longest->tasks.size();
    const std::string source = std::string(ConsumerDatabase::kDemandTable) + ".csv line " + std::to_string(longest->line) +
                               " (case " + std::to_string(longest->caseNumber) + ", group " +
                               std::to_string(longest->customerCount) + ")";
    for (SceneObject* o : scene.objects())
        for (SlideController* s : o->getAll<SlideController>()) {
            auto need = [&](const char* field, size_t have) {
                if (have < rows)
                    problems.push_back(file + ": " + SceneCheck::pathOf(*o) + "/SlideController." + field + ": " +
                                       std::to_string(have) + " for a demand bubble, but " + source + " draws " +
                                       std::to_string(rows) + " demand rows");
            };
            need("bubbles", s->bubbles.size());
            need("tasksText", s->tasksText.size());
            need("spritePos", s->spritePos.size());
        }
    return problems;
}

}  // namespace

std::vector<std::string> checkSceneListFor(Scene& scene) {
    Engine& engine = scene.engine();
    std::vector<std::string> problems;
    bool intro = false;
    // The |= keeps an intro found on an earlier object; a plain assignment would leave only the
    // last object's answer.
    for (SceneObject* o : scene.objects()) intro |= o->get<Intro>() != nullptr;
    // The intro loads the saved level's scene, clamped to the list: alone, it loads itself for ever.
    if (intro && engine.sceneCount() < 2)
        problems.push_back((engine.assetsDir() / "scenes.json").string() +
                           ": /scenes: only the intro, no level after it to play");
    return problems;
}

std::vector<std::string> checkBuiltScene(Scene& scene) {
    Engine& engine = scene.engine();
    std::vector<std::string> problems;
    // The tables first: a table that cannot be read throws here as it would in play.
    std::vector<ConsumerDatabase*> databases;
    int openingStages = 0;
    for (SceneObject* o : scene.objects()) {
        for (ConsumerDatabase* d : o->getAll<ConsumerDatabase>()) databases.push_back(d);
        // The managers' largest limit is kept, so the table rules cover the longest opening; a
        // scene with no manager leaves it at 0.
        if (ConsumerManager* m = o->get<ConsumerManager>()) openingStages = std::max(openingStages, m->onboardingLimit);
    }
    // Loading must come before the front database's data is read below. A LoadError leaves the
    // function from here, before any other rule has run.
    for (ConsumerDatabase* d : databases) d->Load();
    if (!databases.empty())
        for (std::string& p : ConsumerDatabase::CheckRules(databases.front()->consumerNumberData,
                                                           databases.front()->consumerDemandData, openingStages))
            problems.push_back(std::move(p));
    for (std::string& p : checkSceneListFor(scene)) problems.push_back(std::move(p));
    // Build index 0 gets the table and scene-list checks but not the level rules. For the others
    // the build index also serves as the level number when the longest demand is looked up.
    if (scene.buildIndex() >= 1) {
        const std::string file = (engine.assetsDir() / scene.name()).string();
        for (std::string& p : checkLevelScene(scene, file)) problems.push_back(std::move(p));
        for (std::string& p : checkSlideRows(scene, file, scene.buildIndex(), engine)) problems.push_back(std::move(p));
    }
    return problems;
}

std::vector<std::string> checkLevelRules(Engine& engine) {
    std::vector<std::string> problems;
    try {
        engine.loadSceneList();
    } catch (const LoadError&) {
        return problems;  // the loader's own check reports the list
    }
    int openingStages = 0;
    bool drawsDemands = false;
    const std::vector<std::string> scenes = engine.sceneList();
    {
        Scene& first = engine.newScene(scenes[0]);
        try {
            loadSceneFile(first, scenes[0]);
            for (std::string& p : checkSceneListFor(first)) problems.push_back(std::move(p));
        } catch (const LoadError&) {
            // reported by the loader's check
        }
    }
    // A level scene the list names again is built and checked once, its slides for each level it
    // plays (levels past the tables' last draw with its rows).
    std::map<std::string, std::set<int>> levelsOf;
    std::vector<std::string> order;
    for (size_t i = 1; i < scenes.size(); ++i) {
        auto [at, added] = levelsOf.try_emplace(scenes[i]);
        if (added) order.push_back(scenes[i]);
        at->second.insert(std::min(static_cast<int>(i), ConsumerDatabase::kMaxLevel));
    }
    for (const std::string& name : order) {
        Scene& scene = engine.newScene(name);
        scene.setNav(makeNavWorld());
        try {
            loadSceneFile(scene, name);
        } catch (const LoadError&) {
            continue;  // reported by the loader's check
        }
        for (SceneObject* o : scene.objects()) {
            if (ConsumerManager* m = o->get<ConsumerManager>()) openingStages = std::max(openingStages, m->onboardingLimit);
            drawsDemands |= o->get<ConsumerDatabase>() != nullptr;
        }
        const std::string file = (engine.assetsDir() / name).string();
        for (std::string& p : checkLevelScene(scene, file)) problems.push_back(std::move(p));
        for (int level : levelsOf[name])
            for (std::string& p : checkSlideRows(scene, file, level, engine)) problems.push_back(std::move(p));
    }
    // The tables matter to the levels that draw demands from them.
    if (drawsDemands) {
        try {
            for (std::string& p : ConsumerDatabase::CheckAssets(engine, openingStages)) problems.push_back(std::move(p));
        } catch (const LoadError& e) {
            problems.push_back(e.what());  // a table that may not be opened (a FIFO, a link leading out)
        }
    }
    return problems;
}

}  // namespace fp
