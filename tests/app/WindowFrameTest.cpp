/*
 * Builds a small scene of one coloured panel and one label, then checks through
 * FrameDrawer::Present when a frame counts as new. The first call must return true and an
 * immediate repeat false. After that, each table entry makes one change that must yield one true
 * and then one false. The changes pile up on the same scene and drawer, so an entry starts from
 * what the earlier ones left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "app/FrameDrawer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// The window draws a frame only when it would differ from the one on screen.
TEST(WindowFrameTest, AFrameIsDrawnOnlyWhenWhatItShowsChanged) {
    platform::SceneObject& root = platform::Engine::Reset(1).Root();
    platform::SceneObject& canvas = root.CreateChild("Canvas");
    canvas.AddComponent<platform::Canvas>();
    canvas.AddComponent<platform::RectTransform>();
    platform::SceneObject& panel = canvas.CreateChild("Panel");
    auto& rect = panel.AddComponent<platform::RectTransform>();
    rect.sizeDelta = {200, 100};
    auto& image = panel.AddComponent<platform::Image>();
    image.color = {255, 0, 0, 255};
    platform::SceneObject& label = canvas.CreateChild("Label");
    label.AddComponent<platform::RectTransform>().sizeDelta = {300, 60};
    auto& text = label.AddComponent<platform::Text>();
    text.text = "100";

    FrameDrawer drawer(platform::Renderer::CreateHeadless(720, 1280));
    EXPECT_TRUE(drawer.Present(nullptr)) << "the first frame";
    EXPECT_FALSE(drawer.Present(nullptr)) << "nothing changed";

    // Order matters: the panel is recoloured and moved before it is hidden, while those changes
    // can still be seen. Invalidate comes last and alters nothing in the scene.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a colour", [&] { image.color = {0, 0, 255, 255}; }},   {"a text", [&] { text.text = "101"; }},
        {"a position", [&] { rect.anchoredPosition = {4, 0}; }}, {"a hidden object", [&] { panel.SetActive(false); }},
        {"the window uncovered", [&] { drawer.Invalidate(); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(drawer.Present(nullptr)) << what;
        EXPECT_FALSE(drawer.Present(nullptr)) << what << ", then nothing";
    }
}

}  // namespace
