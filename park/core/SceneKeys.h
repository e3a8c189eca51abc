#pragma once
// The catalogue of what the game finds in a scene without a designer field pointing at it: the
// tags it reads, the object pool's template indexes and the children it finds by their place
// under a known object. All game code, the scene checks and the window spell them through these.
//
// A tag says what an object is to whoever touches it; scene files set them, and a few the game
// sets itself. A child found by place is found by its index: the name beside each is the one the
// shipped prefabs give it, for a reader (the game does not look names up).
#include <string_view>

namespace fp {

namespace Tag {
// ---- who is touching ----
inline constexpr std::string_view Player = "Player";      // the character: a scene holds one
inline constexpr std::string_view Consumer = "Consumer";  // a customer figure (gates count them)
// ---- what lies on the ground ----
inline constexpr std::string_view Money = "Money";            // a note the character collects (set by the note itself)
inline constexpr std::string_view Money2 = "Money2";          // a note that pays into the character's balance at once
inline constexpr std::string_view PlayerPool = "PlayerPool";  // the pool the character rides
// ---- zones the character stands in (player/PlayerZone.h) ----
inline constexpr std::string_view InputArea = "InputArea";            // a pump's input, on or under the pump
inline constexpr std::string_view OutputArea = "OutputArea";          // a pump's output, a child of the pump
inline constexpr std::string_view BoxArea = "BoxArea";                // where boxes are taken
inline constexpr std::string_view Purchase = "Purchase";              // a purchase zone
inline constexpr std::string_view Task = "Task";                      // a slide's demand zone
inline constexpr std::string_view Stand = "Stand";                    // the ice-cream stand
inline constexpr std::string_view CashRegister = "CashRegister";      // the register
inline constexpr std::string_view InputFloatRing = "InputFloatRing";  // a slide's ring input, two levels under it
inline constexpr std::string_view Trash = "Trash";
inline constexpr std::string_view VipPumpArea = "VipPumpArea";
// ---- places ----
inline constexpr std::string_view ExitLocation = "ExitLocation";  // where customers leave the park
}  // namespace Tag

// The object pool's templates by index (core/ObjectPool.h).
namespace Pool {
inline constexpr int Customer = 0;
inline constexpr int RingEffect = 1;
inline constexpr int LandingEffect = 2;
inline constexpr int ThrownNote = 3;
inline constexpr int PurchaseNote = 5;
inline constexpr int SoldEffect = 6;
inline constexpr int IceCreamCustomer = 7;
inline constexpr int RegisterNote = 8;  // the register's and the stand's notes
inline constexpr int Box = 9;
inline constexpr int VipCustomer = 10;
}  // namespace Pool

// Children found by their place under a known object.
namespace Child {
inline constexpr int RegistryEntrance = 0;        // the registry's "StandCustomers": where stand customers come in
inline constexpr int StandFace = 2;               // the stand's "Face": what its customers turn to
inline constexpr int SlidePart = 2;               // a slide's "Chute": its first child takes the upgrade's tint
inline constexpr int TintedPart = 0;              //   (the "Tube")
inline constexpr int BoxLid = 0;                  // a box's "Model", which holds the flaps
inline constexpr int BoxFlapA = 1, BoxFlapB = 2;  // under the lid: "FlapA", "FlapB"
inline constexpr int Body = 0;                    // a figure's or the character's first child: its "Body"
inline constexpr int ArrowBase = 0;               // the tutorial arrow's "Base", which bobs
inline constexpr int GroupLeader = 0;             // a group's first figure (the VIP of a VIP group)
inline constexpr int SlideTower = 0;              // a slide's "Tower", where a VIP group waits
}  // namespace Child

}  // namespace fp
