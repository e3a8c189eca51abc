#include "app/shell/levelcheck.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/GameManager.h"
#include "core/ObjectType.h"
#include "customers/Consumer.h"
#include "customers/ConsumerDatabase.h"
#include "customers/ConsumerManager.h"
#include "customers/IceCreamConsumer.h"
#include "customers/IceCreamStand.h"
#include "customers/SlideController.h"
#include "customers/SlideManager.h"
#include "guidance/Tutorials.h"
#include "guidance/Tutorial.h"
#include "money/CashRegister.h"
#include "money/MoneyMover.h"
#include "core/ObjectPool.h"
#include "player/PlayerManager.h"
#include "player/PlayerPool.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/nav.h"
#include "platform/visuals.h"
#include "production/Producer.h"
#include "production/VipFloatProducer.h"
#include "purchases/BuyCarrierServer.h"
#include "purchases/BuyPumperServer.h"
#include "purchases/BuySlide.h"
#include "levels/Intro.h"
#include "purchases/SlideUpgrade.h"

namespace fp {

namespace {

std::string pathOf(const SceneObject& o) {
    std::string path = o.name;
    for (const SceneObject* p = o.parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

// The points each tutorial kind reads (the first level's up to index 11, and so on).
size_t pointsWanted(const TutorialBase& t, const char** kind) {
    if (dynamic_cast<const Tutorial*>(&t)) return *kind = "Tutorial", 12;
    if (dynamic_cast<const Level2Tut*>(&t)) return *kind = "Level2Tut", 9;
    if (dynamic_cast<const Level3Tut*>(&t)) return *kind = "Level3Tut", 8;
    if (dynamic_cast<const Level4Tut*>(&t)) return *kind = "Level4Tut", 7;
    if (dynamic_cast<const Level5Tut*>(&t)) return *kind = "Level5Tut", 5;
    if (dynamic_cast<const EndLevelTut*>(&t)) return *kind = "EndLevelTut", 1;
    return *kind = "tutorial", 0;
}

class SceneRules {
public:
    SceneRules(Scene& scene, const std::string& file) : scene_(scene), file_(file) {}

    std::vector<std::string> run() {
        tutorials();
        uniqueNames();
        hierarchy();
        poolTemplates();
        vipChance();
        timeAway();
        playerPools();
        walkingDestinations();
        return problems_;
    }

private:
    void problem(const std::string& where, const std::string& what) { problems_.push_back(file_ + ": " + where + ": " + what); }

    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (SceneObject* o : scene_.objects())
            for (T* c : o->getAll<T>()) out.push_back(c);
        return out;
    }

    void tutorials() {
        const auto found = all<TutorialBase>();
        if (found.size() != 1) problem("scene", "expected one tutorial, found " + std::to_string(found.size()));
        for (TutorialBase* t : found) {
            const char* kind = "";
            const size_t wanted = pointsWanted(*t, &kind);
            const std::string where = pathOf(t->object()) + "/" + kind + ".pos";
            if (t->pos.size() != wanted)
                problem(where, std::to_string(t->pos.size()) + " points, the tutorial uses " + std::to_string(wanted));
            for (size_t i = 0; i < t->pos.size(); ++i)
                if (!t->pos[i]) problem(where + "[" + std::to_string(i) + "]", "no point");
        }
    }

    void uniqueNames() {
        std::map<std::string, int> pumps, slides;
        std::map<int, int> ids;
        for (Producer* p : all<Producer>()) ++pumps[p->object().name];
        for (SlideController* s : all<SlideController>()) ++slides[s->object().name];
        for (BuySlide* b : all<BuySlide>()) ++ids[b->id];
        for (const auto& [name, n] : pumps)
            if (n > 1) problem("pumps", std::to_string(n) + " pumps named \"" + name + "\" share their saved values");
        for (const auto& [name, n] : slides)
            if (n > 1) problem("slides", std::to_string(n) + " slides named \"" + name + "\" share their saved values");
        for (const auto& [id, n] : ids)
            if (n > 1) problem("slides", std::to_string(n) + " slide purchases with id " + std::to_string(id));
    }

    // What the game finds by position in the hierarchy.
    void hierarchy() {
        for (GameManager* gm : all<GameManager>())
            if (gm->object().childCount() < 1)
                problem(pathOf(gm->object()), "the registry's first child is where stand customers come in; none");
        for (IceCreamStand* s : all<IceCreamStand>())
            if (s->object().childCount() < 3)
                problem(pathOf(s->object()), "the stand's third child is what its customers face; none");
        for (SlideUpgrade* u : all<SlideUpgrade>()) {
            SceneObject* parent = u->object().parent();
            SceneObject* third = parent && parent->childCount() > 2 ? parent->child(2) : nullptr;
            if (!third || third->childCount() < 1 || !third->child(0)->get<Visual>())
                problem(pathOf(u->object()), "the slide upgrade tints the first child of its parent's third child; "
                                             "no visual there");
        }
        for (SceneObject* o : scene_.objects()) {
            if (o->tag == "InputFloatRing") {
                SceneObject* grand = o->parent() ? o->parent()->parent() : nullptr;
                if (!grand || !grand->get<SlideController>())
                    problem(pathOf(*o), "a ring input is read two levels under its slide; no slide there");
            }
            if (o->tag == "OutputArea" && !(o->parent() && o->parent()->get<Producer>()))
                problem(pathOf(*o), "an output area is read under its pump; no pump there");
        }
        for (ConsumerManager* m : all<ConsumerManager>()) {
            if (!m->consumerGroup) {
                problem(pathOf(m->object()) + "/ConsumerManager.consumerGroup", "no group template");
                continue;
            }
            // The fourth-level tutorial takes a group's first child as its VIP: the template must
            // bring no children of its own.
            if (m->consumerGroup->childCount() > 0)
                problem(pathOf(m->object()) + "/ConsumerManager.consumerGroup", "the group template has children");
        }
    }

    void poolTemplates() {
        for (ObjectPool* pool : all<ObjectPool>()) {
            const std::string where = pathOf(pool->object()) + "/ObjectPool";
            if (pool->amountPool.size() < pool->objects.size())
                problem(where + ".amountPool", "fewer counts than templates");
            auto at = [&](int i) -> SceneObject* {
                return i < static_cast<int>(pool->objects.size()) ? pool->objects[i].get() : nullptr;
            };
            auto need = [&](int i, bool ok, const std::string& what) {
                if (!at(i))
                    problem(where + ".objects[" + std::to_string(i) + "]", "no template (" + what + ")");
                else if (!ok)
                    problem(where + ".objects[" + std::to_string(i) + "]", "\"" + at(i)->name + "\" is not " + what);
            };
            auto figure = [&](int i) {
                SceneObject* f = at(i);
                need(i, f && f->get<Consumer>(), "a customer figure");
                if (f && f->childCount() > 0)
                    problem(where + ".objects[" + std::to_string(i) + "]", "a figure template has children; the "
                                                                         "figure's body must be its first child");
            };
            figure(ObjectPool::kCustomer);
            figure(ObjectPool::kVipCustomer);
            need(ObjectPool::kIceCreamCustomer, at(7) && at(7)->get<IceCreamConsumer>(), "an ice-cream customer");
            for (int i : {ObjectPool::kThrownNote, ObjectPool::kPurchaseNote, ObjectPool::kRegisterNote})
                need(i, at(i) && at(i)->get<MoneyMover>(), "a money note");
            need(ObjectPool::kRingEffect, at(1) != nullptr, "the ring effect");
            need(ObjectPool::kLandingEffect, at(2) != nullptr, "the landing effect");
            need(ObjectPool::kSoldEffect, at(6) != nullptr, "the sold effect");
            SceneObject* box = at(ObjectPool::kBox);
            const ObjectType* kind = box ? box->get<ObjectType>() : nullptr;
            need(ObjectPool::kBox, kind && kind->type == Types::Type::BOX, "a box");
            if (box && (box->childCount() < 1 || box->child(0)->childCount() < 3))
                problem(where + ".objects[9]", "a box opens the flaps that are children 1 and 2 of its child 0; none");
        }
    }

    void vipChance() {
        if (!all<VipFloatProducer>().empty()) return;
        for (ConsumerManager* m : all<ConsumerManager>())
            if (m->vipChance != 0)
                problem(pathOf(m->object()) + "/ConsumerManager.vipChance",
                        "VIP visitors without a VIP float pump would wait for ever");
    }

    // The time away a level plays at start: none (0) up to a day, so a start never plays for long.
    void timeAway() {
        for (GameManager* gm : all<GameManager>())
            if (gm->maxAwaySeconds < 0 || gm->maxAwaySeconds > kMostAwaySeconds)
                problem(pathOf(gm->object()) + "/GameManager.maxAwaySeconds",
                        std::to_string(gm->maxAwaySeconds) + " s, outside 0 (none) to " +
                            std::to_string(kMostAwaySeconds) + " (a day)");
    }
    static constexpr int kMostAwaySeconds = 86400;

    // A pool that cannot ride would refuse the character at every bump.
    void playerPools() {
        const auto pools = all<PlayerPool>();
        for (PlayerPool* p : pools) {
            const auto n = std::count_if(p->slidePos.begin(), p->slidePos.end(), [](const auto& h) { return !!h; });
            if (n < 2)
                problem(pathOf(p->object()) + "/PlayerPool.slidePos", std::to_string(n) + " waypoints, a ride needs two");
        }
        if (pools.empty()) return;
        for (PlayerManager* m : all<PlayerManager>())
            if (!m->child) problem(pathOf(m->object()) + "/PlayerManager.child", "no pivot to turn on a pool ride");
    }

    // Every place the customers and workers walk to, and where the player starts, lies on the
    // walking surface.
    void walkingDestinations() {
        NavWorld* nav = scene_.nav();
        if (!nav) return;
        nav->build(scene_);
        auto check = [&](const SceneObject* o, const std::string& what, Vec3 offset = {}) {
            if (!o) return;
            const Vec3 p = o->position() + offset;
            if (!nav->isOnMesh(p, 0.5f))
                problem(pathOf(*o), what + " is off the walking surface");
        };
        for (SlideController* s : all<SlideController>()) {
            if (s->topPos) check(s->topPos.get(), "the waiting place beside the slide's top", s->topPos->right() * -2.0f);
            check(s->inputFloatRingArea.get(), "the carriers' delivery point");
            if (!s->slidePos.empty()) check(s->slidePos.back().get(), "the landing point");
        }
        for (SlideManager* m : all<SlideManager>()) check(m->waitPos.get(), "the head of the waiting line");
        for (CashRegister* r : all<CashRegister>()) {
            check(r->queueLoc.get(), "the head of the payment queue");
            check(r->playerArea.get(), "the cashier's place");
        }
        for (IceCreamStand* s : all<IceCreamStand>()) check(s->buyIceCreamPos.get(), "the stand's counter");
        for (ConsumerManager* m : all<ConsumerManager>()) check(m->spawnPos.get(), "the customers' spawn point");
        for (GameManager* gm : all<GameManager>())
            if (gm->object().childCount() > 0) check(gm->object().child(0), "the stand customers' entrance");
        for (SceneObject* o : scene_.objects())
            if (o->tag == "ExitLocation") check(o, "the exit");
        for (Producer* p : all<Producer>()) {
            check(p->inputArea.get(), "the pump's input, where pumpers walk");
            check(p->outputArea.get(), "the pump's output, where carriers walk");
        }
        for (BuyPumperServer* b : all<BuyPumperServer>()) check(b->spawnPos.get(), "the pumpers' spawn point");
        for (BuyCarrierServer* b : all<BuyCarrierServer>()) check(b->spawnPos.get(), "the carriers' spawn point");
        // The character starts on the ground the park is built on, not somewhere far out.
        for (PlayerManager* m : all<PlayerManager>()) check(&m->object(), "the player's starting place");
    }

    Scene& scene_;
    std::string file_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> checkLevelScene(Scene& scene, const std::string& file) {
    return SceneRules(scene, file).run();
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
    const std::string source = std::string(ConsumerDatabase::kDemandTable) + ".csv line " +
                               std::to_string(longest->line) + " (case " + std::to_string(longest->caseNumber) +
                               ", group " + std::to_string(longest->customerCount) + ")";
    for (SceneObject* o : scene.objects())
        for (SlideController* s : o->getAll<SlideController>()) {
            auto need = [&](const char* field, size_t have) {
                if (have < rows)
                    problems.push_back(file + ": " + pathOf(*o) + "/SlideController." + field + ": " +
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
        if (ConsumerManager* m = o->get<ConsumerManager>()) openingStages = std::max(openingStages, m->onboardingLimit);
    }
    for (ConsumerDatabase* d : databases) d->Load();
    if (!databases.empty())
        for (std::string& p : ConsumerDatabase::CheckRules(databases.front()->consumerNumberData,
                                                           databases.front()->consumerDemandData, openingStages))
            problems.push_back(std::move(p));
    for (std::string& p : checkSceneListFor(scene)) problems.push_back(std::move(p));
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
        for (SceneObject* o : scene.objects())
        {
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
