#pragma once
// What a person sees on screen, read from the scene without changing it: the character and its
// stack, the coin balance, the tutorial's arrow and title, the zones on the floor with their
// prices, the demand bubbles over the slides, the piles at the pumps, the notes at the register
// and the stand. The built-in player decides from this alone.
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "platform/math.h"

namespace fp {

class Scene;
class SceneObject;
class NavWorld;

struct DemandRow {
    Types::Type kind;
    int remaining;
};

struct ZoneView {
    enum class Kind { Unlock, Upgrade, Hire, FinalDoor };
    Kind kind = Kind::Unlock;
    Vec3 position;
    int price = 0;
    std::string what;  // the kind of action behind it, as its sign shows
    int level = -1;    // an upgrade's level, as its "LV" sign shows
};

struct SlideView {
    Vec3 input;  // where rings are handed over
    bool hasGroup = false;
    std::vector<DemandRow> demand;  // the bubble
    int pile = 0;
};

struct PumpView {
    Vec3 input, output;
    Types::Type makes = Types::Type::SINGLERING;
    Types::Type takes = Types::Type::BOX;
    int inputPile = 0, inputCapacity = 0;
    int outputPile = 0;
};

struct PlayerView {
    bool valid = false;
    Vec3 position;
    std::vector<Types::Type> stack;
    int maxItem = 0;
    int money = 0;
    bool controlled = false;  // the game has taken the character (a ride, the VIP pump)
    float cameraYaw = 0;      // degrees: the screen's up is this turn about the vertical

    bool arrowShown = false;
    Vec3 arrow;
    std::string title;

    std::vector<ZoneView> zones;
    std::vector<SlideView> slides;
    std::vector<PumpView> pumps;
    bool hasBoxArea = false;
    Vec3 boxArea;
    bool hasRegister = false;
    Vec3 registerPos;
    int registerNotes = 0;
    int registerQueue = 0;        // groups waiting to pay
    bool payerAtTill = false;     // a customer stands at the head of the payment queue
    bool registerServed = false;  // a hired cashier serves it
    bool hasServingZone = false;
    Vec3 servingZone;
    bool hasStand = false;
    Vec3 stand;
    int standNotes = 0;
    bool hasTrash = false;
    Vec3 trash;
    bool hasVipPump = false;
    bool vipReady = false;
    Vec3 vipPump;
    bool hasPool = false;
    Vec3 pool;
    std::vector<Vec3> looseNotes;  // notes lying on the ground

    // The park's walkable map, for finding a way around things.
    const NavWorld* map = nullptr;
};

// What a look found in the scene, kept for the next look while the scene's content stays the same
// (the built-in player keeps one for its scene).
class ViewCache {
public:
    ViewCache();
    ~ViewCache();
    ViewCache(ViewCache&&) noexcept;
    ViewCache& operator=(ViewCache&&) noexcept;
    struct Found;
    std::unique_ptr<Found> found;
};

PlayerView look(const Scene& scene);
// The same with the character already at hand (the object tagged "Player"; none: no view).
PlayerView look(const Scene& scene, SceneObject* playerObj);
PlayerView look(const Scene& scene, SceneObject* playerObj, ViewCache& cache);

}  // namespace fp
