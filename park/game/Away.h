#pragma once
// The park plays on while the player is away. At start the time since the game was last played
// (saved as "LastPlayed") is played by the game's own rules on the level as it loads: the
// character stands at its start point with the joystick released, so only what was bought works
// (without a cashier nobody pays the register). The player then collects the notes the park left
// at the register.
//
// Without the player a park settles: a VIP group holds its slide until somebody pumps its float,
// so one slide after another stops, and once no group pays and no pump makes a ring for a while
// nothing the park can do alone will change that. The catch-up plays frame by frame until the time
// away is over or the park has settled (the rest of the time away adds nothing); a park still busy
// after the leading stretch has the rest carried over at the pace of that stretch's second half.
// All of it is set by the time away and the park alone, so the same seed and time away give the
// same park.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace fp {

class Engine;

namespace away {

// Less than this is no time away.
inline constexpr double kLeastSeconds = 60;
// How an absence is cut short: the most of it played frame by frame, and how long a park must
// stay quiet (nobody paid, no ring made) to count as settled (0: never). Every bought-out level
// tried settles within 45 minutes, most within half an hour.
struct Shortcut {
    double leadSeconds = 3600;
    double settledSeconds = 150;
    // Every frame of the time away, for comparing against.
    static Shortcut none() { return {1e18, 0}; }
};
inline constexpr double kFrame = 1.0 / 60.0;

// Seconds of time away to play: now − the moment last played, capped at `cap`; 0 without a
// moment, when the clock went back, below a minute, or with a cap of 0.
double timeAway(std::optional<int64_t> lastPlayed, int64_t now, double cap);

// The cap the level's registry sets (GameManager.maxAwaySeconds), 0 when the scene has none.
double capOf(Engine& engine);

// What the park did while the player was away.
struct Tally {
    double seconds = 0;    // time away played
    long long coins = 0;   // the worth of the notes the park added to the register
    long long groups = 0;  // groups that paid
    long long rings = 0;   // rings the pumps made
    bool anything() const { return coins > 0 || groups > 0 || rings > 0; }
};

// The catch-up of one absence on the running level. Construct it once the level scene has started;
// play() it in slices (the window draws a progress bar between them) until done().
class CatchUp {
public:
    CatchUp(Engine& engine, double seconds, Shortcut shortcut = {});

    // Plays frames until `budget` of wall time is spent or the catch-up is done; true once done.
    bool play(std::chrono::steady_clock::duration budget = std::chrono::steady_clock::duration::max());
    bool done() const { return frame_ >= frames_ || settledAt_; }
    // The share played, 0 to 1.
    double progress() const;
    // Played and carried over (final once done()).
    Tally tally() const;
    // When the park settled, in seconds into the time away (none while it is busy).
    std::optional<double> settledAt() const { return settledAt_; }

    // The welcome-back panel's button, once done(): the coins to the player's balance (saved), the
    // notes off the register, the play time as it was before the catch-up, the moment of play now,
    // and the report of the time away sent. Returns what was collected.
    Tally collect();

private:
    struct Counts {
        long long coins = 0, groups = 0, rings = 0;
    };
    Counts count(bool coins = true) const;
    void step();

    Engine& engine_;
    double seconds_;
    uint64_t frames_ = 0;   // frames played one by one
    uint64_t halfway_ = 0;  // where the pace is measured from
    uint64_t frame_ = 0;
    uint64_t lastChange_ = 0;  // the last frame in which somebody paid or a ring was made
    uint64_t settleFrames_ = 0;
    std::optional<double> settledAt_;
    double carried_ = 0;  // seconds carried over at the measured pace
    Counts start_, atHalf_, now_;
    float playTime_ = 0;  // the registry's play time before the catch-up
    bool collected_ = false;
};

// The properties of the time-away report.
std::map<std::string, std::string> reportProperties(const Tally& tally);

}  // namespace away
}  // namespace fp
