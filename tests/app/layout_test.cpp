// The screen's layout without a window: text set in lines, and the shipped levels' HUD, panels
// and labels on the screens players use, upright and wide, checked for what a player would see
// as broken (outside the screen, under the HUD, text out of its panel, labels over each other).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/shell/services.h"
#include "app/window/level_end.h"
#include "app/window/view/layout.h"
#include "autoplay/AutoPlayer.h"
#include "core/registration.h"
#include "customers/Mission.h"
#include "customers/SlideController.h"
#include "guidance/IdleGuide.h"
#include "guidance/Pointer.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/visuals.h"
#include "purchases/BuyLevel.h"
#include "levels/LevelSignboard.h"
#include "purchases/LevelUp.h"
#include "purchases/Purchase.h"
#include "support/frames.h"

namespace fp {
namespace {

using ui::Item;

using test::kFrame;

TEST(LayoutText, LinesBreakWhereTheyMustAndTheirEndsCarryNoSpaces) {
    const ui::Metrics m = ui::Metrics::fixed();
    struct Case {
        const char* text;
        float maxWidth;  // in ems of 10 pixels
        std::vector<std::u32string> lines;
    };
    const std::vector<Case> cases = {
        {"捡钱       ", 20, {U"捡钱"}},
        {"  提供泳圈 ", 20, {U"提供泳圈"}},
        {"你可以解锁下一关", 5, {U"你可以解锁", U"下一关"}},
        {"关卡\n3", 20, {U"关卡", U"3"}},
        {"You have a special visitor", 8, {U"You have a", U"special", U"visitor"}},
        {"LV 1", 20, {U"LV 1"}},
        {"abcdefghijkl", 4, {U"abcdefg", U"hijkl"}},  // a word wider than the line breaks inside it
        {"   ", 20, {}},
        {"", 20, {}},
    };
    for (const Case& c : cases) {
        const ui::TextBlock t = ui::setText(c.text, 10, c.maxWidth * 10, m);
        EXPECT_EQ(t.lines, c.lines) << c.text;
        for (float w : t.widths) EXPECT_LE(w, c.maxWidth * 10 + 0.01f) << c.text;
        if (!c.lines.empty()) {
            EXPECT_GT(t.height, 10.0f * static_cast<float>(c.lines.size()) - 0.1f) << c.text;
        }
    }
    // Trailing spaces take no width: the title panel fits the letters.
    EXPECT_FLOAT_EQ(ui::setText("捡钱       ", 10, 1000, m).width, 20);
}

// A level of the shipped game, loaded as a fresh player finds it.
struct Level {
    std::unique_ptr<Store> store = makeMemoryStore();
    MemoryAnalytics analytics;
    Log log;
    Engine engine{EngineServices{store.get(), &analytics, &log, nullptr}, FP_ASSETS_DIR};
    explicit Level(int number) {
        registerGameComponents();
        installSceneLoader(engine);
        engine.loadSceneList();
        store->setInt("PlayerLevel", number);
        engine.loadSceneNow(0);
        run(1);
    }
    void run(double seconds) { test::run(engine, seconds); }
    Scene& scene() { return *engine.scene(); }
};

struct ScreenCase {
    int width, height;
    ui::Insets safe;
};
const std::vector<ScreenCase> kScreens = {
    {1280, 720, {}},
    {1920, 1080, {}},
    {640, 360, {}},
    {720, 1280, {}},
    {2560, 1080, {}},
    {1536, 2048, {}},
    // A phone held upright, with its notch and home bar.
    {1170, 2532, {0, 0, 141, 102}},
    // The same phone's browser held either way (CSS pixels).
    {390, 844, {0, 0, 47, 34}},
    {844, 390, {47, 47, 0, 21}},
};

float unitOf(const ScreenCase& c) {
    ui::Screen screen;
    screen.width = c.width;
    screen.height = c.height;
    return screen.unit();
}

std::string nameOf(const ScreenCase& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

ui::Layout layoutOf(Scene& scene, const ScreenCase& c) {
    ui::Screen screen;
    screen.width = c.width;
    screen.height = c.height;
    screen.safe = c.safe;
    const ui::View view = ui::sceneView(scene, c.width, c.height, nullptr, 0);
    return ui::layoutScene(scene, view, screen, ui::Metrics::fixed());
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "  " + l + "\n";
    return out;
}

const Item* findText(const ui::Layout& l, const std::vector<Item>& items, std::u32string_view first) {
    (void)l;
    for (const Item& i : items)
        if (!i.text.empty() && i.text.lines.front() == first) return &i;
    return nullptr;
}

TEST(LayoutLevels, EveryLevelsScreenHoldsTogetherOnEveryScreenShape) {
    for (int number = 1; number <= 6; ++number) {
        Level level(number);
        // At the start, and after the first steps of play have changed the title and the zones.
        for (double at : {0.0, 4.0}) {
            level.run(at);
            for (const ScreenCase& c : kScreens) {
                const ui::Layout l = layoutOf(level.scene(), c);
                const std::string where = "level " + std::to_string(number) + " at " + std::to_string(at) + " s on " + nameOf(c);
                EXPECT_EQ(joined(ui::layoutProblems(l)), "") << where;
                // The sound button is there, whole, on every screen.
                int buttons = 0;
                for (const Item& i : l.hud) buttons += i.kind == Item::Kind::Button;
                EXPECT_EQ(buttons, 1) << where;
            }
        }
    }
}

TEST(LayoutLevels, TheFirstTitleSitsOnAPanelFittedToItFromTheFirstFrame) {
    Level level(1);
    for (const ScreenCase& c : kScreens) {
        const ui::Layout l = layoutOf(level.scene(), c);
        const Item* title = findText(l, l.hud, U"捡钱");
        ASSERT_NE(title, nullptr) << nameOf(c);
        ASSERT_GE(title->container, 0) << nameOf(c);
        const Item& panel = l.hud[static_cast<size_t>(title->container)];
        EXPECT_EQ(panel.kind, Item::Kind::Panel);
        // Fitted: a padding round the letters, not a fixed square.
        EXPECT_LT(panel.rect.width(), title->rect.width() * 2.2f) << nameOf(c);
        EXPECT_GT(panel.rect.width(), title->rect.width()) << nameOf(c);
        // The arrow points at the start money, on the screen.
        ASSERT_EQ(l.guide.size(), 1u) << nameOf(c);
        EXPECT_EQ(l.guide[0].kind, Item::Kind::TargetArrow) << nameOf(c);
    }
}

// The coin counter reads apart from the park under it: its coin and its number on one plate.
TEST(LayoutLevels, TheCoinCounterSitsOnAPlate) {
    Level level(1);
    for (const ScreenCase& c : kScreens) {
        const ui::Layout l = layoutOf(level.scene(), c);
        const Item* coin = nullptr;
        for (const Item& i : l.hud)
            if (i.kind == Item::Kind::Coin) coin = &i;
        ASSERT_NE(coin, nullptr) << nameOf(c);
        const Item* plate = nullptr;
        const Item* amount = nullptr;
        for (const Item& i : l.hud) {
            if (i.group != coin->group) continue;
            if (i.kind == Item::Kind::Panel) plate = &i;
            if (i.kind == Item::Kind::Text) amount = &i;
        }
        ASSERT_TRUE(plate && amount) << nameOf(c);
        EXPECT_TRUE(coin->rect.inside(plate->rect)) << nameOf(c);
        EXPECT_EQ(amount->container, static_cast<int>(plate - l.hud.data())) << nameOf(c);
    }
}

// Level 2 opens with its stack upgrade zone closed: the hint about it is not drawn over bare sand.
TEST(LayoutLevels, TheHintOfAClosedZoneIsNotDrawn) {
    Level level(2);
    for (const ScreenCase& c : kScreens) {
        const ui::Layout l = layoutOf(level.scene(), c);
        EXPECT_EQ(findText(l, l.world, U"背更多"), nullptr) << nameOf(c);
    }
}

// A slide's demand is a bubble of rows over the slide, a ring in its kind's colour and the count
// beside it; a met row shows a tick, not a count of 0.
TEST(LayoutLevels, ADemandBubbleShowsItsRowsAndATickForAMetRow) {
    Level level(1);
    AutoPlayer bot;
    SlideController* held = nullptr;
    for (int frame = 0; frame < 120 * 60 && !held; ++frame) {
        bot.step(level.scene(), level.engine.input(), kFrame);
        level.engine.step(kFrame);
        for (SlideController* sc : level.scene().findAll<SlideController>())
            if (sc->group.get() && sc->mission.get() && sc->mission->tasks.size() > 0 && sc->mission->tasks[0].total > 0)
                for (const Handle<SceneObject>& b : sc->bubbles)
                    if (b.get() && b->activeInHierarchy()) held = sc;
    }
    ASSERT_NE(held, nullptr) << "no group took a slide in two minutes";
    // Seen with the slide low on the screen, clear of the title, wherever the player went: the
    // player a little beyond the slide as the camera looks.
    SceneObject* player = level.scene().findByName("Player");
    ASSERT_NE(player, nullptr);
    Vec3 ahead = ui::sceneView(level.scene(), 1280, 720, nullptr, 0).rotation * Vec3::forward();
    ahead.y = 0;
    player->setPosition(held->object().position() + ahead * (6.0f / ahead.length()));
    const TaskList& tasks = held->mission->tasks;
    auto count = [&](Item::Kind kind) {
        const ui::Layout l = layoutOf(level.scene(), kScreens.front());
        EXPECT_EQ(joined(ui::layoutProblems(l)), "");
        int n = 0;
        for (const Item& i : l.world) n += i.kind == kind;
        return n;
    };
    EXPECT_EQ(count(Item::Kind::Bubble), 1);
    EXPECT_EQ(count(Item::Kind::RingIcon), static_cast<int>(tasks.size()));
    EXPECT_EQ(count(Item::Kind::Tick), 0);
    tasks[0].total = 0;
    EXPECT_EQ(count(Item::Kind::Tick), 1);
    EXPECT_EQ(count(Item::Kind::RingIcon), static_cast<int>(tasks.size()));
}

// The park's working area at the start of level 1 (the start money, the first slide, the first
// pump and the box area the tutorial points at) is in view upright and wide alike.
TEST(LayoutLevels, TheCameraFitsTheWorkingAreaUprightAndWide) {
    Level level(1);
    TutorialBase* tutorial = level.scene().findFirst<TutorialBase>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_GE(tutorial->pos.size(), 4u);
    for (const ScreenCase& c : kScreens) {
        const ui::View view = ui::sceneView(level.scene(), c.width, c.height, nullptr, 0);
        for (size_t k = 0; k < 4; ++k) {
            const Vec3 p = tutorial->pos[k]->position();
            const glm::vec4 clip = view.viewProj * glm::vec4(p.x, p.y, p.z, 1);
            ASSERT_GT(clip.w, 0) << nameOf(c) << " point " << k;
            EXPECT_LT(std::fabs(clip.x / clip.w), 0.95f) << nameOf(c) << " point " << k;
            EXPECT_LT(std::fabs(clip.y / clip.w), 0.95f) << nameOf(c) << " point " << k;
        }
    }
}

// At the start of the first level the far side of the park is in view: the final door stands
// whole on the screen, clear of the HUD, and the level's sign is drawn (a phone held upright
// gives up the sides, where both stand, until the character walks there; the later levels open
// with the door farther off).
TEST(LayoutLevels, TheSignAndTheDoorAreInViewAtTheStart) {
    for (int number = 1; number <= 1; ++number) {
        Level level(number);
        const LevelSignboard* sign = level.scene().findFirst<LevelSignboard>();
        BuyLevel* door = nullptr;  // its zone is hidden until the tutorial's end
        for (SceneObject* o : level.scene().objects())
            if (!door) door = o->get<BuyLevel>();
        ASSERT_TRUE(sign && sign->text.get() && door && door->leftGate.get() && door->rightGate.get()) << number;
        for (const ScreenCase& c : kScreens) {
            const std::string where = "level " + std::to_string(number) + " on " + nameOf(c);
            const ui::Layout l = layoutOf(level.scene(), c);
            bool drawn = false;
            for (const Item& i : l.world) drawn = drawn || i.object == &sign->text->object();
            if (c.width * 10 < c.height * 7) continue;
            EXPECT_TRUE(drawn) << where << ": the sign's label";
            // A screen that keeps the park's width shows every place the tutorial sends the
            // player to, clear of the side edges.
            const TutorialBase* tutorial = level.scene().findFirst<TutorialBase>();
            ASSERT_NE(tutorial, nullptr);
            const ui::View v = ui::sceneView(level.scene(), c.width, c.height, nullptr, 0);
            for (const Handle<SceneObject>& h : tutorial->pos) {
                const Vec3 p = h->position();
                const glm::vec4 clip = v.viewProj * glm::vec4(p.x, p.y, p.z, 1);
                ASSERT_GT(clip.w, 0) << where;
                EXPECT_LT(std::fabs(clip.x / clip.w), 0.92f) << where << ": " << h->name;
            }
            const ui::View view = ui::sceneView(level.scene(), c.width, c.height, nullptr, 0);
            // The gates from the ground to the top of the door's frame, and the sign's board.
            const SceneObject* board = sign->text->object().parent();
            ASSERT_NE(board, nullptr);
            for (const SceneObject* gate :
                 std::initializer_list<const SceneObject*>{door->leftGate.get(), door->rightGate.get(), board})
                for (const float up : {0.0f, 3.6f}) {
                    const Vec3 p = gate->position() + Vec3{0, gate == board ? 2.9f : up, 0};
                    const glm::vec4 clip = view.viewProj * glm::vec4(p.x, p.y, p.z, 1);
                    ASSERT_GT(clip.w, 0) << where;
                    const glm::vec2 at{(clip.x / clip.w * 0.5f + 0.5f) * c.width, (clip.y / clip.w * 0.5f + 0.5f) * c.height};
                    EXPECT_TRUE(l.screen.full().contains(at))
                        << where << ": " << gate->name << " at " << up << " m, " << at.x << ", " << at.y;
                    for (const ui::Group& g : l.groups)
                        EXPECT_FALSE(g.rect.contains(at)) << where << ": " << gate->name << " at " << up << " m under the HUD";
                }
        }
    }
}

// Upright, the park does not leave the lower part of the screen empty: the places the first
// level's tutorial sends the player to (from the start money to the door) span most of the height
// between the top HUD band and the bottom of the safe area, and sit about its middle.
TEST(LayoutLevels, AnUprightScreenGivesTheParkItsHeight) {
    Level level(1);
    TutorialBase* tutorial = level.scene().findFirst<TutorialBase>();
    ASSERT_NE(tutorial, nullptr);
    for (const ScreenCase& c : kScreens) {
        // Phones only: a tablet keeps the park's whole width, so the park takes half its height.
        if (c.width * 10 >= c.height * 7) continue;
        const ui::Layout l = layoutOf(level.scene(), c);
        const ui::View view = ui::sceneView(level.scene(), c.width, c.height, nullptr, 0);
        float top = static_cast<float>(c.height) - c.safe.top;
        for (const ui::Group& g : l.groups)
            if (g.rect.centre().y > c.height * 0.5f) top = std::min(top, g.rect.y0);
        const float bottom = c.safe.bottom, band = top - bottom;
        float low = 1e9f, high = -1e9f;
        for (const Handle<SceneObject>& h : tutorial->pos) {
            ASSERT_NE(h.get(), nullptr);
            const Vec3 p = h->position();
            const glm::vec4 clip = view.viewProj * glm::vec4(p.x, p.y, p.z, 1);
            ASSERT_GT(clip.w, 0) << nameOf(c) << " " << h->name;
            const float y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(c.height);
            low = std::min(low, y);
            high = std::max(high, y);
        }
        EXPECT_GE(high - low, 0.55f * band) << nameOf(c) << " from " << low << " to " << high << " of " << bottom << " to " << top;
        EXPECT_LT(std::fabs((high + low) * 0.5f - (top + bottom) * 0.5f), 0.1f * band)
            << nameOf(c) << " from " << low << " to " << high << " of " << bottom << " to " << top;
        EXPECT_GE(low, bottom) << nameOf(c);
        EXPECT_LE(high, top) << nameOf(c);
    }
}

// A price shows one coin, the overlay's: an upgrade tile's own money mark draws nothing beside it.
TEST(LayoutLevels, AnUpgradePriceShowsOneCoin) {
    for (int number = 1; number <= 6; ++number) {
        Level level(number);
        int marks = 0;
        for (SceneObject* zone : level.scene().objects()) {
            const LevelUpAction* up = zone->get<LevelUpAction>();
            const SceneObject* mark = up ? up->moneyImage.get() : nullptr;
            if (!mark) continue;
            ++marks;
            std::vector<const SceneObject*> stack{mark};
            while (!stack.empty()) {
                const SceneObject* o = stack.back();
                stack.pop_back();
                const Visual* v = o->get<Visual>();
                EXPECT_TRUE(!v || v->shape == Visual::Shape::None) << "level " << number << ": " << up->object().name;
                for (const SceneObject* c : o->children()) stack.push_back(c);
            }
        }
        EXPECT_GT(marks, 0) << "level " << number;
    }
}

// An upgrade tile says its price and, once a rung is bought, the rung on the same line: one label
// per tile, never an "LV" sign stacked over the price.
TEST(LayoutLevels, AnUpgradeTileHasOneLabelWithItsRungOnThePricesLine) {
    Level level(6);
    std::vector<LevelUpAction*> ups;
    for (LevelUpAction* up : level.scene().findAll<LevelUpAction>())
        if (up->levelText && up->purchase && up->purchase->priceText && up->object().activeInHierarchy()) ups.push_back(up);
    ASSERT_FALSE(ups.empty());
    auto lineOf = [&](const ui::Layout& l, const LevelUpAction* up) -> std::u32string {
        for (const Item& i : l.world) {
            EXPECT_NE(i.object, &up->levelText->object()) << up->object().name << ": a rung sign of its own";
            if (i.object == &up->purchase->priceText->object()) return i.text.lines.front();
        }
        return U"";
    };
    int seen = 0;
    for (const ScreenCase& c : kScreens) {
        const ui::Layout before = layoutOf(level.scene(), c);
        for (LevelUpAction* up : ups) {
            const std::u32string line = lineOf(before, up);
            if (line.empty()) continue;
            ++seen;
            EXPECT_EQ(line.find(U"LV"), std::u32string::npos) << up->object().name << " on " << nameOf(c);
        }
    }
    EXPECT_GT(seen, 0) << "no upgrade price was drawn";
    for (LevelUpAction* up : ups) up->LevelUp(1, true);
    seen = 0;
    for (const ScreenCase& c : kScreens) {
        const ui::Layout after = layoutOf(level.scene(), c);
        EXPECT_EQ(joined(ui::layoutProblems(after)), "") << nameOf(c);
        for (LevelUpAction* up : ups) {
            const std::u32string line = lineOf(after, up);
            if (line.empty() || !up->levelText->object().activeInHierarchy()) continue;
            ++seen;
            EXPECT_TRUE(line.ends_with(U"  LV1")) << up->object().name << " on " << nameOf(c);
        }
    }
    EXPECT_GT(seen, 0) << "no upgrade price was drawn after the first rung";
}

// Every price says what its tile sells with an icon beside it; across the levels' openings the
// slides, the pumps, the workers and the upgrades each have theirs.
TEST(LayoutLevels, EveryPriceCarriesTheIconOfWhatItSells) {
    std::set<Item::Icon> seen;
    for (int number = 1; number <= 6; ++number) {
        Level level(number);
        for (double at : {0.0, 4.0}) {
            level.run(at);
            for (const ScreenCase& c : {kScreens[0], kScreens[3]}) {
                const ui::Layout l = layoutOf(level.scene(), c);
                for (const Item& i : l.world) {
                    if (i.sprite != "price") continue;
                    EXPECT_NE(i.icon, Item::Icon::None) << "level " << number << ": " << i.object->name;
                    seen.insert(i.icon);
                }
            }
        }
    }
    for (Item::Icon icon : {Item::Icon::Slide, Item::Icon::Pump, Item::Icon::Worker, Item::Icon::Upgrade})
        EXPECT_TRUE(seen.count(icon)) << static_cast<int>(icon);
}

// Wherever the player walks, the door's price (the last and largest) never sits against the coin
// counter or the sound button: drawn a clear gap away, or not drawn.
TEST(LayoutLevels, WorldLabelsKeepAClearGapFromTheHud) {
    Level level(1);
    BuyLevel* door = nullptr;
    for (SceneObject* o : level.scene().objects())
        if (!door) door = o->get<BuyLevel>();
    ASSERT_NE(door, nullptr);
    for (SceneObject* o = &door->object(); o; o = o->parent()) o->setActive(true);
    const Purchase* zone = door->object().get<Purchase>();
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(zone->priceText.get(), nullptr);
    const SceneObject* price = &zone->priceText->object();
    SceneObject* player = level.scene().findByName("Player");
    ASSERT_NE(player, nullptr);
    const Vec3 start = player->position();
    for (const ScreenCase& c : {kScreens[0], kScreens[3]}) {
        int drawn = 0;
        float nearest = 1e9f;
        for (float dx = -24; dx <= 24; dx += 1.5f)
            for (float dz = -24; dz <= 24; dz += 1.5f) {
                player->setPosition(start + Vec3{dx, 0, dz});
                const ui::Layout l = layoutOf(level.scene(), c);
                EXPECT_EQ(joined(ui::layoutProblems(l)), "") << nameOf(c) << " at " << dx << ", " << dz;
                for (const Item& i : l.world) {
                    if (i.object != price) continue;
                    ++drawn;
                    for (const ui::Group& g : l.groups) {
                        const float gapX = std::max(g.rect.x0 - i.rect.x1, i.rect.x0 - g.rect.x1);
                        const float gapY = std::max(g.rect.y0 - i.rect.y1, i.rect.y0 - g.rect.y1);
                        nearest = std::min(nearest, std::max(gapX, gapY));
                    }
                }
            }
        EXPECT_GT(drawn, 20) << nameOf(c);
        EXPECT_GE(nearest, ui::kHudGap * unitOf(c) - 0.5f) << nameOf(c);
    }
    player->setPosition(start);
}

TEST(LayoutLevels, AnArrowWhoseTargetIsOffScreenWaitsAtTheEdgePointingAtIt) {
    Level level(1);
    TutorialBase* tutorial = level.scene().findFirst<TutorialBase>();
    ASSERT_NE(tutorial, nullptr);
    SceneObject* arrow = tutorial->arrow.get();
    ASSERT_NE(arrow, nullptr);
    SceneObject* player = level.scene().findByName("Player");
    ASSERT_NE(player, nullptr);
    // Far to each side of the player on the ground: the marker sits on that side of the screen.
    const Quat rot = ui::sceneView(level.scene(), 1280, 720, nullptr, 0).rotation;
    const Vec3 right = rot * Vec3::right();
    Vec3 ahead = rot * Vec3::forward();
    ahead.y = 0;
    ahead = ahead * (1.0f / ahead.length());
    struct Side {
        Vec3 step;
        float dx, dy;
    };
    for (const Side& side :
         {Side{right * 80.0f, 1, 0}, Side{right * -80.0f, -1, 0}, Side{ahead * 120.0f, 0, 1}, Side{ahead * -60.0f, 0, -1}}) {
        arrow->setPosition(player->position() + side.step);
        for (const ScreenCase& c : kScreens) {
            const ui::Layout l = layoutOf(level.scene(), c);
            ASSERT_EQ(l.guide.size(), 1u) << nameOf(c);
            const Item& mark = l.guide[0];
            EXPECT_EQ(mark.kind, Item::Kind::EdgeArrow) << nameOf(c);
            const glm::vec2 mid{c.width * 0.5f, c.height * 0.5f};
            const glm::vec2 at = mark.rect.centre() - mid;
            if (side.dx != 0) {
                EXPECT_GT(at.x * side.dx, c.width * 0.3f) << nameOf(c);
                EXPECT_GT(mark.direction.x * side.dx, 0.7f) << nameOf(c);
            }
            if (side.dy != 0) {
                EXPECT_GT(at.y * side.dy, c.height * 0.15f) << nameOf(c);
                EXPECT_GT(mark.direction.y * side.dy, 0.7f) << nameOf(c);
            }
            EXPECT_EQ(joined(ui::layoutProblems(l)), "") << nameOf(c);
        }
    }
}

// Once the tutorial is quiet, the idle guide's arrow is drawn like the tutorial's: over its
// target on the screen, at the edge when the target is off it; never two arrows at once.
TEST(LayoutLevels, TheIdleGuidesArrowIsDrawnInPlaceOfTheQuietTutorials) {
    Level level(1);
    TutorialBase* tutorial = level.scene().findFirst<TutorialBase>();
    IdleGuide* guide = level.scene().findFirst<IdleGuide>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(guide, nullptr);
    SceneObject* player = level.scene().findByName("Player");
    ASSERT_NE(player, nullptr);
    tutorial->arrow->setActive(false);
    SceneObject* hint = guide->arrow.get();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeSelf()) << "hidden until the player has stood idle";
    const Vec3 right = ui::sceneView(level.scene(), 1280, 720, nullptr, 0).rotation * Vec3::right();
    struct Case {
        float along;  // metres to the player's right
        Item::Kind kind;
    };
    for (const Case& k : {Case{3.0f, Item::Kind::TargetArrow}, Case{90.0f, Item::Kind::EdgeArrow}}) {
        hint->setActive(true);
        hint->setPosition(player->position() + right * k.along + Vec3{0, 3.5f, 0});
        for (const ScreenCase& c : kScreens) {
            const ui::Layout l = layoutOf(level.scene(), c);
            ASSERT_EQ(l.guide.size(), 1u) << nameOf(c);
            EXPECT_EQ(l.guide[0].kind, k.kind) << nameOf(c) << " at " << k.along;
            EXPECT_EQ(l.guide[0].object, hint) << nameOf(c);
            EXPECT_EQ(joined(ui::layoutProblems(l)), "") << nameOf(c);
        }
    }
}

// Standing on a zone's tile, under the arrow: the price over the character fades and the
// arrow's head waits above its head, on every screen.
TEST(LayoutLevels, NothingOverTheWorldHidesTheCharacter) {
    Level level(6);
    SceneObject* player = level.scene().findByName("Player");
    ASSERT_NE(player, nullptr);
    Purchase* zone = nullptr;
    for (Purchase* p : level.scene().findAll<Purchase>())
        if (p->object().activeInHierarchy() && p->priceText && !p->isFinish) zone = p;
    ASSERT_NE(zone, nullptr);
    player->setPosition(zone->object().position());
    TutorialBase* tutorial = level.scene().findFirst<TutorialBase>();
    ASSERT_NE(tutorial, nullptr);
    tutorial->arrow->setActive(true);
    tutorial->arrow->setPosition(zone->object().position() + Vec3{0, 3.5f, 0});
    for (const ScreenCase& c : kScreens) {
        const ui::Layout l = layoutOf(level.scene(), c);
        ASSERT_GT(l.player.height(), 0) << nameOf(c);
        const Item* price = nullptr;
        for (const Item& i : l.world)
            if (i.object == &zone->priceText->object()) price = &i;
        ASSERT_NE(price, nullptr) << nameOf(c);
        EXPECT_TRUE(price->rect.overlaps(l.player)) << nameOf(c) << ": the case is a price over the character";
        EXPECT_LE(price->color.a, ui::kOverPlayerAlpha) << nameOf(c);
        ASSERT_EQ(l.guide.size(), 1u) << nameOf(c);
        EXPECT_FALSE(l.guide[0].rect.overlaps(l.player)) << nameOf(c);
        EXPECT_EQ(joined(ui::layoutProblems(l)), "") << nameOf(c);
    }
}

// Once the win panel shows, the camera goes back over the park, wherever the ride left the
// character: the middle of the park's zones shows under the panel.
TEST(LayoutLevels, TheWinPanelShowsOverThePark) {
    Level level(1);
    BuyLevel* door = nullptr;
    for (SceneObject* o : level.scene().objects())
        if (!door) door = o->get<BuyLevel>();
    ASSERT_TRUE(door && door->winCanvas.get());
    for (SceneObject* o = &door->object(); o; o = o->parent()) o->setActive(true);  // live for its ending
    Vec3 middle{};
    int zones = 0;
    for (SceneObject* o : level.scene().objects())
        if (o->get<Purchase>() && !o->get<BuyLevel>()) {
            middle = middle + o->position();
            ++zones;
        }
    ASSERT_GT(zones, 2);
    middle = middle * (1.0f / static_cast<float>(zones));
    SceneObject* player = level.scene().findByName("Player");
    ASSERT_NE(player, nullptr);
    const Vec3 start = player->position();
    player->setPosition(start + Vec3{30, 0, -30});  // past the fence at the ride's end
    door->winCanvas->setActive(true);
    for (const ScreenCase& c : {kScreens[0], kScreens[3], kScreens.back()}) {
        ui::Follow follow;
        ui::View view;
        for (int frame = 0; frame < 120; ++frame) view = ui::sceneView(level.scene(), c.width, c.height, &follow, 1.0 / 60);
        const ui::Layout l = layoutOf(level.scene(), c);
        const glm::vec4 clip = view.viewProj * glm::vec4(middle.x, middle.y, middle.z, 1);
        ASSERT_GT(clip.w, 0) << nameOf(c);
        const glm::vec2 at{(clip.x / clip.w * 0.5f + 0.5f) * c.width, (clip.y / clip.w * 0.5f + 0.5f) * c.height};
        EXPECT_TRUE(l.screen.full().contains(at)) << nameOf(c) << ": " << at.x << ", " << at.y;
        for (const ui::Group& g : l.groups)
            if (g.isWin) {
                EXPECT_LT(at.y, g.rect.y0) << nameOf(c) << ": the park's middle under the panel";
            }
    }
    player->setPosition(start);
}

TEST(LayoutLevels, TheWinShowsAPanelWithTheLevelAndThePlayTime) {
    Level level(2);
    // The door is bought: its zone is live again for the ending (the tutorial hid it at the start).
    BuyLevel* door = nullptr;
    for (SceneObject* o : level.scene().objects())
        if (!door) door = o->get<BuyLevel>();
    ASSERT_NE(door, nullptr);
    for (SceneObject* o = &door->object(); o; o = o->parent()) o->setActive(true);
    ASSERT_NE(door->winCanvas.get(), nullptr);
    if (door->ingameCanvas.get()) door->ingameCanvas->setActive(false);
    door->winCanvas->setActive(true);
    for (const ScreenCase& c : kScreens) {
        const ui::Layout l = layoutOf(level.scene(), c);
        EXPECT_EQ(joined(ui::layoutProblems(l)), "") << nameOf(c);
        const Item* levelLine = findText(l, l.hud, U"关卡 2 完成");
        ASSERT_NE(levelLine, nullptr) << nameOf(c);
        ASSERT_GE(levelLine->container, 0);
        EXPECT_EQ(l.hud[static_cast<size_t>(levelLine->container)].kind, Item::Kind::Panel);
        bool time = false;
        for (const Item& i : l.hud) time = time || (!i.text.empty() && i.text.lines.front().rfind(U"用时 ", 0) == 0);
        EXPECT_TRUE(time) << nameOf(c);
    }
    // The front end's button to the next level sits in the panel, under its lines.
    levelend::frame(level.scene());
    levelend::frame(level.scene());  // once only
    for (const ScreenCase& c : kScreens) {
        const ui::Layout l = layoutOf(level.scene(), c);
        EXPECT_EQ(joined(ui::layoutProblems(l)), "") << nameOf(c);
        const Item* panel = nullptr;
        std::vector<const Item*> buttons;
        for (const Item& i : l.hud) {
            if (i.kind == Item::Kind::Panel && l.groups[static_cast<size_t>(i.group)].isWin) panel = &i;
            if (i.kind == Item::Kind::Button && i.object && i.object->name == ui::kNextLevelButton) buttons.push_back(&i);
        }
        ASSERT_NE(panel, nullptr) << nameOf(c);
        ASSERT_EQ(buttons.size(), 1u) << nameOf(c);
        EXPECT_TRUE(buttons[0]->rect.inside(panel->rect)) << nameOf(c);
        const Item* levelLine = findText(l, l.hud, U"关卡 2 完成");
        ASSERT_NE(levelLine, nullptr);
        EXPECT_LT(buttons[0]->rect.y1, levelLine->rect.y0) << nameOf(c);
        EXPECT_NE(findText(l, l.hud, U"下一关"), nullptr) << nameOf(c);
    }
    EXPECT_EQ(ui::winLines("太棒了!", {3, 125, std::nullopt}),
              (std::vector<std::string>{"太棒了!", "关卡 3 完成", "用时 2:05", "解锁新乐园：关卡 4"}));
    EXPECT_EQ(ui::winLines("", {1, 3725, std::nullopt}),
              (std::vector<std::string>{"关卡 1 完成", "用时 1:02:05", "解锁新乐园：关卡 2"}));
    EXPECT_EQ(ui::winCountdown(3), "3 秒后自动进入下一关");
}

}  // namespace
}  // namespace fp
