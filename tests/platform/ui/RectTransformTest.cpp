/*
 * Checks where RectTransform places a rectangle on a 720 x 1280 canvas, which points it claims,
 * and how it is read from a template. Rectangles come back as x, y, width, height with y running
 * down from the top, while anchors, pivots and anchored positions run up from the bottom. The
 * layout tests attach the component through AddRect and ask it for its canvas rectangle; the field
 * tests go through Configured and ConfigureError instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/data/ComponentFields.h"
#include "platform/render/RenderFixture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

using platform::FRect;
using platform::RectTransform;
using platform::SceneObject;

namespace {

struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin;
    glm::vec2 anchorMax;
    glm::vec2 pivot;
    glm::vec2 anchoredPosition;
    glm::vec2 sizeDelta;
    FRect expected;
};

// Compares side by side with a tolerance of 0.01 because the layout is float arithmetic. The
// expectations are non-fatal, so one bad case reports all its wrong sides and the table goes on.
void ExpectRect(FRect seen, FRect expected, const char* name) {
    EXPECT_NEAR(seen.x, expected.x, 0.01f) << name;
    EXPECT_NEAR(seen.y, expected.y, 0.01f) << name;
    EXPECT_NEAR(seen.w, expected.w, 0.01f) << name;
    EXPECT_NEAR(seen.h, expected.h, 0.01f) << name;
}

TEST(RectTransformTest, AnchorsPlaceTheRectOnTheCanvas) {
    // In the centred case the pivot lands at x 360 + 10 = 370 and, as up is positive, at y 640 -
    // 20 = 620. Half of 200 x 100 back from there gives the corner 270, 570.
    const std::vector<LayoutCase> cases = {
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 720, 1280}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {20, 50, 680, 1180}},
        {"centred, moved right and up",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {200, 100},
         {270, 570, 200, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {610, 10, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}, {10, 1220, 100, 50}},
        {"strip along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}, {0, 1130, 720, 150}},
    };
    for (const LayoutCase& c : cases) {
        // Each case gets its own object with no parent, so the anchors are fractions of the whole
        // canvas.
        SceneObject object(c.name);
        const auto& rect = AddRect(object, c.anchorMin, c.anchorMax, c.sizeDelta, c.anchoredPosition, c.pivot);
        ExpectRect(rect.CanvasRect(), c.expected, c.name);
    }
}

TEST(RectTransformTest, ChildLaysOutInsideItsScaledParent) {
    SceneObject canvas("Canvas");
    SceneObject& panel = canvas.CreateChild("Panel");
    AddRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    // Scaling about the centre turns 200 x 100 into 400 x 200 at 160, 540. The inset's margin is
    // scaled too: 20 units less become 40 pixels less, so 10 units, or 20 pixels, go on each side.
    panel.SetLocalScale({2, 2, 1});
    // A plain object in between passes its parent's rectangle through.
    SceneObject& group = panel.CreateChild("Group");
    SceneObject& inset = group.CreateChild("Inset");
    const auto& rect = AddRect(inset, {0, 0}, {1, 1}, {-20, -20});
    ExpectRect(panel.GetComponent<RectTransform>()->CanvasRect(), {160, 540, 400, 200}, "panel");
    ExpectRect(rect.CanvasRect(), {180, 560, 360, 160}, "inset");
    EXPECT_TRUE(rect.Contains({185, 565}));
    EXPECT_FALSE(rect.Contains({175, 565}));
}

TEST(RectTransformTest, ContainsFollowsTheTurn) {
    SceneObject bar("Bar");
    const auto& rect = AddRect(bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20});
    // A quarter turn about the centre makes the 200 x 20 bar cover x 350 to 370 and y 540 to 740.
    // The point 450, 640 lay inside before the turn and must now miss.
    bar.SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(rect.Contains({360, 730}));
    EXPECT_TRUE(rect.Contains({365, 550}));
    EXPECT_FALSE(rect.Contains({450, 640}));
    // With no width left the bar has no area, so even its own centre must count as outside.
    bar.SetLocalScale({0, 1, 1});
    EXPECT_FALSE(rect.Contains({360, 640}));
}

TEST(RectTransformTest, ConfigureReadsTemplateFields) {
    SceneObject icon("Icon");
    const auto& rect =
        Configured<RectTransform>(icon, R"({"type": "RectTransform", "anchorMin": [0, 0.25], "anchorMax": [1, 0.75],
        "pivot": [0, 1], "anchoredPosition": [5, -6], "sizeDelta": [-10, 40]})");
    EXPECT_EQ(rect.anchorMin, glm::vec2(0, 0.25f));
    EXPECT_EQ(rect.anchorMax, glm::vec2(1, 0.75f));
    EXPECT_EQ(rect.pivot, glm::vec2(0, 1));
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(5, -6));
    EXPECT_EQ(rect.sizeDelta, glm::vec2(-10, 40));
}

TEST(RectTransformTest, BadFieldsNameTheTemplateAndTheField) {
    EXPECT_THAT(ConfigureError<RectTransform>(R"({"pivot": [1]})"),
                ::testing::HasSubstr("Prefabs/Test: Icon.RectTransform.pivot: expected [x, y]"));
}

}  // namespace
