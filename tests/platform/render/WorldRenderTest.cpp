/*
 * Draws small scenes through the world renderer into a headless renderer and checks the pixels
 * that come out. The fixture builds a scene root, a camera and the sprite and text caches; a test
 * adds objects, draws a frame, and projects world points through the same camera to learn which
 * pixels to probe. World renderer and caches live on between the frames of a test, so later frames
 * can be compared with the first. Tests that loop over cases remove their objects at the end of a
 * pass, because the passes share one scene.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DrawnFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using platform::Camera;
using platform::Color;
using platform::Renderer;
using platform::SceneObject;
using platform::SpriteRenderer;

namespace {

constexpr Color kBackground{0, 0, 0, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kWhite = Color::White();

using Frame = DrawnFrame;

// Alpha is left out, so two colours that differ only in alpha print alike in a failure message.
std::string Show(Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// GoogleTest builds a new fixture for each test, so the caches, their counters and the scene start
// afresh, while the frames drawn within one test share them.
class WorldRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = &platform::Engine::Reset(1).Root();
        renderer_ = Renderer::CreateHeadless(Renderer::kCanvasWidth, Renderer::kCanvasHeight);
        ASSERT_NE(renderer_, nullptr);
        // Both caches take the renderer's SDL handle, so they come after the null check. A failed
        // assertion here leaves SetUp, and GoogleTest then skips the test body.
        sprites_ = std::make_unique<platform::SpriteCache>(renderer_->Sdl(),
                                                           std::string(REX_TESTS) + "/platform/render/fixtures");
        texts_ = std::make_unique<platform::TextRenderer>(renderer_->Sdl());
        // Behind and above the board, looking down at it, as the game's camera does.
        SceneObject& eye = root_->CreateChild("Main Camera");
        eye.SetTag("MainCamera");
        // From z -6 looking at the origin, a larger z on the board means farther away, which the
        // near and far points of the tests rely on. The origin is about 7.8 units from the eye.
        eye.SetPosition({0, 5, -6});
        eye.LookAt({0, 0, 0});
        camera_ = &eye.AddComponent<Camera>();
    }

    // Clears first, so the frame shows the scene as it stands at this call. It does not call
    // NextFrame on the sprite cache; tests that depend on that step make it themselves.
    Frame DrawWorld() {
        renderer_->BeginFrame(kBackground);
        world_.Draw(*renderer_, *sprites_, *texts_, *camera_);
        return Frame(*renderer_);
    }
    // Drops the depth that the projection returns in z; DepthOf keeps that part instead.
    glm::vec2 ScreenOf(glm::vec3 world) const { return glm::vec2(camera_->WorldToScreenPoint(world)); }
    // Four units behind `nearFeet` on the same line of sight, so two pictures stand on one
    // screen point.
    glm::vec3 BehindOnTheLineOfSight(glm::vec3 nearFeet) const {
        // For nearFeet (0, 0, -1) the eye at (0, 5, -6) is about 7.07 units away in the direction
        // (0, -0.71, 0.71), so the result is about (0, -2.83, 1.83), some 11.07 units from the
        // eye.
        return nearFeet + glm::normalize(nearFeet - camera_->Object().Position()) * 4.0f;
    }
    float DepthOf(glm::vec3 world) const { return camera_->WorldToScreenPoint(world).z; }

    // Leaves the sprite name alone; the tests expect such a billboard to show as a block of its
    // plain colour, one column of it being as tall as its height in world units.
    SpriteRenderer& Billboard(const char* name, glm::vec3 at, Color color, float height = 1.0f) {
        SceneObject& object = root_->CreateChild(name);
        object.SetPosition(at);
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.color = color;
        sprite.height = height;
        return sprite;
    }

    // A world canvas lying on the board, as the board's panel does.
    SceneObject& GroundCanvas(const char* name, glm::vec3 at) {
        SceneObject& canvas = root_->CreateChild(name);
        canvas.SetPosition(at);
        // The quarter turn about x lays the canvas's xy plane on the board. Its local y then runs
        // along world z, so the local -y side is the one nearer the camera.
        canvas.SetLocalEulerAngles({90, 0, 0});
        canvas.AddComponent<platform::Canvas>().renderMode = platform::Canvas::Mode::World;
        return canvas;
    }

    // The tile is centred on its parent: a size of {2, 2} reaches from -1 to 1 on both axes, which
    // the probes below count on.
    static platform::Image& Tile(SceneObject& parent, const char* name, glm::vec2 size, Color color) {
        SceneObject& tile = parent.CreateChild(name);
        tile.AddComponent<platform::RectTransform>().sizeDelta = size;
        auto& image = tile.AddComponent<platform::Image>();
        image.color = color;
        return image;
    }

    // Plain pointers into the engine's scene; the fixture does not own what they point to.
    SceneObject* root_ = nullptr;
    Camera* camera_ = nullptr;
    // Declared after the renderer so that the textures they hold are destroyed before it.
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<platform::SpriteCache> sprites_;
    std::unique_ptr<platform::TextRenderer> texts_;
    // Kept for the whole test because it holds the warped flat pictures that later frames copy.
    platform::WorldRenderer world_;
};

// Creation order is varied beside the offset, so that a pass cannot come from objects simply being
// drawn in the order they were made.
struct OrderCase {
    const char* name;
    bool nearMadeFirst;
    float farOffset;
    Color expectedInFront;
};

TEST_F(WorldRenderTest, FartherBillboardsAreSmallerAndDrawnFirst) {
    const glm::vec3 nearFeet{0, 0, -1};
    const glm::vec3 farFeet = BehindOnTheLineOfSight(nearFeet);
    const std::vector<OrderCase> cases = {
        {"the nearer one in front, made first", true, 0.0f, kRed},
        {"the nearer one in front, made last", false, 0.0f, kRed},
        {"a sorting offset brings the farther one forward", true, 5.0f, kBlue},
    };
    for (const OrderCase& c : cases) {
        auto make = [&](bool nearOne) {
            return nearOne ? &Billboard("Near", nearFeet, kRed) : &Billboard("Far", farFeet, kBlue);
        };
        SpriteRenderer* first = make(c.nearMadeFirst);
        SpriteRenderer* second = make(!c.nearMadeFirst);
        // The near one is made by whichever call received true, so the far one is the second
        // object when the near one came first, and the first object otherwise.
        SpriteRenderer* far = c.nearMadeFirst ? second : first;
        far->sortingOffset = c.farOffset;

        const Frame frame = DrawWorld();
        const glm::vec2 feet = ScreenOf(nearFeet);
        // Screen y grows downward, so this is four pixels above the shared feet point, inside both
        // pictures.
        const Color seen = frame.At(feet + glm::vec2(0, -4));
        EXPECT_EQ(seen, c.expectedInFront) << c.name << ": saw " << Show(seen);
        const int column = static_cast<int>(feet.x);
        const float nearHeight = camera_->PixelsPerUnitAt(DepthOf(nearFeet));
        const float farHeight = camera_->PixelsPerUnitAt(DepthOf(farFeet));
        // The heights must differ clearly, or the column counts below could not tell which picture
        // is in front.
        ASSERT_LT(farHeight, nearHeight * 0.8f);
        // Both pictures stand on the same pixel and the far one is shorter, so together they fill
        // just the near one's height, whichever is in front. With blue in front, blue fills its
        // own height and red shows above it.
        EXPECT_NEAR(frame.CountInColumn(column, kRed) + frame.CountInColumn(column, kBlue), nearHeight, 2.0f) << c.name;
        if (c.expectedInFront == kBlue) {
            EXPECT_NEAR(frame.CountInColumn(column, kBlue), farHeight, 2.0f) << c.name;
        }
        // The next case makes objects with the same names under the same root, so both have to go
        // first.
        root_->Find("Near")->Detach();
        root_->Find("Far")->Detach();
    }
}

struct RaisedCase {
    const char* name;
    int farOrder;
    const char* farRaised;
    int farRaisedOrder;
    Color expectedInFront;
};

// A white billboard hidden behind a nearer blue one; its raised picture is the red square.
TEST_F(WorldRenderTest, AHigherOrderOrARaisedPictureGoesOverNearerPictures) {
    const glm::vec3 nearFeet{0.5f, 0, -0.5f};
    const glm::vec3 farFeet = BehindOnTheLineOfSight(nearFeet);
    // By depth alone the blue one wins. White or red in front therefore has to come from an order,
    // and the last row, where the orders are equal, falls back to depth.
    const std::vector<RaisedCase> cases = {
        {"one order up, the farther one is drawn over the nearer", 1, "", 0, kWhite},
        {"a raised picture one order up goes over the nearer one", 0, "Solid", 1, kRed},
        {"a raised picture in its body's order keeps the body's depth", 0, "Solid", 0, kBlue},
    };
    for (const RaisedCase& c : cases) {
        SpriteRenderer& far = Billboard("Far", farFeet, kWhite);
        far.sortingOrder = c.farOrder;
        far.raisedSprite = c.farRaised;
        far.raisedOrder = c.farRaisedOrder;
        Billboard("Near", nearFeet, kBlue);

        const Frame frame = DrawWorld();
        const glm::vec2 feet = ScreenOf(nearFeet);
        const Color seen = frame.At(feet + glm::vec2(0, -4));
        EXPECT_EQ(seen, c.expectedInFront) << c.name << ": saw " << Show(seen);
        // What shows in front has the farther picture's size: the raised one shares its frame.
        if (c.expectedInFront != kBlue) {
            const float farHeight = camera_->PixelsPerUnitAt(DepthOf(farFeet));
            EXPECT_NEAR(frame.CountInColumn(static_cast<int>(feet.x), c.expectedInFront), farHeight, 2.0f) << c.name;
        }
        root_->Find("Near")->Detach();
        root_->Find("Far")->Detach();
    }
}

TEST_F(WorldRenderTest, GroundCanvasQuadCoversItsProjectionAndFillsFromItsBottom) {
    SceneObject& canvas = GroundCanvas("Canvas", {0, 0, 0});
    platform::Image& tile = Tile(canvas, "Tile", {2, 2}, kWhite);
    // A vertical fill keeps the picture's bottom half (its local -y side).
    tile.fillMethod = platform::FillMethod::Vertical;
    tile.fillAmount = 0.5f;
    const glm::mat4 toWorld = tile.Object().LocalToWorld();
    // The w of 1 makes the tile's local position a point, so the matrix moves it as well as
    // turning it before the camera projects it to a pixel.
    const auto onTile = [&](float x, float y) { return ScreenOf(glm::vec3(toWorld * glm::vec4(x, y, 0, 1))); };

    const Frame frame = DrawWorld();
    struct Probe {
        const char* name;
        glm::vec2 local;
        bool covered;
    };
    // The tile spans -1 to 1 and the half fill keeps local y from -1 to 0. So (-0.95, -0.05) is
    // just inside the kept part, (0, 0.5) is in the half cut off and (0, -1.1) is past the near
    // edge. Probes at both ends of the sides check that the covered area follows the perspective.
    const std::vector<Probe> probes = {
        {"middle of the kept half", {0, -0.5f}, true},         {"near left corner", {-0.95f, -0.95f}, true},
        {"near right corner", {0.95f, -0.95f}, true},          {"far left of the kept half", {-0.95f, -0.05f}, true},
        {"far right of the kept half", {0.95f, -0.05f}, true}, {"the cut-off top half", {0, 0.5f}, false},
        {"beyond the left edge", {-1.1f, -0.5f}, false},       {"beyond the right edge", {1.1f, -0.5f}, false},
        {"before the near edge", {0, -1.1f}, false},
    };
    for (const Probe& p : probes) {
        const glm::vec2 at = onTile(p.local.x, p.local.y);
        EXPECT_EQ(frame.At(at), p.covered ? kWhite : kBackground) << p.name << " at " << at.x << "," << at.y;
    }
}

TEST_F(WorldRenderTest, GroundCanvasesLieUnderEverythingUprightAndHiddenPartsStayHidden) {
    // The ground is nearer than the billboard, yet it lies under it.
    SceneObject& ground = GroundCanvas("Ground", {0, 0, -1});
    Tile(ground, "Dirt", {6, 6}, kBlue);
    // The hidden tiles are white and as large as the blue one, so the second probe would see white
    // if one were drawn over it. One is hidden by its own component, the other through an inactive
    // parent.
    Tile(ground, "Disabled", {6, 6}, kWhite).SetEnabled(false);
    SceneObject& off = ground.CreateChild("Off");
    off.SetActive(false);
    Tile(off, "Inactive", {6, 6}, kWhite);
    Billboard("Rex", {0, 0, 1}, kRed);

    const Frame frame = DrawWorld();
    EXPECT_EQ(frame.At(ScreenOf({0, 0.5f, 1})), kRed) << "the billboard over the ground";
    // The ground covers z from -4 to 2, so this point lies on it, well in front of the billboard
    // at z 1.
    EXPECT_EQ(frame.At(ScreenOf({0.8f, 0, -2.5f})), kBlue) << "the ground where nothing stands, not a hidden tile";
}

TEST_F(WorldRenderTest, NothingBehindTheCameraIsDrawnAndAGroundReachingBehindItKeepsItsFront) {
    // The feet are one unit below the eye and two behind it, which puts them about 0.9 units
    // behind the camera measured along its view.
    Billboard("Behind", {0, 4, -8}, kRed, 3.0f);
    const Frame behind = DrawWorld();
    EXPECT_EQ(behind.CountLit(), 0);

    // From well in front of the board to far behind the camera.
    SceneObject& ground = GroundCanvas("Ground", {0, 0, -5});
    // Twenty units long and centred on z -5, the field runs from z -15 to 5. The plane through the
    // eye meets the ground near z -10.2, so the quad has corners on both sides of it and must be
    // cut before projection.
    Tile(ground, "Field", {4, 20}, kWhite);
    const Frame field = DrawWorld();
    EXPECT_EQ(field.At(ScreenOf({0, 0, 2})), kWhite) << "the part in front";
    EXPECT_EQ(field.At(ScreenOf({0, 0, 6})), kBackground) << "beyond the field's far edge";
    EXPECT_EQ(field.At({360, 1270}), kWhite) << "the part nearest the camera, cut at the near plane";
    EXPECT_EQ(field.At({20, 20}), kBackground) << "no stray triangles from the part behind";
}

TEST_F(WorldRenderTest, UprightWorldCanvasSortsWithBillboardsAndShowsItsText) {
    // A bar above a nearer unit's head, seen against a farther unit.
    SceneObject& bar = root_->CreateChild("Bar");
    bar.SetPosition({0, 1.5f, -1});
    bar.AddComponent<platform::Canvas>().renderMode = platform::Canvas::Mode::World;
    Tile(bar, "Back", {1, 0.3f}, kBlue);
    SceneObject& label = bar.CreateChild("Label");
    label.AddComponent<platform::RectTransform>().sizeDelta = {1, 0.3f};
    auto& text = label.AddComponent<platform::Text>();
    text.text = "42";
    text.fontSize = 0.25f;
    text.alignment = platform::TextAlign::Center;
    Billboard("Behind", {0, 0, 1}, kRed, 2.0f);
    // Just inside the bar's left end at x -0.5 and clear of the centred label, so this pixel shows
    // the bar's own colour.
    const glm::vec2 left = ScreenOf({-0.45f, 1.5f, -1});
    // Drawn once without the bar to prove that the red billboard reaches this pixel; otherwise
    // blue in the next frame would say nothing about sorting.
    bar.SetActive(false);
    ASSERT_EQ(DrawWorld().At(left), kRed) << "the billboard stands behind the bar";
    bar.SetActive(true);

    const Frame frame = DrawWorld();
    EXPECT_EQ(frame.At(left), kBlue) << "the bar over the farther billboard";
    int ink = 0;
    const glm::vec2 middle = ScreenOf({0, 1.5f, -1});
    for (int dx = -35; dx <= 35; ++dx) {
        for (int dy = -25; dy <= 25; ++dy) {
            const Color c = frame.At(middle + glm::vec2(static_cast<float>(dx), static_cast<float>(dy)));
            // Needs both red and green to be high: the blue bar has neither and the red billboard
            // lacks green, so only light glyph pixels count.
            ink += c.r > 128 && c.g > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 30) << "the label's glyphs on the bar";
}

// A picture shown at one size for a second frame is copied pixel for pixel: it covers a whole
// rectangle of pixels, made once, upright or turned.
TEST_F(WorldRenderTest, AtASteadySizeBillboardsAndUprightBarsAreCopiedAtTheirOwnSize) {
    struct Case {
        const char* name;
        float rotation;
        bool bar;
        float height;
    };
    const std::vector<Case> cases = {{"upright billboard", 0.0f, false, 1.5f},
                                     {"billboard turned a quarter", 90.0f, false, 1.2f},
                                     {"bar facing the camera, half full", 0.0f, true, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& holder = root_->CreateChild("Holder");
        if (c.bar) {
            // Square to the camera's view, as the units' bars are turned to be.
            holder.SetPosition({0, 1, 0});
            // Looking along the camera's own forward direction sets the holder's plane parallel to
            // the view, so the bar projects to an upright rectangle. The position has to be set
            // first, as the target is worked out from it.
            holder.LookAt(holder.Position() + camera_->Object().Forward());
            holder.AddComponent<platform::Canvas>().renderMode = platform::Canvas::Mode::World;
            platform::Image& bar = Tile(holder, "Bar", {2, c.height}, kWhite);
            bar.sprite = "Solid";
            bar.fillMethod = platform::FillMethod::Horizontal;
            bar.fillAmount = 0.5f;
        } else {
            SpriteRenderer& sprite = Billboard("Unit", {0, 0, 0}, kWhite, c.height);
            // Put under the holder so that detaching the holder at the end of the pass removes
            // this kind of case too.
            sprite.Object().SetParent(holder);
            sprite.sprite = "Wide";
            sprite.rotationDegrees = c.rotation;
        }
        const SDL_Rect first = DrawWorld().LitBounds();
        // Read after the first draw, so whatever that frame had to rasterise is not counted
        // against the second.
        const size_t rasterised = sprites_->RasterisedCount();
        // Marks the frame boundary for the cache: the next draw asks for the same size again, and
        // that is when the picture of exactly that size is made.
        sprites_->NextFrame();
        const Frame second = DrawWorld();
        EXPECT_EQ(sprites_->RasterisedCount(), rasterised + 1) << "made once at the size it shows at";
        const SDL_Rect lit = second.LitBounds();
        EXPECT_GT(lit.w, 20);
        // The lit pixels must fill their bounding box: a box of 40 by 30 needs 1200 of them, and
        // one missing pixel fails the check.
        EXPECT_EQ(second.CountLit(), lit.w * lit.h) << "whole pixels, no stretched edge";
        EXPECT_NEAR(lit.x, first.x, 2);
        EXPECT_NEAR(lit.w, first.w, 1);
        EXPECT_NEAR(lit.h, first.h, 1);
        if (c.rotation == 90.0f) EXPECT_GT(lit.h, lit.w) << "the wide picture stands on its end";
        sprites_->NextFrame();
        DrawWorld();
        EXPECT_EQ(sprites_->RasterisedCount(), rasterised + 1) << "kept for the frames after";
        holder.Detach();
    }
}

TEST_F(WorldRenderTest, SteadyFramesRasteriseNothingAgainAndDeadSpritesAreForgotten) {
    SceneObject& ground = GroundCanvas("Ground", {0, 0, 0});
    Tile(ground, "Tile", {2, 2}, kWhite).sprite = "Solid";
    Billboard("Rex", {0, 0, 1}, kWhite).sprite = "Wide";
    DrawWorld();
    const size_t rasterised = sprites_->RasterisedCount();
    DrawWorld();
    // No NextFrame lies between these two draws, so asking again for the same pictures must not
    // make new ones.
    EXPECT_EQ(sprites_->RasterisedCount(), rasterised);

    // Compared as a difference, so the check does not depend on how many renderers exist;
    // detaching alone has to take this one off the list.
    const size_t live = SpriteRenderer::All().size();
    root_->Find("Rex")->Detach();
    EXPECT_EQ(SpriteRenderer::All().size(), live - 1);
    const Frame frame = DrawWorld();
    // The tile's colour is white, which leaves the red of the "Solid" picture as it is.
    EXPECT_EQ(frame.At(ScreenOf({0, 0, 0})), kRed) << "the frame after the removal";
}

}  // namespace

// Shadows and rings turned toward a target: their first frames may still draw triangles, the
// frames after copy a picture warped once, which shows what the triangles did; a shadow a little
// moved and turned may be copied from the picture it had, off by no more than a pixel's edge.
TEST_F(WorldRenderTest, TurnedFlatSpritesAreCopiedFromPicturesWarpedOnceAndLookAsTheirTrianglesDid) {
    // One more than the cache makes in a frame, so the first frame leaves exactly one shadow to be
    // drawn as triangles and the second has a picture for it.
    const int count = platform::FlatPictureCache::kMadePerFrame + 1;
    std::vector<SpriteRenderer*> shadows;
    for (int i = 0; i < count; ++i) {
        SpriteRenderer& shadow = Billboard("Shadow", {-1.0f + 0.5f * static_cast<float>(i), 0, 0}, kWhite, 0.4f);
        shadow.sprite = "Solid";
        shadow.flat = true;
        shadow.pivot = {0.5f, 0.5f};
        // The angles step 20, 33, 46 and so on, so the shadows do not share one warped shape.
        shadow.rotationDegrees = 20.0f + 13.0f * static_cast<float>(i);
        shadows.push_back(&shadow);
    }
    const Frame first = DrawWorld();
    EXPECT_EQ(world_.FlatPicturesKept(), static_cast<size_t>(count - 1))
        << "a few made a frame, the last drawn as triangles";
    const Frame second = DrawWorld();
    EXPECT_EQ(world_.FlatPicturesKept(), static_cast<size_t>(count));
    // The pivot is the picture's centre, so the object's position projects to the middle of the
    // last shadow, the one that has just changed from triangles to a copy.
    EXPECT_EQ(second.At(ScreenOf(shadows.back()->Object().Position())), kRed);
    EXPECT_GT(second.CountLit(), count * 200);
    EXPECT_EQ(second.CountDifferent(first), 0) << "copied where it was warped, the same pixels as its triangles";

    for (SpriteRenderer* shadow : shadows) {
        // A nudge this small, with less than half a degree of turn, is meant to stay within what a
        // kept picture may stand in for.
        shadow->Object().SetPosition(shadow->Object().Position() + glm::vec3(0.0015f, 0, 0.0f));
        shadow->rotationDegrees += 0.4f;
    }
    const Frame nudged = DrawWorld();
    // A new picture for each shadow would bring the total to twice the count, so anything less
    // means that some were reused.
    EXPECT_LT(world_.FlatPicturesKept(), static_cast<size_t>(2 * count)) << "some copied from the pictures they had";
    // A fresh world renderer has no pictures from the earlier positions, so its frame can serve as
    // the reference. DrawWorld would use world_, hence the steps are written out here.
    platform::WorldRenderer triangles;
    renderer_->BeginFrame(kBackground);
    triangles.Draw(*renderer_, *sprites_, *texts_, *camera_);
    const Frame reference(*renderer_);
    EXPECT_NEAR(nudged.CountLit(), reference.CountLit(), reference.CountLit() / 50);
    const SDL_Rect shown = reference.LitBounds();
    // Allows each shadow one differing pixel for each row of the lit area.
    EXPECT_LT(nudged.CountDifferent(reference), count * shown.h) << "no more than about a pixel along the edges";
}

// On an output twice the canvas, the picture is warped and copied in output pixels: the copy
// where it was warped is still the triangles' own pixels, at the output's full sharpness.
TEST_F(WorldRenderTest, OnADenserOutputTurnedFlatPicturesAreWarpedAtItsPixels) {
    // The caches hold textures of the old renderer, so they are dropped before the assignment
    // below destroys it, and are then rebuilt on the new one.
    texts_.reset();
    sprites_.reset();
    renderer_ = Renderer::CreateHeadless(2 * Renderer::kCanvasWidth, 2 * Renderer::kCanvasHeight);
    ASSERT_NE(renderer_, nullptr);
    sprites_ =
        std::make_unique<platform::SpriteCache>(renderer_->Sdl(), std::string(REX_TESTS) + "/platform/render/fixtures");
    texts_ = std::make_unique<platform::TextRenderer>(renderer_->Sdl());
    // The last is drawn as triangles in the first frame, as a copy in the second.
    const int count = platform::FlatPictureCache::kMadePerFrame + 1;
    for (int i = 0; i < count; ++i) {
        SpriteRenderer& shadow = Billboard("Shadow", {-1.0f + 0.5f * static_cast<float>(i), 0, 0}, kWhite, 0.4f);
        shadow.sprite = "Solid";
        shadow.flat = true;
        shadow.rotationDegrees = 37.0f + 11.0f * static_cast<float>(i);
    }
    const auto drawn = [&] {
        renderer_->BeginFrame(kBackground);
        world_.Draw(*renderer_, *sprites_, *texts_, *camera_);
        // Twice the width and twice the height make four times the pixels. The pitch passed below
        // is in bytes: a row of 2 * kCanvasWidth pixels at 4 bytes each.
        std::vector<uint32_t> pixels(4 * Renderer::kCanvasWidth * Renderer::kCanvasHeight);
        EXPECT_EQ(SDL_RenderReadPixels(renderer_->Sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                       2 * Renderer::kCanvasWidth * 4),
                  0);
        return pixels;
    };
    sprites_->NextFrame();
    const std::vector<uint32_t> first = drawn();
    ASSERT_EQ(world_.FlatPicturesKept(), static_cast<size_t>(count - 1));
    sprites_->NextFrame();
    const std::vector<uint32_t> second = drawn();
    const auto red = [](const std::vector<uint32_t>& pixels) {
        // Opaque pure red in ARGB order. The match is exact, so pixels blended at an edge are not
        // counted.
        return std::count(pixels.begin(), pixels.end(), 0xFFFF0000u);
    };
    EXPECT_EQ(world_.FlatPicturesKept(), static_cast<size_t>(count));
    EXPECT_GT(red(second), count * 4 * 200) << "four times the pixels a canvas-sized output shows";
    EXPECT_EQ(red(second), red(first));
    // Two blank frames would be equal as well; the red count above rules that out. Comparing
    // inside EXPECT_TRUE keeps a failure from printing the pixel vectors.
    EXPECT_TRUE(second == first) << "the copy shows the triangles' own pixels";
}
