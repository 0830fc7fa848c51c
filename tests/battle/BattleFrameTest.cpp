#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/CombatBase.h"
#include "battle/EarnUI.h"
#include "battle/PersonAttItem.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/VellSceneManager.h"
#include "platform/base/Log.h"
#include "platform/data/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawnFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "ui/ScreenSessionFixture.h"

namespace {

using platform::Color;
using platform::Renderer;
using platform::SceneObject;

// The team colours of the shipped marks.
constexpr Color kPlayerBlue{47, 128, 237, 255};
constexpr Color kComputerOrange{242, 129, 29, 255};
constexpr int kTolerance = 28;
// Where the level badge sits in a unit's picture (fractions of its frame, y down) on the
// player's side; the computer's pictures are mirrored.
constexpr glm::vec2 kBadgeInPicture{42.0f / 256.0f, 42.0f / 256.0f};
constexpr float kUnitHeight = 0.6f;
// The team marks lie on the ground around the feet, this far out.
constexpr float kMarkRadius = 0.22f;
constexpr float kFeetInPicture = 0.9f;

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance && std::abs(a.b - b.b) <= kTolerance;
}

std::string Show(Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

using Frame = DrawnFrame;

// How many pixels of the box (centre, half sizes) are near the colour.
int CountNear(const Frame& frame, glm::vec2 centre, glm::vec2 half, Color color) {
    int count = 0;
    for (float y = centre.y - half.y; y <= centre.y + half.y; ++y) {
        for (float x = centre.x - half.x; x <= centre.x + half.x; ++x) count += Near(frame.At({x, y}), color) ? 1 : 0;
    }
    return count;
}

// From the leftmost to the rightmost pixel near the colour on the row of `centre`, within
// `half` of it.
float SpanNear(const Frame& frame, glm::vec2 centre, float half, Color color) {
    float left = centre.x + half;
    float right = centre.x - half;
    for (float x = centre.x - half; x <= centre.x + half; ++x) {
        if (!Near(frame.At({x, centre.y}), color)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    return std::max(0.0f, right - left + 1.0f);
}

// The first battle of the shipped game under way (the player's dinosaur against the
// computer's soldier), frozen: the frames below are drawn between steps.
class BattleFrameTest : public ScreenSessionFixture {
protected:
    void SetUp() override {
        ScreenSessionFixture::SetUp();
        Boot(1);
        Click("GamUI/PlayBut");
        Advance(2);
        renderer_ = Renderer::CreateHeadless(Renderer::kCanvasWidth, Renderer::kCanvasHeight);
        ASSERT_NE(renderer_, nullptr);
        sprites_ = std::make_unique<platform::SpriteCache>(renderer_->Sdl(), platform::Resources::Root());
        texts_ = std::make_unique<platform::TextRenderer>(renderer_->Sdl());
        camera_ = platform::Camera::Main();
        ASSERT_NE(camera_, nullptr);
        const VellSceneManager& board = VellSceneManager::Instance();
        ASSERT_EQ(board.ComPlayer.size(), 1u);
        ASSERT_EQ(board.ComAI.size(), 1u);
        player_ = board.ComPlayer.front();
        computer_ = board.ComAI.front();
    }
    void TearDown() override {
        sprites_.reset();
        texts_.reset();
        renderer_.reset();
        ScreenSessionFixture::TearDown();
    }

    Frame DrawWorld() {
        renderer_->BeginFrame({0, 0, 0, 255});
        world_.Draw(*renderer_, *sprites_, *texts_, *camera_);
        return Frame(*renderer_);
    }
    glm::vec2 ScreenOf(glm::vec3 world) const { return glm::vec2(camera_->WorldToScreenPoint(world)); }
    float PixelsPerUnitAt(glm::vec3 world) const {
        return camera_->PixelsPerUnitAt(camera_->WorldToScreenPoint(world).z);
    }
    // The point of a unit's picture at `inPicture` (fractions of its frame, y down) on screen.
    glm::vec2 PictureScreenPoint(const ItemStandby& unit, glm::vec2 inPicture) const {
        const glm::vec3 feet = unit.Object().Position();
        const float size = kUnitHeight * PixelsPerUnitAt(feet);
        return ScreenOf(feet) + glm::vec2(inPicture.x - 0.5f, inPicture.y - kFeetInPicture) * size;
    }
    glm::vec2 BadgeOf(const ItemStandby& unit) const {
        const bool mirrored = !unit.IsPlayer();
        return PictureScreenPoint(unit, {mirrored ? 1.0f - kBadgeInPicture.x : kBadgeInPicture.x, kBadgeInPicture.y});
    }
    static SceneObject& BarOf(const ItemStandby& unit) { return unit.combatBase->uiHP->Object(); }

    // A world point that shows at `screen`, `depth` in front of the camera.
    glm::vec3 AtDepth(glm::vec2 screen, float depth) const {
        const platform::Ray ray = camera_->ScreenPointToRay(screen);
        const glm::vec3 forward = camera_->Object().Forward();
        const float from = glm::dot(ray.origin - camera_->Object().Position(), forward);
        return ray.origin + ray.direction * ((depth - from) / glm::dot(ray.direction, forward));
    }
    // Moves `root` so that its part `part`, whose middle is its position, shows on `screen`
    // `depth` in front of the camera.
    void PutPartOn(SceneObject& root, const SceneObject& part, glm::vec2 screen, float depth) const {
        root.SetPosition(AtDepth(screen, depth) - (part.Position() - root.Position()));
    }
    // Moves a unit so that the middle of its body's picture shows on `screen`, `depth` in
    // front of the camera: nearer than what stands there, and in the air when need be.
    void PutBodyOn(ItemStandby& unit, glm::vec2 screen, float depth) const {
        const float size = kUnitHeight * camera_->PixelsPerUnitAt(depth);
        const glm::vec2 feet = screen + glm::vec2(0.0f, (kFeetInPicture - 0.55f) * size);
        unit.Object().SetPosition(AtDepth(feet, depth));
    }
    float DepthOf(glm::vec3 world) const { return camera_->WorldToScreenPoint(world).z; }

    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<platform::SpriteCache> sprites_;
    std::unique_ptr<platform::TextRenderer> texts_;
    platform::WorldRenderer world_;
    platform::Camera* camera_ = nullptr;
    ItemStandby* player_ = nullptr;
    ItemStandby* computer_ = nullptr;
    const platform::Log::Silence silence_;
};

// Something drawn nearer the camera over a point: shown and hidden.
struct Cover {
    const char* name;
    std::function<void(bool)> show;
};

// Each cover alone changes the pixel at `point`, and the target changes it again over the
// cover: the target is drawn after every cover. An opaque target looks the same over a cover
// as alone.
void ExpectDrawnOverEveryCover(const std::function<Frame()>& draw, const std::function<void(bool)>& showTarget,
                               glm::vec2 point, const std::vector<Cover>& covers, const char* target, bool opaque) {
    for (const Cover& cover : covers) {
        cover.show(false);
        showTarget(true);
        const Color alone = draw().At(point);
        showTarget(false);
        const Color bare = draw().At(point);
        cover.show(true);
        const Color covered = draw().At(point);
        ASSERT_NE(covered, bare) << cover.name << " does not lie over " << target << ": the case shows nothing";
        showTarget(true);
        const Color both = draw().At(point);
        EXPECT_NE(both, covered) << target << " under " << cover.name << ": saw " << Show(both);
        if (opaque) EXPECT_EQ(both, alone) << target << " over " << cover.name << ": saw " << Show(both);
        cover.show(false);
    }
}

}  // namespace

TEST_F(BattleFrameTest, EachSidesUnitsStandOnTheirOwnColourAndShape) {
    const Frame frame = DrawWorld();
    const struct {
        const ItemStandby* unit;
        Color own;
        Color other;
        // The mark's width across its nearer part, against its full width: a ring stays wide,
        // a diamond narrows to its point.
        float minShare;
        float maxShare;
    } cases[] = {
        {player_, kPlayerBlue, kComputerOrange, 0.45f, 1.0f},
        {computer_, kComputerOrange, kPlayerBlue, 0.0f, 0.38f},
    };
    for (const auto& c : cases) {
        const glm::vec3 feet = c.unit->Object().Position();
        const float perUnit = PixelsPerUnitAt(feet);
        const glm::vec2 around = ScreenOf(feet);
        const glm::vec2 box{0.3f * perUnit, 0.16f * perUnit};
        const std::string side = c.unit->IsPlayer() ? "player" : "computer";
        EXPECT_GT(CountNear(frame, around, box, c.own), 40) << side << ": no mark of its own colour";
        EXPECT_EQ(CountNear(frame, around, box, c.other), 0) << side << ": the other side's colour under it";

        const float width =
            glm::distance(ScreenOf(feet - glm::vec3(kMarkRadius, 0, 0)), ScreenOf(feet + glm::vec3(kMarkRadius, 0, 0)));
        const glm::vec2 nearRow = ScreenOf(feet - glm::vec3(0, 0, 0.7f * kMarkRadius));
        const float share = SpanNear(frame, nearRow, width, c.own) / width;
        EXPECT_GE(share, c.minShare) << side << ": " << share;
        EXPECT_LE(share, c.maxShare) << side << ": " << share;
    }
}

TEST_F(BattleFrameTest, AUnitPlacedForTheOtherSideTakesThatSidesMark) {
    player_->SetIsPlayer(false);
    player_->Show();
    const glm::vec3 feet = player_->Object().Position();
    const Frame frame = DrawWorld();
    const glm::vec2 box{0.3f * PixelsPerUnitAt(feet), 0.12f * PixelsPerUnitAt(feet)};
    EXPECT_GT(CountNear(frame, ScreenOf(feet), box, kComputerOrange), 40);
    EXPECT_EQ(CountNear(frame, ScreenOf(feet), box, kPlayerBlue), 0);
}

// The computer's soldier steps in front of the player's dinosaur, nearer the camera, its
// body over the dinosaur's bar, then over its badge.
TEST_F(BattleFrameTest, BarsAndBadgesStayOverANearerUnitInAClump) {
    SceneObject& bar = BarOf(*player_);
    const float nearer = DepthOf(player_->Object().Position()) - 1.0f;
    const auto draw = [this] { return DrawWorld(); };
    const auto showComputer = [this](bool shown) { computer_->Object().SetActive(shown); };

    const glm::vec2 barPoint = ScreenOf(bar.Position());
    PutBodyOn(*computer_, barPoint, nearer);
    ExpectDrawnOverEveryCover(
        draw, [&](bool shown) { bar.Parent()->SetActive(shown); }, barPoint, {{"a nearer soldier", showComputer}},
        "the dinosaur's bar", true);

    auto& body = *player_->Object().Find("Body")->GetComponent<platform::SpriteRenderer>();
    const std::string badge = body.raisedSprite;
    ASSERT_EQ(badge, "Board/Badge/1");
    const glm::vec2 badgePoint = BadgeOf(*player_);
    PutBodyOn(*computer_, badgePoint, nearer);
    ExpectDrawnOverEveryCover(
        draw, [&](bool shown) { body.raisedSprite = shown ? badge : ""; }, badgePoint,
        {{"a nearer soldier", showComputer}}, "the dinosaur's badge", true);
}

TEST_F(BattleFrameTest, AnEarningsLabelIsDrawnOverUnitsBarsBadgesAndProjectiles) {
    EarnUI& label = ObjectPool::GetEarnUI();
    label.Show("4", computer_->combatBase->uiHP->Object().Position());
    const auto draw = [this] { return DrawWorld(); };
    // The label's middle, found as the part of the frame it changes.
    const Frame with = DrawWorld();
    label.Object().SetActive(false);
    const Frame without = DrawWorld();
    const glm::vec2 origin = ScreenOf(label.Object().Position());
    glm::vec2 low{1e9f};
    glm::vec2 high{-1e9f};
    for (float y = origin.y - 80; y <= origin.y + 20; ++y) {
        for (float x = origin.x - 80; x <= origin.x + 80; ++x) {
            if (with.At({x, y}) == without.At({x, y})) continue;
            low = glm::min(low, glm::vec2(x, y));
            high = glm::max(high, glm::vec2(x, y));
        }
    }
    ASSERT_LT(low.x, high.x) << "the label draws nothing";
    // Left of the middle, on the pill beside the words.
    const glm::vec2 point{low.x + (high.x - low.x) * 0.12f, (low.y + high.y) * 0.5f};
    const float nearer = DepthOf(label.Object().Position()) - 1.0f;

    PersonAttItem& rocket = ObjectPool::GetAttItem("Rocket");
    const std::vector<Cover> covers = {
        {"a nearer soldier",
         [&](bool shown) {
             PutBodyOn(*computer_, point, nearer);
             computer_->Object().SetActive(shown);
         }},
        {"a nearer bar",
         [&](bool shown) {
             PutPartOn(player_->Object(), BarOf(*player_), point, nearer);
             player_->Object().SetActive(shown);
         }},
        {"a nearer badge",
         [&](bool shown) {
             const glm::vec2 badgeToFeet = ScreenOf(player_->Object().Position()) - BadgeOf(*player_);
             player_->Object().SetPosition(AtDepth(point + badgeToFeet, nearer));
             player_->Object().SetActive(shown);
         }},
        {"a nearer rocket",
         [&](bool shown) {
             rocket.Object().SetPosition(AtDepth(point, nearer));
             rocket.Object().SetActive(shown);
         }},
    };
    // The label's pill lets a little of what is under it show through.
    ExpectDrawnOverEveryCover(
        draw, [&](bool shown) { label.Object().SetActive(shown); }, point, covers, "the earnings label", false);
}
