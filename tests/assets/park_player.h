#pragma once
// A plain scripted player for the shipped levels: it walks with the joystick only (no teleports,
// no game calls), follows the tutorial's arrow while it is shown and otherwise runs the loop of
// boxes, pumps, slides and the register, buying what it can afford. It reads the scene directly;
// it is a test of the levels, not the built-in player.
#include <cmath>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/ObjectType.h"
#include "customers/ConsumerGroup.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "money/CashRegister.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "player/PlayerInventory.h"
#include "player/PlayerManager.h"
#include "production/BoxzoneManager.h"
#include "production/Producer.h"
#include "purchases/Purchase.h"

namespace fp::test {

class ParkPlayer {
public:
    explicit ParkPlayer(Engine& engine) : engine_(engine) {}

    // One frame of decisions; call before every engine.step.
    void frame() {
        Scene* s = engine_.scene();
        InputState& in = engine_.input();
        in.stickHeld = false;
        in.stick = {};
        if (!s) return;
        SceneObject* player = s->findByTag("Player");
        PlayerManager* pm = player ? player->get<PlayerManager>() : nullptr;
        if (!pm || !pm->inventory) return;
        if (holdFrames_ > 0) {
            --holdFrames_;
            return;
        }
        const Vec3 target = choose(*s, *pm);
        Vec3 d = target - player->position();
        d.y = 0;
        const float dist = d.length();
        if (awayFrames_ > 0) {
            --awayFrames_;
            in.stickHeld = true;
            in.stick = {0, -1};
            return;
        }
        if (dist < arrive_) {
            // Standing still. A zone that takes no coins (still cooling down from a sale) wants the
            // player to step out and in again.
            const int coins = pm->inventory->GetCoin();
            if (coins != standCoins_) standCoins_ = coins, standFrames_ = 0;
            if (doing.rfind("buy", 0) == 0 && ++standFrames_ > 240) standFrames_ = 0, awayFrames_ = 40;
            return;
        }

        d = d * (1.0f / dist);
        // Blocked by a machine or a wall: step sideways for a while, as a person walks around.
        if (++walked_ % 30 == 0) {
            Vec3 moved = player->position() - lastPos_;
            moved.y = 0;
            if (moved.length() < 0.3f) sidestep_ = 45, side_ = -side_;
            lastPos_ = player->position();
        }
        if (sidestep_ > 0) {
            --sidestep_;
            d = Vec3{-d.z * side_, 0, d.x * side_} * 0.8f + d * 0.2f;
        }
        // The controller turns the stick by 120° about the vertical: undo that turn.
        const float a = 120.0f * 3.14159265f / 180.0f;
        const Vec3 right{std::cos(a), 0, -std::sin(a)};
        const Vec3 up{std::sin(a), 0, std::cos(a)};
        in.stickHeld = true;
        in.stick = {d.x * right.x + d.z * right.z, d.x * up.x + d.z * up.z};
    }

    std::string doing;  // what the last choice was, for failure messages

private:
    static bool active(const SceneObject* o) { return o && o->activeInHierarchy(); }

    // The arrow asks for rings at a slide: the player must fetch them first.
    static bool pointsAtASlide(Vec3 at, GameManager* gm) {
        if (!gm) return false;
        for (auto& sc : gm->list<SlideController>()) {
            if (!sc) continue;
            SceneObject* in = sc->object().child(1) ? sc->object().child(1)->child(0) : nullptr;
            if (!in) continue;
            Vec3 d = in->position() - at;
            d.y = 0;
            if (d.length() < 2) return true;
        }
        return false;
    }

    // The arrow stands on a zone the player cannot pay yet: earn first.
    static bool pointsAtADearZone(Scene& s, Vec3 at, int coins) {
        for (Purchase* z : s.findAll<Purchase>()) {
            Vec3 d = z->object().position() - at;
            d.y = 0;
            if (d.length() < 1.5f && !z->isFinish && z->price > coins) return true;
        }
        return false;
    }

    Vec3 choose(Scene& s, PlayerManager& pm) {
        arrive_ = 0.6f;
        PlayerInventory& inv = *pm.inventory;
        SceneObject* arrow = s.findByName("Arrow");
        GameManager* gm = s.single<GameManager>();
        bool hasRings = false;
        for (auto& it : inv.items) hasRings |= it && it->type != Types::Type::BOX && it->type != Types::Type::Money;
        if (active(arrow) && !(pointsAtASlide(arrow->position(), gm) && !hasRings) &&
            !pointsAtADearZone(s, arrow->position(), inv.GetCoin())) {
            doing = "arrow";
            return arrow->position();
        }
        const int coins = inv.GetCoin();
        // Anything affordable and on show, cheapest first (the door last).
        Purchase* best = nullptr;
        for (Purchase* z : s.findAll<Purchase>()) {
            if (z->isFinish || z->price > coins) continue;
            // Upgrades only when the tutorial points at them: the door comes first.
            if (z->isUpgrade) continue;
            if (!best || z->price < best->price) best = z;
        }
        if (best) {
            doing = "buy " + best->object().name;
            return best->object().position();
        }
        CashRegister* reg = s.findFirst<CashRegister>();
        const ItemStack& items = inv.items;
        const bool carriesBoxes = !items.empty() && items[0] && items[0]->type == Types::Type::BOX;
        // Rings a waiting group wants go to its slide.
        if (!items.empty() && !carriesBoxes && gm) {
            for (auto& sc : gm->list<SlideController>()) {
                if (!sc || !sc->group || !sc->mission) continue;
                for (const BotTask& t : sc->mission->tasks)
                    for (auto& it : items)
                        if (it && it->type == t.type && t.total > 0) {
                            doing = "deliver";
                            SceneObject* in = sc->object().child(1) ? sc->object().child(1)->child(0) : nullptr;
                            return in ? in->position() : sc->object().position();
                        }
            }
        }
        // Customers waiting to pay, or notes on the register's stack.
        if (reg && (!reg->consumerList.empty() || reg->moneys.count() > 0) && (items.empty() || !carriesBoxes)) {
            doing = "register";
            return reg->playerArea ? reg->playerArea->position() : reg->object().position();
        }
        // The pump whose rings the waiting groups want most; the first pump when nobody waits.
        Producer* pump = nullptr;
        int bestWant = -1;
        if (gm)
            for (auto& p : gm->list<Producer>()) {
                if (!p || !active(&p->object()) || !p->product || !p->inputArea) continue;
                int want = 0;
                for (auto& sc : gm->list<SlideController>())
                    if (sc && sc->group && sc->mission)
                        for (const BotTask& t : sc->mission->tasks)
                            if (t.type == p->product->type) want += t.total;
                if (want > bestWant) bestWant = want, pump = p.get();
            }
        // A VIP group waits for the unicorn float: pump it by hand.
        if (items.empty() && gm)
            for (auto& sc : gm->list<SlideController>())
                if (sc && sc->group && sc->mission)
                    for (const BotTask& t : sc->mission->tasks)
                        if (t.type == Types::Type::UNICORN && t.total > 0)
                            if (SceneObject* vip = s.findByTag("VipPumpArea")) {
                                doing = "vip pump";
                                return vip->position();
                            }
        if (carriesBoxes && pump && static_cast<int>(pump->inputObjects.size()) >= pump->inputCapacity) {
            doing = "trash boxes";
            if (SceneObject* bin = s.findByTag("Trash")) return bin->position();
        }
        if (carriesBoxes && pump && pump->inputArea) {
            doing = "feed pump";
            return pump->inputArea->position();
        }
        if (pump && pump->outputArea && (items.empty() || !carriesBoxes) && !pump->outputObjects.empty() &&
            static_cast<int>(items.size()) < inv.maxItem) {
            doing = "take rings";
            return pump->outputArea->position();
        }
        if (!items.empty() && !carriesBoxes) {
            // Rings nobody wants yet: wait at the register a while, then throw them away.
            if (++waited_ > 60 * 20) {
                if (SceneObject* bin = s.findByTag("Trash")) {
                    doing = "trash";
                    return bin->position();
                }
            }
            doing = "wait";
            return reg ? reg->playerArea->position() : pm.object().position();
        }
        waited_ = 0;
        BoxzoneManager* boxes = s.findFirst<BoxzoneManager>();
        if (boxes && static_cast<int>(items.size()) < inv.maxItem) {
            doing = "boxes";
            return boxes->object().position();
        }
        doing = "idle";
        return pm.object().position();
    }

    Engine& engine_;
    int holdFrames_ = 0;
    int walked_ = 0;
    int waited_ = 0;
    int standCoins_ = -1;
    int standFrames_ = 0;
    int awayFrames_ = 0;
    int sidestep_ = 0;
    float side_ = 1;
    Vec3 lastPos_{};
    float arrive_ = 0.6f;
};

}  // namespace fp::test
