#pragma once
// The names a figure answers to: the animation values the game sets on a figure's Animator and
// the window reads to pose it, and the parts of a figure's prefab that the pose moves. The game,
// the built-in player and the window spell them through these.
//
// A figure's own object carries the Animator; its limbs are children named ArmL, ArmR, LegL and
// LegR, hanging along -y from their pivot (the shoulder or the hip), and its trunk a child named
// Body.
#include <string_view>

namespace fp {

// The animation values set on a figure's Animator.
namespace FigureValue {
inline constexpr std::string_view kSpeed = "Speed";                // float: walking speed, 0 standing
inline constexpr std::string_view kRunning = "isRunning";          // bool: walks at least at speed 1
inline constexpr std::string_view kJump = "isJump";                // trigger: a hop
inline constexpr std::string_view kVictory = "isVictory";          // bool or trigger: the win dance
inline constexpr std::string_view kVictoryShort = "Victory";       // (the same, as the character's ending sets it)
inline constexpr std::string_view kStartPumping = "StartPumping";  // trigger: pumping by hand begins
inline constexpr std::string_view kFinishedPumping = "FinishedPumping";
inline constexpr std::string_view kIdle = "isIdle";                    // trigger: back to standing (ends pumping)
inline constexpr std::string_view kBuyingIceCream = "buyingIceCream";  // trigger or bool: reaching over the counter
}  // namespace FigureValue

// The parts of a figure the pose moves, and what it sits in.
namespace FigurePart {
inline constexpr std::string_view kArmL = "ArmL", kArmR = "ArmR", kLegL = "LegL", kLegR = "LegR";
inline constexpr std::string_view kBody = "Body";
inline constexpr std::string_view kHead = "Head";
inline constexpr std::string_view kRing = "Ring";
inline constexpr std::string_view kAnchor = "Anchor";  // where a figure's carried stack sits (on its back)
}  // namespace FigurePart

}  // namespace fp
