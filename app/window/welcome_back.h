#pragma once
// The time away on the screen: while the park catches up, a progress bar ("离开期间…", past half a
// second); then the welcome-back panel saying how long the player was away and what the park did,
// with one button that collects the coins (they fly to the counter) and saves them at once. The
// park stands still under the panel; no panel when the park did nothing.
//
// Both are screen canvases added to the running scene, so the HUD's layout and drawing place them
// and draw them in the game's style, and the panel's button is pressed like any other.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/away.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace fp {

class Engine;
class HoldingStore;
class SceneObject;
class Image;
struct Options;

namespace welcome {
// "2 小时 5 分钟", "45 分钟": how long the player was away.
std::string awayText(double seconds);
}  // namespace welcome

class WelcomeBack {
public:
    // Before the first scene loads (it reads the moment last played and may hold the store).
    WelcomeBack(Engine& engine, HoldingStore& held, const Options& options);
    ~WelcomeBack();

    // Takes the frame instead of the game's own step while there is a catch-up to play (a slice of
    // it) or a panel to answer (the park stands still): true when it did, and the engine must not
    // step. `pressForPlayer`: the built-in player's demo presses the button after a moment.
    bool frame(bool pressForPlayer);
    // Quitting: a catch-up not collected leaves the progress file as it was.
    void quitting();

    bool panelShown() const { return static_cast<bool>(panel_); }
    // Where the notes lay that the button has just taken from the register (a sample of them, for
    // the flight to the counter); empty on any other frame.
    std::vector<Vec3> takeHaul() { return std::move(haul_); }

private:
    void showProgress(double share);
    void showPanel(const away::Tally& tally);
    void press();

    Engine& engine_;
    AwaySession session_;
    std::chrono::steady_clock::time_point started_{}, sliceEnded_{};
    bool playing_ = false;
    Handle<SceneObject> bar_, panel_;
    Handle<Image> fill_;
    double panelSince_ = -1;
    int panelFrames_ = 0;
    std::vector<Vec3> haul_;
};

}  // namespace fp
