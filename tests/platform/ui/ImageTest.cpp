/*
 * Checks how an Image takes its fields from a JSON template: good fields must arrive in the
 * component, and bad ones must give an error that names the template, object, component and field.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/data/ComponentFields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

using platform::Color;
using platform::FillMethod;
using platform::Image;

namespace {

TEST(ImageTest, ConfigureReadsTemplateFields) {
    platform::SceneObject icon("Icon");
    const auto& image = Configured<Image>(icon, R"({"type": "Image", "sprite": "ItemImage/Rex0", "color": [10, 20, 30],
        "fillAmount": 0.5, "fillMethod": "Radial360", "preserveAspect": true, "raycastTarget": false})");
    EXPECT_EQ(image.sprite, "ItemImage/Rex0");
    // The template gives three parts, so the alpha must be filled in as 255.
    EXPECT_EQ(image.color, (Color{10, 20, 30, 255}));
    EXPECT_EQ(image.fillAmount, 0.5f);
    EXPECT_EQ(image.fillMethod, FillMethod::Radial360);
    EXPECT_TRUE(image.preserveAspect);
    EXPECT_FALSE(image.raycastTarget);
}

TEST(ImageTest, BadFieldsNameTheTemplateAndTheField) {
    // Each message is only the part that must occur in the error. A wrong list is reported by its
    // field, a wrong entry also by its index: 300 is the third, hence "color[2]".
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"color": [255, 0]})", "Prefabs/Test: Icon.Image.color: expected an array of 3 or 4"},
        {R"({"color": [0, 0, 300]})", "Prefabs/Test: Icon.Image.color[2]: expected an integer 0..255"},
        {R"({"fillMethod": "Diagonal"})", "Prefabs/Test: Icon.Image.fillMethod: unknown fill method \"Diagonal\""},
        {R"({"fillAmount": "full"})", "Prefabs/Test: Icon.Image.fillAmount"},
    };
    for (const auto& [fields, message] : cases) {
        EXPECT_THAT(ConfigureError<Image>(fields), ::testing::HasSubstr(message)) << fields;
    }
}

}  // namespace
