/*
 * Plays the time the player was away, then reports it and collects what it earned. `frame()` moves
 * through the stages: while the session has an unfinished catch-up it plays one slice per call,
 * and afterwards it either collects at once, when the tally is empty, or puts up the panel. It
 * keeps returning true, which holds back the engine's own step, until the session has no catch-up
 * left; `press()` asks for that by collecting. The bar and the panel are scene objects held by
 * handles, and an empty handle means that one is not up.
 */
#include "app/window/welcome_back.h"

#include <algorithm>
#include <cmath>

#include "money/CashRegister.h"
#include "money/MoneyMover.h"
#include "platform/engine.h"
#include "platform/numbers.h"
#include "platform/store_hold.h"
#include "platform/visuals.h"

namespace fp {

namespace {

// Wall time a catch-up may take before its progress bar shows, and the slice of it played per
// drawn frame (the rest of the frame draws the park as it plays on).
constexpr auto kQuietFor = std::chrono::milliseconds(500);
constexpr auto kSlice = std::chrono::milliseconds(28);
// Where drawing the park takes long (a phone's browser, a software renderer) a slice grows to
// three times the rest of the frame, so that most of the time still goes to the catch-up, up to
// this much.
constexpr auto kLongestSlice = std::chrono::milliseconds(150);
// The built-in player's demo reads the panel this long before it presses the button.
constexpr int kDemoPanelFrames = 120;
// The most notes that fly to the counter when the button takes them.
constexpr size_t kHaulNotes = 32;

const Color kPanel{0.08f, 0.22f, 0.45f, 0.92f};
const Color kGold{1.0f, 0.83f, 0.24f, 1};
const Color kGreen{0.2f, 0.66f, 0.32f, 0.95f};

SceneObject& node(Scene& scene, const char* name, SceneObject* parent, Vec3 at = {}) {
    SceneObject& o = scene.create(name, parent);
    o.setLocalPosition(at);
    return o;
}

Label& label(Scene& scene, const char* name, SceneObject* parent, Vec3 at, const std::string& text, float size, Color color) {
    Label& l = node(scene, name, parent, at).add<Label>();
    l.text = text;
    l.fontSize = size;
    l.color = color;
    return l;
}

Image& image(Scene& scene, const char* name, SceneObject* parent, Vec3 at, const char* sprite, Color color,
             Vec3 scale = {1, 1, 1}) {
    SceneObject& o = node(scene, name, parent, at);
    o.setLocalScale(scale);
    Image& i = o.add<Image>();
    i.sprite = sprite;
    i.color = color;
    return i;
}

SceneObject& canvas(Scene& scene, const char* name, Vec2 anchor) {
    SceneObject& root = scene.create(name);
    Canvas& c = root.add<Canvas>();
    c.screen = true;
    c.anchor = anchor;
    return root;
}

}  // namespace

namespace welcome {
// Rounds to whole seconds, then drops the part minute, and says at least one minute: 20 s gives 1
// 分钟, 3725 s is 62 minutes and gives 1 小时 2 分钟, and 7200 s gives 2 小时 with no minutes part.
std::string awayText(double seconds) {
    const long long minutes = std::max(1LL, std::llround(seconds) / 60);
    if (minutes < 60) return formatInt(static_cast<int>(minutes)) + " 分钟";
    const std::string hours = formatInt(static_cast<int>(minutes / 60)) + " 小时";
    return minutes % 60 ? hours + " " + formatInt(static_cast<int>(minutes % 60)) + " 分钟" : hours;
}
}  // namespace welcome

WelcomeBack::WelcomeBack(Engine& engine, HoldingStore& held, const Options& options)
    : engine_(engine), session_(engine, &held, options, true) {}

WelcomeBack::~WelcomeBack() = default;

bool WelcomeBack::frame(bool pressForPlayer) {
    // Runs on every call, before the catch-up is looked up, even when there is none to play.
    session_.afterFrame();
    away::CatchUp* c = session_.catchUp();
    if (!c) return false;
    if (!c->done()) {
        const auto now = std::chrono::steady_clock::now();
        auto slice = kSlice;
        // The first slice has no earlier one to measure from: `sliceEnded_` is still at the
        // clock's epoch, and the gap from there would ask for the longest slice. Later, a gap of
        // 20 ms gives a 60 ms slice, 5 ms gives the minimum of 28 and 60 ms the cap of 150.
        if (!playing_) started_ = now, playing_ = true;
        else
            slice =
                std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(now - sliceEnded_) * 3, kSlice, kLongestSlice);
        c->play(slice);
        // Read after playing, so that the next call measures only the time spent outside the
        // catch-up; counting the slice itself would drive the slices up to the cap.
        sliceEnded_ = std::chrono::steady_clock::now();
        if (std::chrono::steady_clock::now() - started_ >= kQuietFor || bar_) showProgress(c->done() ? 1.0 : c->progress());
        // True even when this slice finished the catch-up: the bar, if up, is left at 100% and the
        // next call goes on to the tally.
        return true;
    }
    if (bar_) {
        bar_->scene().destroy(*bar_);
        bar_ = Handle<SceneObject>();
    }
    const away::Tally tally = c->tally();
    if (!tally.anything()) {
        // Nothing to welcome the player back to: the catch-up's writes go out, and play goes on.
        engine_.log().info("time away: " + formatInt(static_cast<int>(tally.seconds)) + " s, the park did nothing");
        session_.collect();
        // False, so the engine steps the game in this same frame.
        return false;
    }
    if (!panel_) {
        const long long ms =
            playing_ ? std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count()
                     : 0;
        engine_.log().info("time away: " + formatInt(static_cast<int>(tally.seconds)) + " s, " + std::to_string(tally.coins) +
                           " coins, " + std::to_string(tally.groups) + " groups, " + std::to_string(tally.rings) +
                           " rings; caught up in " + std::to_string(ms) + " ms, the welcome-back panel shows");
        showPanel(tally);
    }
    // The frames are counted only while `pressForPlayer` is set, so the press comes on the 121st
    // such call.
    if (pressForPlayer && ++panelFrames_ > kDemoPanelFrames) press();
    return true;
}

// Builds the bar on the first call and only updates it on later ones. Without a scene it does
// nothing, and the next slice tries again.
void WelcomeBack::showProgress(double share) {
    Scene* scene = engine_.scene();
    if (!scene) return;
    if (!bar_) {
        engine_.log().info("time away: the catch-up takes a while, its progress bar shows");
        SceneObject& root = canvas(*scene, "AwayProgress", {0.5f, 0.5f});
        SceneObject& panel = image(*scene, "Panel", &root, {}, "panel", kPanel).object();
        label(*scene, "Title", &panel, {0, 42, 0}, "离开期间，乐园照常营业…", 38, Color::white());
        label(*scene, "Share", &panel, {0, -78, 0}, "0%", 28, kGold);
        image(*scene, "Track", &root, {0, -22, 0}, "bar", {0.03f, 0.06f, 0.14f, 0.9f}, {4.1f, 0.34f, 1});
        fill_ = &image(*scene, "Fill", &root, {0, -22, 0}, "bar", kGold, {3.96f, 0.22f, 1});
        bar_ = &root;
    }
    const float fill = static_cast<float>(std::clamp(share, 0.0, 1.0));
    // The drawn fill is kept at 1% or more, while the text below shows the true share and may say
    // 0%.
    if (Image* f = fill_.get()) f->fillAmount = std::max(fill, 0.01f);
    // The path follows the names given to the objects above; renaming either would leave the text
    // at 0%.
    if (SceneObject* s = bar_->findChild("Panel/Share"))
        if (Label* l = s->get<Label>()) l->text = formatInt(static_cast<int>(fill * 100)) + "%";
}

void WelcomeBack::showPanel(const away::Tally& t) {
    Scene* scene = engine_.scene();
    if (!scene) return;
    SceneObject& root = canvas(*scene, "WelcomeBack", {0.5f, 0.52f});
    SceneObject& panel = image(*scene, "Panel", &root, {0, 40, 0}, "panel", kPanel).object();
    // Capped before the cast, since a count above 2147483647 does not fit the int that `formatInt`
    // is given here.
    auto count = [](long long n) { return formatInt(static_cast<int>(std::min<long long>(n, 2000000000))); };
    label(*scene, "Title", &panel, {0, 190, 0}, "欢迎回来!", 60, kGold);
    label(*scene, "Away", &panel, {0, 112, 0}, "你离开了 " + welcome::awayText(t.seconds), 34, Color::white());
    label(*scene, "Coins", &panel, {0, 48, 0}, "乐园赚了 " + count(t.coins) + " 金币", 40, kGold);
    label(*scene, "Groups", &panel, {0, -14, 0}, "接待了 " + count(t.groups) + " 组客人", 32, Color::white());
    label(*scene, "Rings", &panel, {0, -66, 0}, "充好了 " + count(t.rings) + " 个泳圈", 32, Color::white());
    SceneObject& button = node(*scene, "Collect", &root, {0, -150, 0});
    Button& b = button.add<Button>();
    b.action = "collect";
    b.size = {0.3f, 0.085f};
    // The button and the built-in player's demo both end in `press()`. The callback holds `this`,
    // so this object must outlive the panel.
    b.onPress = [this] { press(); };
    Image& face = button.add<Image>();  // the button's own colour
    face.sprite = "button";
    face.color = kGreen;
    label(*scene, "Label", &button, {}, "收下", 44, Color::white());
    panel_ = &root;
    panelSince_ = scene->time();
}

void WelcomeBack::press() {
    if (!panel_) return;
    SceneObject& root = *panel_;
    // Emptied first, so that a second press returns at the top and cannot collect twice; `root`
    // still refers to the panel for its removal below.
    panel_ = Handle<SceneObject>();
    // The notes at the register fly to the counter: a sample spread over the pile.
    haul_.clear();
    if (Scene* scene = engine_.scene()) {
        std::vector<Vec3> at;
        for (CashRegister* r : scene->findAll<CashRegister>())
            for (const Handle<MoneyMover>& m : r->moneys)
                if (const MoneyMover* mover = m.get()) at.push_back(mover->object().position());
        const size_t n = std::min(at.size(), kHaulNotes);
        // Even steps through the whole list: of 100 notes, 32 are taken, at indices 0, 3, 6, 9, 12
        // and so on up to 96. With 32 or fewer each is taken once, and with none the loop does not
        // run, so nothing is divided by zero.
        for (size_t k = 0; k < n; ++k) haul_.push_back(at[k * at.size() / n]);
    }
    // Comes after the sampling, so the positions in `haul_` are already copied whatever collecting
    // does to the notes.
    session_.collect();
    root.scene().destroy(root);
}

void WelcomeBack::quitting() {
    // Covers a catch-up still being played, a panel not yet answered, and a session that is
    // holding without a catch-up.
    if (session_.catchUp() || session_.holding()) session_.abandon();
}

}  // namespace fp
