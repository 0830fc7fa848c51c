/*
 * Checks drawing, the sprite and text caches, rectangle layout, letterboxing and the reading of
 * template fields against worked-out numbers. Drawing tests use a headless renderer of canvas
 * size, where a picture's pixel is a canvas point: they draw directly or through a CanvasRenderer,
 * save the frame as PNG and probe its pixels. Layout tests need no renderer and compare canvas
 * rectangles. Anchors, pivots and offsets count y upwards, while canvas rectangles and probes
 * count it downwards from the top-left corner, so signs turn between the two.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/render/CanvasRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/data/JsonReader.h"
#include "platform/base/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ScrollRect.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/data/Template.h"
#include "platform/ui/Text.h"
#include "platform/render/TextRenderer.h"

using platform::CanvasFrame;
using platform::Color;
using platform::FillMethod;
using platform::FRect;
using platform::Image;
using platform::RectTransform;
using platform::Renderer;
using platform::SceneObject;
using platform::Text;

namespace {

constexpr Color kBackground{0, 0, 0, 255};
// Drawn with a white tint, the fixture sprite Solid shows as kRed and Wide as kGreen, which is
// what the probes below look for.
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kYellow{255, 255, 0, 255};

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// A saved frame read back from its PNG, so every check also goes through SavePng.
class Picture {
public:
    // Converting to ARGB8888 gives At one 32-bit word a pixel, whatever the PNG loaded as. When
    // the file can't be read, surface_ stays null, so Loaded() comes before any question about
    // size or pixels.
    explicit Picture(const std::filesystem::path& file) {
        std::unique_ptr<SDL_Surface, SurfaceFree> loaded(IMG_Load(file.string().c_str()));
        if (loaded) surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    }
    bool Loaded() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    Color At(int x, int y) const {
        // Rows are stepped by the pitch, their length in bytes, which may exceed the width times
        // 4. The point must lie inside the picture.
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
        uint8_t r, g, b, a;
        SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
    // The edges are cut to whole numbers and the right and bottom ones are left out: {60, 600,
    // 100, 80} covers x 60 to 159 and y 600 to 679.
    int CountNot(Color background, FRect area) const {
        int count = 0;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.h); ++y) {
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.w); ++x) {
                count += At(x, y) == background ? 0 : 1;
            }
        }
        return count;
    }

private:
    std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
};

std::string Show(Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Canvases left alive by earlier tests would draw into these frames.
        platform::Engine::Reset(1);
        renderer_ = Renderer::CreateHeadless(Renderer::kCanvasWidth, Renderer::kCanvasHeight);
        ASSERT_NE(renderer_, nullptr);
        sprites_ = std::make_unique<platform::SpriteCache>(renderer_->Sdl(), std::string(REX_TESTS) + "/platform/render/fixtures");
        texts_ = std::make_unique<platform::TextRenderer>(renderer_->Sdl());
        // Opens the frame, so a test can draw without calling BeginFrame itself.
        renderer_->BeginFrame(kBackground);
        // Comes last so that a warning logged during the set-up is not counted by a test.
        platform::Log::Clear();
    }

    // A name used again overwrites its file, as the fill cases do. That does not disturb an
    // earlier Picture, which read the whole file when it was made.
    Picture Snapshot(const std::string& name) {
        const auto file = std::filesystem::path(::testing::TempDir()) / ("rex-render-" + name + ".png");
        EXPECT_TRUE(renderer_->SavePng(file));
        return Picture(file);
    }

    // Counts log lines and not occurrences: a warning that holds the text twice still counts once.
    static int WarningsNaming(std::string_view text) {
        int count = 0;
        for (const auto& line : platform::Log::Lines()) {
            count += line.level == platform::LogLevel::Warning && line.text.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Declared after the renderer so that the textures they hold are destroyed before it.
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<platform::SpriteCache> sprites_;
    std::unique_ptr<platform::TextRenderer> texts_;
};

// A canvas point and whether the fill should have reached it; the point shows kBackground when it
// has not.
struct Probe {
    int x;
    int y;
    bool filled;
};

struct FillCase {
    const char* name;
    FillMethod method;
    float amount;
    std::vector<Probe> probes;
};

// The image covers (100,100)-(500,500); its centre is (300,300).
TEST_F(RenderTest, FillCutsTheImageAsItsMethodSays) {
    // The radial fill starts straight up from the centre and runs clockwise, so a quarter is the
    // top-right and three quarters leave out the top-left. An eighth ends at 45 degrees: (320,
    // 150) lies about 8 degrees from the top and is filled, (400, 250) lies about 63 degrees from
    // it and is not, and (280, 150) is on the other side of the start.
    const std::vector<FillCase> cases = {
        {"horizontal half keeps the left", FillMethod::Horizontal, 0.5f, {{150, 300, true}, {290, 300, true}, {310, 300, false}, {450, 300, false}}},
        {"vertical half keeps the bottom", FillMethod::Vertical, 0.5f, {{300, 450, true}, {300, 310, true}, {300, 290, false}, {300, 150, false}}},
        {"radial quarter is the top-right", FillMethod::Radial360, 0.25f, {{400, 200, true}, {200, 200, false}, {400, 400, false}, {200, 400, false}}},
        {"radial three quarters spares the top-left", FillMethod::Radial360, 0.75f, {{400, 400, true}, {200, 400, true}, {200, 200, false}}},
        {"radial eighth is a wedge before the corner", FillMethod::Radial360, 0.125f, {{320, 150, true}, {400, 250, false}, {280, 150, false}}},
        {"nothing at zero", FillMethod::Horizontal, 0.0f, {{150, 300, false}, {300, 300, false}}},
        {"everything at one", FillMethod::Radial360, 1.0f, {{110, 110, true}, {490, 490, true}, {200, 200, true}}},
    };
    for (const FillCase& c : cases) {
        // Each case needs a cleared frame, or red left by the case before would show where this
        // one should be empty.
        renderer_->BeginFrame(kBackground);
        renderer_->DrawFilled(sprites_->Get("Solid", 400, 400), {100, 100, 400, 400}, Color::White(), c.method, c.amount);
        const Picture picture = Snapshot("fill");
        ASSERT_TRUE(picture.Loaded());
        for (const Probe& p : c.probes) {
            const Color seen = picture.At(p.x, p.y);
            EXPECT_EQ(seen, p.filled ? kRed : kBackground) << c.name << " at (" << p.x << "," << p.y << ") saw " << Show(seen);
        }
    }
}

TEST_F(RenderTest, FillTurnsAboutThePivot) {
    // A left-half fill turned 90 degrees clockwise about the centre becomes the top half.
    renderer_->DrawFilled(sprites_->Get("Solid", 400, 400), {100, 100, 400, 400}, Color::White(),
                          FillMethod::Horizontal, 0.5f, 90.0f);
    // Both probes are on the vertical line through the centre, at equal distances from it. An
    // unturned left half would treat them alike, so their different colours show the turn and its
    // direction.
    const Picture picture = Snapshot("turned-fill");
    EXPECT_EQ(picture.At(300, 150), kRed);
    EXPECT_EQ(picture.At(300, 450), kBackground);
}

TEST_F(RenderTest, MissingSpriteWarnsOnceAndDrawsAChecker) {
    // The warning is expected here. It must still reach the log's lines under the Silence, as the
    // count below looks for it.
    const platform::Log::Silence silence;
    SDL_Texture* first = sprites_->Get("ItemImage/Nobody", 160, 160);
    // Another size of the same missing name has to give the same texture, so the replacement is
    // kept by name and not by size.
    SDL_Texture* again = sprites_->Get("ItemImage/Nobody", 40, 300);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(WarningsNaming("ItemImage/Nobody"), 1);
    EXPECT_EQ(sprites_->Aspect("ItemImage/Nobody"), 1.0f);

    renderer_->DrawTexture(first, {0, 0, 160, 160}, Color::White());
    const Picture picture = Snapshot("missing");
    // The probes are the middles of three quarters of the 160 square: quarters side by side
    // differ, and those on the diagonal match.
    EXPECT_EQ(picture.At(40, 40), (Color{255, 0, 255, 255}));
    EXPECT_EQ(picture.At(120, 40), (Color{0, 0, 0, 255}));
    EXPECT_EQ(picture.At(120, 120), (Color{255, 0, 255, 255}));
}

TEST_F(RenderTest, SpriteIsRasterisedOncePerSizeBucket) {
    SDL_Texture* base = sprites_->Get("Solid", 100, 100);
    // 97, 100 and 110 round up to the same bucket, so the picture made for 100 x 100 serves again
    // and the count stays at one. A width of 200 falls into another bucket and needs a second
    // picture, although the height is unchanged.
    EXPECT_EQ(sprites_->Get("Solid", 97, 110), base);
    EXPECT_EQ(sprites_->RasterisedCount(), 1u);
    EXPECT_NE(sprites_->Get("Solid", 200, 100), base);
    EXPECT_EQ(sprites_->RasterisedCount(), 2u);
    EXPECT_EQ(sprites_->Aspect("Wide"), 2.0f);

    // Pairs of a wanted size and its bucket. Sizes round up, as 17 to 32 and 257 to 288, and a
    // size already on a bucket keeps it. The smallest bucket, 16, also takes negative sizes, and
    // 4096 is the cap, so a larger request gets a picture smaller than it asked for.
    const std::vector<std::pair<int, int>> buckets = {
        {-5, 16}, {1, 16}, {16, 16}, {17, 32}, {255, 256}, {256, 256}, {257, 288}, {600, 640}, {100000, 4096}};
    for (const auto& [wanted, bucket] : buckets) {
        EXPECT_EQ(platform::SpriteCache::Bucket(wanted), bucket) << "wanted " << wanted;
    }
}

// Anchors and pivot are fractions with y upwards; the expected rectangle is in canvas points with
// y downwards from the top.
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin;
    glm::vec2 anchorMax;
    glm::vec2 pivot;
    glm::vec2 anchoredPosition;
    glm::vec2 sizeDelta;
    FRect expected;
};

// Compares within a hundredth of a point, as the layout is worked out in floats; the name tells
// which case failed.
void ExpectRect(FRect seen, FRect expected, const char* name) {
    EXPECT_NEAR(seen.x, expected.x, 0.01f) << name;
    EXPECT_NEAR(seen.y, expected.y, 0.01f) << name;
    EXPECT_NEAR(seen.w, expected.w, 0.01f) << name;
    EXPECT_NEAR(seen.h, expected.h, 0.01f) << name;
}

RectTransform& AddRect(SceneObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 sizeDelta,
                       glm::vec2 anchoredPosition = {0, 0}, glm::vec2 pivot = {0.5f, 0.5f}) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = sizeDelta;
    rect.anchoredPosition = anchoredPosition;
    rect.pivot = pivot;
    return rect;
}

TEST(RectTransformTest, AnchorsPlaceTheRectOnTheCanvas) {
    // For the centred case, the anchor is the canvas centre (360, 640). Moving 10 right and 20 up
    // gives (370, 620), and half of 200 x 100 back from there is (270, 570). For the top-right
    // case, the pivot is the rectangle's own top-right corner, put at (710, 10), so its left edge
    // is at 610. With stretched anchors sizeDelta is added to the parent's size: 720 - 40 = 680.
    const std::vector<LayoutCase> cases = {
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 720, 1280}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {20, 50, 680, 1180}},
        {"centred, moved right and up", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {200, 100}, {270, 570, 200, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {610, 10, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}, {10, 1220, 100, 50}},
        {"strip along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}, {0, 1130, 720, 150}},
    };
    for (const LayoutCase& c : cases) {
        // The object has no parent, so its rectangle is laid out against the whole canvas.
        SceneObject object(c.name);
        const auto& rect = AddRect(object, c.anchorMin, c.anchorMax, c.sizeDelta, c.anchoredPosition, c.pivot);
        ExpectRect(rect.CanvasRect(), c.expected, c.name);
    }
}

TEST(RectTransformTest, ChildLaysOutInsideItsScaledParent) {
    SceneObject canvas("Canvas");
    SceneObject& panel = canvas.CreateChild("Panel");
    AddRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    panel.SetLocalScale({2, 2, 1});
    // A plain object in between passes its parent's rectangle through.
    SceneObject& group = panel.CreateChild("Group");
    SceneObject& inset = group.CreateChild("Inset");
    // The inset takes 10 points off each side of the panel in the panel's own units. The panel's
    // scale of 2 makes that 20 canvas points, so (160, 540) becomes (180, 560) and 180 x 80
    // becomes 360 x 160.
    const auto& rect = AddRect(inset, {0, 0}, {1, 1}, {-20, -20});
    ExpectRect(panel.GetComponent<RectTransform>()->CanvasRect(), {160, 540, 400, 200}, "panel");
    ExpectRect(rect.CanvasRect(), {180, 560, 360, 160}, "inset");
    EXPECT_TRUE(rect.Contains({185, 565}));
    // This point is inside the panel but left of the inset, so it tells the two rectangles apart.
    EXPECT_FALSE(rect.Contains({175, 565}));
}

TEST(RectTransformTest, ContainsFollowsTheTurn) {
    SceneObject bar("Bar");
    const auto& rect = AddRect(bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20});
    bar.SetLocalEulerAngles({0, 0, 90});
    // After the quarter turn the bar covers x 350 to 370 and y 540 to 740. The first two points
    // are inside only because of the turn, and (450, 640) would be inside only without it.
    EXPECT_TRUE(rect.Contains({360, 730}));
    EXPECT_TRUE(rect.Contains({365, 550}));
    EXPECT_FALSE(rect.Contains({450, 640}));
    // A width scaled to zero can't be undone to bring a point into the bar's own space, so even
    // the centre must count as outside.
    bar.SetLocalScale({0, 1, 1});
    EXPECT_FALSE(rect.Contains({360, 640}));
}

TEST_F(RenderTest, TextDrawsGlyphsAndRendersEachLineOnce) {
    const FRect box{60, 600, 600, 80};
    const platform::TextStyle style{40, Color::White(), platform::TextAlign::Center, true};
    renderer_->DrawText(*texts_, "Rex 42", box, style);
    // The same text, box and style again: the cached line has to serve, and the count of rendered
    // lines below stays at one.
    renderer_->DrawText(*texts_, "Rex 42", box, style);
    const Picture picture = Snapshot("text");
    EXPECT_GT(picture.CountNot(kBackground, box), 200);
    // The area ends 10 points above the box, so any ink here has left the box by more than that.
    EXPECT_EQ(picture.CountNot(kBackground, {0, 0, 720, 590}), 0);
    EXPECT_EQ(texts_->RenderedCount(), 1u);
    // Centred: ink on both sides of the middle, none near the box's ends.
    EXPECT_GT(picture.CountNot(kBackground, {300, 600, 60, 80}), 0);
    EXPECT_GT(picture.CountNot(kBackground, {360, 600, 60, 80}), 0);
    EXPECT_EQ(picture.CountNot(kBackground, {60, 600, 100, 80}), 0);
}

TEST_F(RenderTest, ChineseComesFromTheCjkFontWhenOneIsInstalled) {
    const char* cjkPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (!std::filesystem::exists(cjkPath)) GTEST_SKIP() << "no CJK font installed";
    // Opened at the size asked of Line below, so the two widths can be compared exactly. A match
    // shows that this font supplied the glyphs.
    TTF_Font* cjk = TTF_OpenFont(cjkPath, 40);
    ASSERT_NE(cjk, nullptr);
    int expectedWidth = 0;
    TTF_SizeUTF8(cjk, "金币", &expectedWidth, nullptr);
    TTF_CloseFont(cjk);
    EXPECT_EQ(texts_->Line("金币", 40, false).width, expectedWidth);
    // Mixed text joins the runs of both fonts on one line.
    EXPECT_GT(texts_->Line("Lv 金币", 40, false).width, expectedWidth);
}

TEST_F(RenderTest, TextCacheStaysBounded) {
    // Each number is a different line, so the loop asks for 20 more than the cache may hold and
    // forces evictions.
    for (size_t i = 0; i < platform::TextRenderer::kMaxCachedLines + 20; ++i) {
        texts_->Line(std::to_string(i), 20, false);
    }
    EXPECT_EQ(texts_->CachedLines(), platform::TextRenderer::kMaxCachedLines);
    // The most recent line survived the evictions.
    const size_t rendered = texts_->RenderedCount();
    // The last number of the loop; were it gone from the cache, asking again would raise the
    // rendered count.
    texts_->Line(std::to_string(platform::TextRenderer::kMaxCachedLines + 19), 20, false);
    EXPECT_EQ(texts_->RenderedCount(), rendered);
}

TEST_F(RenderTest, CanvasDrawsParentsBeforeChildrenAndSkipsWhatIsOff) {
    // This canvas is not under the engine's root and Draw is given no scene, yet it has to be
    // found and drawn.
    SceneObject canvas("Canvas");
    canvas.AddComponent<platform::Canvas>();
    AddRect(canvas, {0, 0}, {1, 1}, {0, 0});
    // With no sprite set, the image fills its rectangle with its plain colour.
    canvas.AddComponent<Image>().color = kBlue;
    SceneObject& panel = canvas.CreateChild("Panel");
    AddRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    panel.AddComponent<Image>().sprite = "Solid";
    SceneObject& badge = panel.CreateChild("Badge");
    // These anchors span the lower left quarter of the panel. The panel covers (260, 540)-(460,
    // 740), so the badge covers (260, 640)-(360, 740).
    AddRect(badge, {0, 0}, {0.5f, 0.5f}, {0, 0});
    badge.AddComponent<Image>().color = kGreen;
    SceneObject& later = canvas.CreateChild("Later");
    // Covers (410, 590)-(510, 690), overlapping the panel's right side; the probe at (440, 640)
    // lies in both.
    AddRect(later, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {100, 0});
    later.AddComponent<Image>().color = kYellow;
    SceneObject& hidden = canvas.CreateChild("Hidden");
    AddRect(hidden, {0, 0}, {1, 1}, {0, 0});
    hidden.AddComponent<Image>().color = Color::White();
    // White, as large as the canvas and later than the panel, it would cover the probes on the
    // root, the panel and the badge if an inactive object were drawn.
    hidden.SetActive(false);
    SceneObject& muted = canvas.CreateChild("Muted");
    AddRect(muted, {1, 0}, {1, 0}, {100, 100}, {-50, 50});
    // Here the object stays active and only its image is off, unlike the hidden one. Its square is
    // centred on (670, 1230), where the probe must see the root's blue.
    muted.AddComponent<Image>().SetEnabled(false);
    SceneObject& label = canvas.CreateChild("Label");
    AddRect(label, {0, 1}, {1, 1}, {0, 100}, {0, -50});
    auto& text = label.AddComponent<Text>();
    text.text = "Level 3";
    text.fontSize = 48;
    text.color = kRed;

    platform::CanvasRenderer canvasRenderer;
    // The first draw fills both caches. The counts taken after it must not change in the second,
    // which draws the same scene.
    canvasRenderer.Draw(*renderer_, *sprites_, *texts_);
    const size_t rasterised = sprites_->RasterisedCount();
    const size_t rendered = texts_->RenderedCount();
    canvasRenderer.Draw(*renderer_, *sprites_, *texts_);
    EXPECT_EQ(sprites_->RasterisedCount(), rasterised) << "a steady frame rasterised again";
    EXPECT_EQ(texts_->RenderedCount(), rendered) << "a steady frame rendered text again";

    const Picture picture = Snapshot("canvas");
    EXPECT_EQ(picture.At(5, 1275), kBlue) << "the root's own image";
    EXPECT_EQ(picture.At(300, 600), kRed) << "the panel over the root";
    EXPECT_EQ(picture.At(300, 680), kGreen) << "the badge (bottom-left quarter) over its panel";
    EXPECT_EQ(picture.At(440, 640), kYellow) << "a later sibling over an earlier one";
    EXPECT_EQ(picture.At(670, 1230), kBlue) << "the disabled image is not drawn";
    EXPECT_GT(picture.CountNot(kBlue, {0, 0, 720, 100}), 100) << "the label's text";
}

TEST_F(RenderTest, PreservedAspectFitsTheImageInside) {
    SceneObject canvas("Canvas");
    canvas.AddComponent<platform::Canvas>();
    SceneObject& icon = canvas.CreateChild("Icon");
    // The square covers (260, 540)-(460, 740). A sprite twice as wide as high fits in as 200 x
    // 100, so only y 590 to 690 is drawn: the probe near the left edge is green, and those at y
    // 580 and 700 stay empty.
    AddRect(icon, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    auto& image = icon.AddComponent<Image>();
    image.sprite = "Wide";
    image.preserveAspect = true;
    platform::CanvasRenderer().Draw(*renderer_, *sprites_, *texts_);
    const Picture picture = Snapshot("aspect");
    EXPECT_EQ(picture.At(360, 640), kGreen);
    EXPECT_EQ(picture.At(265, 640), kGreen);
    EXPECT_EQ(picture.At(360, 580), kBackground);
    EXPECT_EQ(picture.At(360, 700), kBackground);
}

struct ShadeProbe {
    const char* name;
    int x;
    int y;
    Color expected;
};

void ExpectShades(const Picture& picture, const std::vector<ShadeProbe>& probes) {
    for (const ShadeProbe& p : probes) {
        const Color seen = picture.At(p.x, p.y);
        // Blending rounds, so each colour channel may be 3 off. Alpha is not compared.
        const bool close = std::abs(seen.r - p.expected.r) <= 3 && std::abs(seen.g - p.expected.g) <= 3 &&
                           std::abs(seen.b - p.expected.b) <= 3;
        EXPECT_TRUE(close) << p.name << " at (" << p.x << "," << p.y << "): saw " << Show(seen) << ", expected "
                           << Show(p.expected);
    }
}

// A canvas stretched over its whole parent rectangle. The parent may be the engine's root or
// another canvas, which makes a nested one.
SceneObject& ScreenCanvas(SceneObject& parent, const char* name, int sortingOrder = 0) {
    SceneObject& canvas = parent.CreateChild(name);
    canvas.AddComponent<platform::Canvas>().sortingOrder = sortingOrder;
    AddRect(canvas, {0, 0}, {1, 1}, {0, 0});
    return canvas;
}

// A 100 x 100 square whose top-left corner is at (left, top) on the canvas.
Image& Square(SceneObject& parent, const char* name, float left, float top, Color color) {
    SceneObject& square = parent.CreateChild(name);
    // Anchor and pivot are both the top-left corner. Offsets count y upwards, so the distance from
    // the top goes in negated.
    AddRect(square, {0, 1}, {0, 1}, {100, 100}, {left, -top}, {0, 1});
    auto& image = square.AddComponent<Image>();
    image.color = color;
    return image;
}

TEST_F(RenderTest, GroupsFadeWhatIsBelowThemAndControlsTintTheirOwnImage) {
    SceneObject& canvas = ScreenCanvas(platform::Engine::Current().Root(), "Canvas");
    SceneObject& faded = canvas.CreateChild("Faded");
    // White over the black background shows the resulting alpha directly: 0.5 gives 255 / 2, about
    // 128, and two nested halves give 255 / 4, about 64.
    faded.AddComponent<platform::CanvasGroup>().alpha = 0.5f;
    Square(faded, "Half", 0, 0, Color::White());
    SceneObject& hidden = canvas.CreateChild("Hidden");
    hidden.AddComponent<platform::CanvasGroup>().alpha = 0.0f;
    Square(hidden, "Gone", 100, 0, Color::White());
    SceneObject& outer = canvas.CreateChild("Outer");
    outer.AddComponent<platform::CanvasGroup>().alpha = 0.5f;
    SceneObject& inner = outer.CreateChild("Inner");
    inner.AddComponent<platform::CanvasGroup>().alpha = 0.5f;
    Square(inner, "Quarter", 200, 0, Color::White());
    SceneObject& off = canvas.CreateChild("Off");
    off.AddComponent<platform::CanvasGroup>().alpha = 0.0f;
    // The alpha stays at zero, so the square can show at full strength only if a disabled group is
    // ignored.
    off.GetComponent<platform::CanvasGroup>()->SetEnabled(false);
    Square(off, "Whole", 300, 0, Color::White());
    Image& buttonFace = Square(canvas, "Button", 400, 0, Color::White());
    // The button goes on the object that holds the image, as it tints its own image. Its colours
    // are left as they come, so the grey expected below is the default for a button that is not
    // interactable.
    buttonFace.Object().AddComponent<platform::Button>().interactable = false;

    platform::CanvasRenderer().Draw(*renderer_, *sprites_, *texts_);
    ExpectShades(Snapshot("groups"), {
        {"a group at half", 50, 50, {128, 128, 128, 255}},
        {"a group at zero hides its subtree", 150, 50, kBackground},
        {"nested groups multiply", 250, 50, {64, 64, 64, 255}},
        {"a disabled group fades nothing", 350, 50, Color::White()},
        {"a disabled button's grey, at its alpha", 450, 50, {100, 100, 100, 255}},
    });
}

TEST_F(RenderTest, ScrollViewsClipTheirChildrenAndNestedViewsIntersect) {
    SceneObject& canvas = ScreenCanvas(platform::Engine::Current().Root(), "Canvas");
    // The view covers (260, 540)-(460, 740).
    SceneObject& view = canvas.CreateChild("View");
    AddRect(view, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    view.AddComponent<platform::ScrollRect>();
    SceneObject& content = view.CreateChild("Content");
    // Twice the view's size, covering (160, 440)-(560, 840), so the content sticks out on all four
    // sides and has to be cut on each.
    AddRect(content, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    content.AddComponent<Image>().color = kRed;
    // Children of the view lay out from its top-left corner.
    Square(view, "FarItem", 250, 0, kYellow);
    // Reaches from inside the view to beyond its right edge: (360, 600)-(560, 680).
    SceneObject& innerView = view.CreateChild("InnerView");
    AddRect(innerView, {0, 1}, {0, 1}, {200, 80}, {100, -60}, {0, 1});
    innerView.AddComponent<platform::ScrollRect>();
    SceneObject& strip = innerView.CreateChild("Strip");
    AddRect(strip, {0, 0}, {1, 1}, {0, 0});
    strip.AddComponent<Image>().color = kBlue;
    // Drawn after the view and far outside it, so it goes missing if the clip stays set once the
    // view is done.
    Square(canvas, "After", 0, 0, kGreen);

    platform::CanvasRenderer().Draw(*renderer_, *sprites_, *texts_);
    const Picture picture = Snapshot("scroll");
    ExpectShades(picture, {
        {"content inside the view", 300, 600, kRed},
        {"content beyond the view's left edge", 250, 640, kBackground},
        {"an item wholly outside the view", 550, 590, kBackground},
        {"the inner view inside both", 400, 640, kBlue},
        {"the inner view beyond the outer one", 480, 640, kBackground},
        {"a later sibling of the view is not clipped", 50, 50, kGreen},
    });
    // The area starts at y 100 to leave out the green square and ends at 540, where the view
    // begins.
    EXPECT_EQ(picture.CountNot(kBackground, {0, 100, 720, 440}), 0) << "ink above the view";
    EXPECT_EQ(picture.CountNot(kBackground, {0, 740, 720, 540}), 0) << "ink below the view";
}

TEST_F(RenderTest, ScreenCanvasesGoBySortingOrderAndNestedOnesDrawOnce) {
    SceneObject& root = platform::Engine::Current().Root();
    // Front is made first but has the higher order, and its square lies exactly on the one of
    // Back. Drawing in the order of creation would show blue.
    Square(ScreenCanvas(root, "Front", 1), "Red", 0, 0, kRed);
    Square(ScreenCanvas(root, "Back", 0), "Blue", 0, 0, kBlue);
    SceneObject& world = ScreenCanvas(root, "World", 5);
    // With the highest order its green square would cover the others if the screen pass drew a
    // world canvas.
    world.GetComponent<platform::Canvas>()->renderMode = platform::Canvas::Mode::World;
    Square(world, "Green", 0, 0, kGreen);
    SceneObject& nested = ScreenCanvas(*root.Find("Front"), "Nested");
    // Half-clear white shows how often it is drawn: once over black gives 128, and a second time
    // would raise it to about 192.
    Square(nested, "Glass", 200, 0, Color{255, 255, 255, 128});

    platform::CanvasRenderer().Draw(*renderer_, *sprites_, *texts_);
    ExpectShades(Snapshot("order"), {
        {"the higher sorting order in front, though made first", 50, 50, kRed},
        {"a canvas inside another is drawn once, as part of it", 250, 50, {128, 128, 128, 255}},
    });
}

TEST(RendererTest, LetterboxMapsWindowPointsAndScreenshotsTheCanvas) {
    // The 720 x 1280 canvas fits into this window at a scale of 0.5 as 360 x 640, which leaves
    // bars of 320 above and below. Window point (90, 480) is therefore canvas point (90 / 0.5,
    // (480 - 320) / 0.5) = (180, 320).
    auto renderer = Renderer::CreateHeadless(360, 1280);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FLOAT_EQ(renderer->OutputScale(), 0.5f);
    const std::vector<std::pair<glm::ivec2, glm::vec2>> points = {
        {{180, 640}, {360, 640}}, {{0, 320}, {0, 0}}, {{360, 960}, {720, 1280}}, {{90, 480}, {180, 320}}};
    for (const auto& [window, canvas] : points) {
        const glm::vec2 seen = renderer->WindowToCanvas(window.x, window.y);
        EXPECT_NEAR(seen.x, canvas.x, 0.01f) << window.x << "," << window.y;
        EXPECT_NEAR(seen.y, canvas.y, 0.01f) << window.x << "," << window.y;
    }
    renderer->BeginFrame(kBlue);
    // The rectangle is in canvas points, so it is the left half of the canvas and 180 pixels wide
    // in the saved picture.
    renderer->FillRect({0, 0, 360, 1280}, kRed);
    const auto file = std::filesystem::path(::testing::TempDir()) / "rex-render-letterbox.png";
    ASSERT_TRUE(renderer->SavePng(file));
    const Picture picture(file);
    ASSERT_TRUE(picture.Loaded());
    EXPECT_EQ(picture.Width(), 360);
    // The picture has the canvas area only, 640 high instead of the window's 1280, so the bars are
    // not saved.
    EXPECT_EQ(picture.Height(), 640);
    EXPECT_EQ(picture.At(10, 10), kRed);
    EXPECT_EQ(picture.At(350, 630), kBlue);

    const platform::Log::Silence silence;
    // A folder that does not exist must give false and a log line with the path, not an exception.
    EXPECT_FALSE(renderer->SavePng("/nonexistent-folder/shot.png"));
    EXPECT_TRUE(platform::Log::Contains("/nonexistent-folder/shot.png"));
}

TEST(CanvasComponentsTest, ConfigureReadsTemplateFields) {
    SceneObject root("Icon");
    platform::TemplateContext context("Prefabs/Test", root);
    auto& rect = root.AddComponent<RectTransform>();
    rect.Configure(nlohmann::json::parse(R"({"type": "RectTransform", "anchorMin": [0, 0.25], "anchorMax": [1, 0.75],
        "pivot": [0, 1], "anchoredPosition": [5, -6], "sizeDelta": [-10, 40]})"), context);
    // Fractions such as 0.25 and 0.75 are exact in binary, so plain equality is enough for the
    // floats in this test.
    EXPECT_EQ(rect.anchorMin, glm::vec2(0, 0.25f));
    EXPECT_EQ(rect.anchorMax, glm::vec2(1, 0.75f));
    EXPECT_EQ(rect.pivot, glm::vec2(0, 1));
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(5, -6));
    EXPECT_EQ(rect.sizeDelta, glm::vec2(-10, 40));

    auto& image = root.AddComponent<Image>();
    image.Configure(nlohmann::json::parse(R"({"type": "Image", "sprite": "ItemImage/Rex0", "color": [10, 20, 30],
        "fillAmount": 0.5, "fillMethod": "Radial360", "preserveAspect": true, "raycastTarget": false})"), context);
    EXPECT_EQ(image.sprite, "ItemImage/Rex0");
    // Three numbers make an opaque colour: the alpha left out reads as 255.
    EXPECT_EQ(image.color, (Color{10, 20, 30, 255}));
    EXPECT_EQ(image.fillAmount, 0.5f);
    EXPECT_EQ(image.fillMethod, FillMethod::Radial360);
    EXPECT_TRUE(image.preserveAspect);
    EXPECT_FALSE(image.raycastTarget);

    auto& text = root.AddComponent<Text>();
    text.Configure(nlohmann::json::parse(R"({"type": "Text", "text": "金币 100", "fontSize": 36, "color": [1, 2, 3, 4],
        "opacity": 0.5, "alignment": "Right", "bold": true})"), context);
    EXPECT_EQ(text.text, "金币 100");
    EXPECT_EQ(text.fontSize, 36.0f);
    // A fourth number sets the colour's alpha, while opacity is a field of its own and leaves it
    // alone.
    EXPECT_EQ(text.color, (Color{1, 2, 3, 4}));
    EXPECT_EQ(text.opacity, 0.5f);
    EXPECT_EQ(text.alignment, platform::TextAlign::Right);
    EXPECT_TRUE(text.bold);
}

struct BadField {
    const char* type;
    const char* fields;
    const char* message;
};

TEST(CanvasComponentsTest, BadFieldsNameTheTemplateAndTheField) {
    // An error reads as template, object, component and field, with an index when one element is
    // wrong, as in color[2] for the 300. The message is searched for as a part of the error, so a
    // case may stop at the field's name.
    const std::vector<BadField> cases = {
        {"Image", R"({"color": [255, 0]})", "Prefabs/Test: Icon.Image.color: expected an array of 3 or 4"},
        {"Image", R"({"color": [0, 0, 300]})", "Prefabs/Test: Icon.Image.color[2]: expected an integer 0..255"},
        {"Image", R"({"fillMethod": "Diagonal"})", "Prefabs/Test: Icon.Image.fillMethod: unknown fill method \"Diagonal\""},
        {"Image", R"({"fillAmount": "full"})", "Prefabs/Test: Icon.Image.fillAmount"},
        {"Text", R"({"alignment": "Middle"})", "Prefabs/Test: Icon.Text.alignment: unknown alignment \"Middle\""},
        {"Text", R"({"fontSize": "big"})", "Prefabs/Test: Icon.Text.fontSize"},
        {"RectTransform", R"({"pivot": [1]})", "Prefabs/Test: Icon.RectTransform.pivot: expected [x, y]"},
        {"SpriteRenderer", R"({"pivot": [0.5, "feet"]})", "Prefabs/Test: Icon.SpriteRenderer.pivot: expected [x, y]"},
        {"SpriteRenderer", R"({"height": -1})", "Prefabs/Test: Icon.SpriteRenderer.height: expected a height of 0 or more"},
        {"SpriteRenderer", R"({"flat": 1})", "Prefabs/Test: Icon.SpriteRenderer.flat"},
    };
    for (const BadField& c : cases) {
        // Each case has its own object, named Icon because that name is part of the messages.
        SceneObject root("Icon");
        platform::TemplateContext context("Prefabs/Test", root);
        // Stays null for a type without a line below, so a case with a new type needs its line
        // here too.
        std::unique_ptr<platform::Component> component;
        if (std::string_view(c.type) == "Image") component = std::make_unique<Image>();
        if (std::string_view(c.type) == "Text") component = std::make_unique<Text>();
        if (std::string_view(c.type) == "RectTransform") component = std::make_unique<RectTransform>();
        if (std::string_view(c.type) == "SpriteRenderer") component = std::make_unique<platform::SpriteRenderer>();
        // Ownership moves to the object; the reference is what the test goes on with.
        platform::Component& attached = root.AddComponent(std::move(component));
        try {
            attached.Configure(nlohmann::json::parse(c.fields), context);
            // Reached only when Configure throws nothing, which is the failure this test looks
            // for.
            ADD_FAILURE() << c.fields << " was accepted";
        } catch (const platform::DataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
