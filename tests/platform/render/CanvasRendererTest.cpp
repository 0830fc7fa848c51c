/*
 * Draws small UI trees into the fixture's renderer and reads pixels back to check order, fading,
 * tinting, clipping and the reuse of prepared pictures. A test builds canvases and their children,
 * runs the canvas renderer over them, and takes a snapshot whose pixels are compared with expected
 * colours. The renderer finds the canvases itself, so a test never passes one to it. Layout
 * coordinates have y growing upward, while the pixels probed count down from the top-left corner,
 * which is why offsets and probes differ in sign.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/render/CanvasRenderer.h"
#include "platform/render/RenderFixture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

using platform::Color;
using platform::Image;
using platform::SceneObject;
using platform::Text;

namespace {

class CanvasRendererTest : public RenderFixture {};

// A screen not shown yet has its pictures made ahead at the size it will be drawn, so that
// showing it rasterises nothing.
TEST_F(CanvasRendererTest, PicturesOfHiddenScreensAreAskedForAheadAtTheirDrawnSize) {
    SceneObject canvas("Canvas");
    canvas.AddComponent<platform::Canvas>();
    AddRect(canvas, {0, 0}, {1, 1}, {0, 0});
    SceneObject& screen = canvas.CreateChild("Screen");
    AddRect(screen, {0, 0}, {1, 1}, {0, 0});
    SceneObject& panel = screen.CreateChild("Panel");
    // Anchored to the centre at a fixed size, so the panel covers the pixel at (360, 640) that is
    // probed at the end.
    AddRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 200});
    panel.AddComponent<Image>().sprite = "Wide";
    // Switched off before the prefetch, so the panel is hidden through its parent when its picture
    // is asked for.
    screen.SetActive(false);
    SceneObject world("World");
    world.AddComponent<platform::Canvas>().renderMode = platform::Canvas::Mode::World;
    AddRect(world, {0, 0}, {1, 1}, {0, 0});
    // A picture on a world canvas is the counterexample: if the prefetch took it too, the count
    // below would be 2.
    world.AddComponent<Image>().sprite = "Solid";

    platform::CanvasRenderer::Prefetch(*renderer_, *sprites_);
    EXPECT_EQ(sprites_->RasteriseAhead(1.0), 0u);
    EXPECT_EQ(sprites_->RasterisedCount(), 1u) << "only the screen's picture, not the world canvas's";
    screen.SetActive(true);
    platform::CanvasRenderer canvasRenderer;
    canvasRenderer.Draw(*renderer_, *sprites_, *texts_);
    // An unchanged count means the draw found the prepared picture. Had the size asked for ahead
    // differed from the drawn one, a second picture would have been made.
    EXPECT_EQ(sprites_->RasterisedCount(), 1u) << "the shown screen rasterised again";
    EXPECT_EQ(Snapshot("prefetched").At(360, 640), kGreen);
}

TEST_F(CanvasRendererTest, CanvasDrawsParentsBeforeChildrenAndSkipsWhatIsOff) {
    SceneObject canvas("Canvas");
    canvas.AddComponent<platform::Canvas>();
    AddRect(canvas, {0, 0}, {1, 1}, {0, 0});
    canvas.AddComponent<Image>().color = kBlue;
    SceneObject& panel = canvas.CreateChild("Panel");
    // The panel covers (260, 540)-(460, 740), and the badge its lower left quarter, (260,
    // 640)-(360, 740). The later sibling covers (410, 590)-(510, 690), so the probe at (440, 640)
    // lies where it overlaps the panel.
    AddRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    panel.AddComponent<Image>().sprite = "Solid";
    SceneObject& badge = panel.CreateChild("Badge");
    AddRect(badge, {0, 0}, {0.5f, 0.5f}, {0, 0});
    badge.AddComponent<Image>().color = kGreen;
    SceneObject& later = canvas.CreateChild("Later");
    AddRect(later, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {100, 0});
    later.AddComponent<Image>().color = kYellow;
    SceneObject& hidden = canvas.CreateChild("Hidden");
    AddRect(hidden, {0, 0}, {1, 1}, {0, 0});
    // Covers the whole canvas in white and comes after the panel, so drawing it by mistake would
    // spoil all of the probes on blue, red, green and yellow.
    hidden.AddComponent<Image>().color = Color::White();
    hidden.SetActive(false);
    SceneObject& muted = canvas.CreateChild("Muted");
    AddRect(muted, {1, 0}, {1, 0}, {100, 100}, {-50, 50});
    // The image alone is disabled while its object stays active, which is a different way of being
    // off from the one above. Its square is the bottom right corner, from (620, 1180).
    muted.AddComponent<Image>().SetEnabled(false);
    SceneObject& label = canvas.CreateChild("Label");
    AddRect(label, {0, 1}, {1, 1}, {0, 100}, {0, -50});
    auto& text = label.AddComponent<Text>();
    text.text = "Level 3";
    text.fontSize = 48;
    text.color = kRed;

    platform::CanvasRenderer canvasRenderer;
    canvasRenderer.Draw(*renderer_, *sprites_, *texts_);
    // Read after the first draw, which has to make the pictures and the text. The second draw
    // changes nothing in the scene and so must add to neither count.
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
    // The label is a strip across the top 100 pixels. Glyph shapes are not compared, just that
    // enough pixels differ from the blue behind them.
    EXPECT_GT(picture.CountNot(kBlue, {0, 0, 720, 100}), 100) << "the label's text";
}

TEST_F(CanvasRendererTest, PreservedAspectFitsTheImageInside) {
    SceneObject canvas("Canvas");
    canvas.AddComponent<platform::Canvas>();
    SceneObject& icon = canvas.CreateChild("Icon");
    AddRect(icon, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    auto& image = icon.AddComponent<Image>();
    image.sprite = "Wide";
    // The box is (260, 540)-(460, 740). The picture must fill its width, as the probe at x = 265
    // shows, but stay less than 60 pixels above and below the middle, where the background has to
    // show through.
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

// Allows a difference of 3 in each channel, since blending rounds. Alpha is left out of the
// comparison.
void ExpectShades(const Picture& picture, const std::vector<ShadeProbe>& probes) {
    for (const ShadeProbe& p : probes) {
        const Color seen = picture.At(p.x, p.y);
        const bool close = std::abs(seen.r - p.expected.r) <= 3 && std::abs(seen.g - p.expected.g) <= 3 &&
                           std::abs(seen.b - p.expected.b) <= 3;
        EXPECT_TRUE(close) << p.name << " at (" << p.x << "," << p.y << "): saw " << Show(seen) << ", expected "
                           << Show(p.expected);
    }
}

// Stretches the canvas over its parent's whole area, so children can be placed by canvas pixels.
// The sorting order matters just to the tests that overlap several canvases.
SceneObject& ScreenCanvas(SceneObject& parent, const char* name, int sortingOrder = 0) {
    SceneObject& canvas = parent.CreateChild(name);
    canvas.AddComponent<platform::Canvas>().sortingOrder = sortingOrder;
    AddRect(canvas, {0, 0}, {1, 1}, {0, 0});
    return canvas;
}

// A 100 x 100 square whose top-left corner is at (left, top) on the canvas.
Image& Square(SceneObject& parent, const char* name, float left, float top, Color color) {
    SceneObject& square = parent.CreateChild(name);
    // Anchor and pivot are both the top left corner, so the offset places that corner directly.
    // Layout y grows upward, hence the minus: top = 60 becomes -60.
    AddRect(square, {0, 1}, {0, 1}, {100, 100}, {left, -top}, {0, 1});
    auto& image = square.AddComponent<Image>();
    image.color = color;
    return image;
}

TEST_F(CanvasRendererTest, GroupsFadeWhatIsBelowThemAndControlsTintTheirOwnImage) {
    SceneObject& canvas = ScreenCanvas(platform::Engine::Current().Root(), "Canvas");
    SceneObject& faded = canvas.CreateChild("Faded");
    // The group sits on the parent and has no image of its own, so any fading seen has been passed
    // down. White at 0.5 gives 127.5, expected as 128; the nested pair gives 0.5 * 0.5 = 0.25 and
    // so 63.75, expected as 64.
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
    // An alpha of 0 would hide the square entirely if the disabled group still counted, so full
    // white proves that it is ignored.
    off.GetComponent<platform::CanvasGroup>()->SetEnabled(false);
    Square(off, "Whole", 300, 0, Color::White());
    Image& buttonFace = Square(canvas, "Button", 400, 0, Color::White());
    // The image's own colour stays white. The grey at the probe comes from the button's state,
    // applied when its image is drawn.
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

TEST_F(CanvasRendererTest, ScrollViewsClipTheirChildrenAndNestedViewsIntersect) {
    SceneObject& canvas = ScreenCanvas(platform::Engine::Current().Root(), "Canvas");
    // The view covers (260, 540)-(460, 740).
    SceneObject& view = canvas.CreateChild("View");
    AddRect(view, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    view.AddComponent<platform::ScrollRect>();
    SceneObject& content = view.CreateChild("Content");
    // Twice the view's size, so it sticks out 100 pixels on all four sides. Without clipping, red
    // would appear at x = 250 and in the bands counted above and below the view.
    AddRect(content, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    content.AddComponent<Image>().color = kRed;
    // Children of the view lay out from its top-left corner.
    Square(view, "FarItem", 250, 0, kYellow);
    // Reaches from inside the view to beyond its right edge: (360, 600)-(560, 680).
    SceneObject& innerView = view.CreateChild("InnerView");
    // The inner view reaches right to 560 but the outer one ends at 460. Clipping to the inner
    // rectangle alone would leave blue at x = 480; just the overlap, 360 to 460, may show it.
    AddRect(innerView, {0, 1}, {0, 1}, {200, 80}, {100, -60}, {0, 1});
    innerView.AddComponent<platform::ScrollRect>();
    SceneObject& strip = innerView.CreateChild("Strip");
    AddRect(strip, {0, 0}, {1, 1}, {0, 0});
    strip.AddComponent<Image>().color = kBlue;
    // Drawn after both views are done, outside either of them. It would vanish if a clip were left
    // set when its view ends.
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
    // The rectangles are x, y, width and height: this one spans y = 100 to 540 and the next 740 to
    // 1280. The green square ends at y = 100, so it is not counted.
    EXPECT_EQ(picture.CountNot(kBackground, {0, 100, 720, 440}), 0) << "ink above the view";
    EXPECT_EQ(picture.CountNot(kBackground, {0, 740, 720, 540}), 0) << "ink below the view";
}

TEST_F(CanvasRendererTest, ScreenCanvasesGoBySortingOrderAndNestedOnesDrawOnce) {
    SceneObject& root = platform::Engine::Current().Root();
    // Front is made first but has the higher order. Its square covers the same pixels as Back's,
    // so drawing in the order of creation would leave blue on top.
    Square(ScreenCanvas(root, "Front", 1), "Red", 0, 0, kRed);
    Square(ScreenCanvas(root, "Back", 0), "Blue", 0, 0, kBlue);
    // Has the highest order of all, so its green would cover the red if world canvases were drawn
    // here.
    SceneObject& world = ScreenCanvas(root, "World", 5);
    world.GetComponent<platform::Canvas>()->renderMode = platform::Canvas::Mode::World;
    Square(world, "Green", 0, 0, kGreen);
    SceneObject& nested = ScreenCanvas(*root.Find("Front"), "Nested");
    // Half transparent on purpose, to make a second drawing visible: once gives about 128, while
    // twice would give about 192. An opaque square would look the same either way.
    Square(nested, "Glass", 200, 0, Color{255, 255, 255, 128});

    platform::CanvasRenderer().Draw(*renderer_, *sprites_, *texts_);
    ExpectShades(Snapshot("order"),
                 {
                     {"the higher sorting order in front, though made first", 50, 50, kRed},
                     {"a canvas inside another is drawn once, as part of it", 250, 50, {128, 128, 128, 255}},
                 });
}

}  // namespace
