/*
 * Checks how JSON template fields reach a SpriteRenderer: one test reads the fields of a filled-in
 * template back from the component, the other feeds in single bad fields and looks for error text
 * that locates them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/data/ComponentFields.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

using platform::Color;
using platform::SpriteRenderer;

namespace {

TEST(SpriteRendererTest, ConfigureReadsTemplateFields) {
    platform::SceneObject shadow("Shadow");
    const auto& sprite =
        Configured<SpriteRenderer>(shadow, R"({"type": "SpriteRenderer", "sprite": "Board/Shadow", "height": 0.3,
        "color": [0, 0, 0, 90], "pivot": [0.5, 0.5], "flat": true, "sortingOffset": -0.05, "rotation": 15})");
    EXPECT_EQ(sprite.sprite, "Board/Shadow");
    EXPECT_FLOAT_EQ(sprite.height, 0.3f);
    EXPECT_EQ(sprite.color, (Color{0, 0, 0, 90}));
    EXPECT_EQ(sprite.pivot, glm::vec2(0.5f, 0.5f));
    EXPECT_TRUE(sprite.flat);
    EXPECT_FLOAT_EQ(sprite.sortingOffset, -0.05f);
    // The template's key is "rotation", while the member it fills is rotationDegrees.
    EXPECT_FLOAT_EQ(sprite.rotationDegrees, 15.0f);
}

TEST(SpriteRendererTest, BadFieldsNameTheTemplateAndTheField) {
    // Each row pairs one bad field with text its error must contain. The match is by substring, so
    // the "flat" row pins the path and leaves the reason open.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"pivot": [0.5, "feet"]})", "Prefabs/Test: Icon.SpriteRenderer.pivot: expected [x, y]"},
        {R"({"height": -1})", "Prefabs/Test: Icon.SpriteRenderer.height: expected a height of 0 or more"},
        {R"({"flat": 1})", "Prefabs/Test: Icon.SpriteRenderer.flat"},
    };
    for (const auto& [fields, message] : cases) {
        EXPECT_THAT(ConfigureError<SpriteRenderer>(fields), ::testing::HasSubstr(message)) << fields;
    }
}

}  // namespace
