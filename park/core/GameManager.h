#pragma once
// The world registry of a level: the lists of slides, pumps, purchase zones and workers the other
// subsystems iterate, the play-time counter and the start/finish reports.
#include <memory>
#include <typeinfo>
#include <vector>

#include "core/ItemStack.h"
#include "platform/engine.h"

namespace fp {

class SceneCheck;

class GameManager : public Component {
public:
    // Seconds to move one carried object between a stack and a machine, zone or bin.
    static constexpr float objectMoveTime = ItemStack::moveTime;
    int moneyValueperObject = 1;
    // Keeps the scene's values instead of the saved ones (player, pumps, slides, worker stats).
    bool isAdScene = false;
    // Whether the scene's registry says so.
    static bool adScene(const Scene& scene) {
        const GameManager* gm = scene.single<GameManager>();
        return gm && gm->isAdScene;
    }
    // Play time of the level in whole seconds, summed over runs of the game.
    float time = 0;
    // The customer spawner on the registry's own object (a ConsumerManager).
    Handle<Component> consumerManager;

    // The level's lists of its parts by kind, each in the order they joined: the slide managers,
    // the pumps (list<Producer>), the slides, the purchase zones still open (list<Purchase>) and
    // the hired workers. The folders above name the kind where they use a list, so that the
    // registry names none of their classes.
    template <class T>
    std::vector<Handle<T>>& list() {
        for (PartList& l : lists_)
            if (*l.type == typeid(T)) return *static_cast<std::vector<Handle<T>>*>(l.items.get());
        auto items = std::make_shared<std::vector<Handle<T>>>();
        lists_.push_back({&typeid(T), items, [](void* v) { static_cast<std::vector<Handle<T>>*>(v)->clear(); }});
        return *items;
    }
    template <class T>
    const std::vector<Handle<T>>& list() const {
        return const_cast<GameManager*>(this)->list<T>();  // made on first use, empty
    }
    // The most time away (seconds) the park plays on when the game starts again; 0: none.
    int maxAwaySeconds = 7200;

    static void describe(FieldList<GameManager>& f);
    static void check(const GameManager& self, SceneCheck& c);

    void onCreated() override;
    void onQuitting() override;
    void UpdateTime();

    int playerLevel() const { return level; }

private:
    // Gathers the slides, pumps and purchase zones active now and restores the bought zones.
    void gatherWorld();
    int level = 1;
    struct PartList {
        const std::type_info* type;
        std::shared_ptr<void> items;  // a std::vector<Handle<T>> of that kind
        void (*clear)(void*);
    };
    std::vector<PartList> lists_;
};

}  // namespace fp
