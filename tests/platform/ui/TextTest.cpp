/*
 * Checks that Text takes its fields from template JSON and rejects bad ones. Good fields are read
 * back from the configured component; bad ones must raise an error whose text leads from the
 * template through the object and component to the field.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/data/ComponentFields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

using platform::Color;
using platform::Text;

namespace {

TEST(TextTest, ConfigureReadsTemplateFields) {
    platform::SceneObject icon("Icon");
    const auto& text =
        Configured<Text>(icon, R"({"type": "Text", "text": "金币 100", "fontSize": 36, "color": [1, 2, 3, 4],
        "opacity": 0.5, "alignment": "Right", "bold": true})");
    EXPECT_EQ(text.text, "金币 100");
    EXPECT_EQ(text.fontSize, 36.0f);
    // Colour components are compared as the same whole numbers the template gives, so no scaling
    // may happen on the way in.
    EXPECT_EQ(text.color, (Color{1, 2, 3, 4}));
    EXPECT_EQ(text.opacity, 0.5f);
    EXPECT_EQ(text.alignment, platform::TextAlign::Right);
    EXPECT_TRUE(text.bold);
}

TEST(TextTest, BadFieldsNameTheTemplateAndTheField) {
    // The alignment case pins the whole message, including the rejected word; the size case pins
    // only the path to the field, leaving the wording after it free.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"alignment": "Middle"})", "Prefabs/Test: Icon.Text.alignment: unknown alignment \"Middle\""},
        {R"({"fontSize": "big"})", "Prefabs/Test: Icon.Text.fontSize"},
    };
    for (const auto& [fields, message] : cases) {
        EXPECT_THAT(ConfigureError<Text>(fields), ::testing::HasSubstr(message)) << fields;
    }
}

}  // namespace
