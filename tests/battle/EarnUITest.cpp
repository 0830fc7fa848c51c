/*
 * Checks the floating earnings label from the pool through its showing and back to rest. A test
 * takes a label with GetEarnUI, calls Show with an amount and a place, then steps frames and reads
 * the text child's height and the pool's list of resting labels. The wording comes from the string
 * table and the object from a JSON template, so the later tests rewrite those files before taking
 * a label.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <filesystem>
#include <string>

#include "battle/EarnUI.h"
#include "battle/FlowFixture.h"
#include "board/ObjectPool.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace {

class EarnUITest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        BoardWith({});
    }

    // Compares addresses, so it asks whether this very label is in the pool's resting list; being
    // inactive is a separate condition that the tests check on its own.
    static bool Resting(const EarnUI& label) {
        return std::find(ObjectPool::earnUIs.begin(), ObjectPool::earnUIs.end(), &label) != ObjectPool::earnUIs.end();
    }
};

}  // namespace

TEST_F(EarnUITest, ALabelRisesFacingTheCameraForASecondAndThenRests) {
    EarnUI& label = ObjectPool::GetEarnUI();
    EXPECT_EQ(label.Object().Parent(), ObjectPool::ItemBase());
    const glm::vec3 at{0.5f, 0.6f, 1.2f};
    label.Show("7", at);
    const platform::SceneObject& text = label.EARNText->Object();
    EXPECT_EQ(label.EARNText->text, "$ 7");
    EXPECT_EQ(label.Object().Position(), at);
    // A dot product above 0.9999 between unit vectors allows less than one degree between the
    // label's forward and the line to the camera.
    const glm::vec3 toCamera = glm::normalize(platform::Camera::Main()->Object().Position() - at);
    EXPECT_GT(glm::dot(label.Object().Forward(), toCamera), 0.9999f);

    // The text climbs 0.3 in one second, so half a second gives about 0.15; the tolerance of 0.01
    // absorbs the extra frame RunFor steps.
    RunFor(0.5f);
    EXPECT_NEAR(text.Position().y, at.y + 0.15f, 0.01f);
    EXPECT_TRUE(label.Object().ActiveSelf());
    EXPECT_FALSE(Resting(label));
    // Brings the total just past one second, when the text must stand at exactly 0.3 and not
    // overshoot.
    RunFor(0.55f);
    EXPECT_FLOAT_EQ(text.Position().y, at.y + 0.3f);
    EXPECT_FALSE(label.Object().ActiveSelf());
    EXPECT_TRUE(Resting(label));
}

TEST_F(EarnUITest, ALabelTakenAgainStartsFromItsRoot) {
    EarnUI& first = ObjectPool::GetEarnUI();
    first.Show("2", {0, 0.5f, 1});
    RunFor(1.1f);
    ASSERT_TRUE(Resting(first));

    EarnUI& again = ObjectPool::GetEarnUI();
    ASSERT_EQ(&again, &first) << "the resting label is reused";
    EXPECT_TRUE(again.Object().ActiveSelf());
    EXPECT_FALSE(Resting(again));
    again.Show("15", {1, 0.5f, 2});
    // The earlier flight left the text child 0.3 above its root, so Show has to put it back or
    // each reuse would start higher.
    EXPECT_EQ(again.EARNText->Object().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(again.EARNText->text, "$ 15");

    EXPECT_NE(&ObjectPool::GetEarnUI(), &first) << "a second label while the first is showing";
}

TEST_F(EarnUITest, ALabelSaysTheAmountInTheWordsOfTheStringTable) {
    // Replaces the table the fixture wrote; "{0}" stands for the amount, so "7" becomes "+7
    // coins".
    WriteTemplate("Strings/English", R"({"battle.earn": "+{0} coins"})");
    EarnUI& label = ObjectPool::GetEarnUI();
    label.Show("7", {0, 0.5f, 1});
    EXPECT_EQ(label.EARNText->text, "+7 coins");
}

TEST_F(EarnUITest, AMissingOrMalformedLabelTemplateIsADataError) {
    // In order: no file, a root without its EarnUI component, a text child without a Text
    // component, no child at all, and a text key that the fixture's string table lacks. Each
    // expected error names the template and the place in it.
    const struct {
        const char* text;  // none: no template
        const char* error;
    } cases[] = {
        {nullptr, "Prefabs/UI/EarnUI: (file)"},
        {R"({"name": "EarnUI", "children": [{"name": "Text", "components": [{"type": "Text"}]}]})",
         "Prefabs/UI/EarnUI: (root)"},
        {R"({"name": "EarnUI", "components": [{"type": "EarnUI"}], "children": [{"name": "Text"}]})",
         "Prefabs/UI/EarnUI: children[0]"},
        {R"({"name": "EarnUI", "components": [{"type": "EarnUI"}]})", "Prefabs/UI/EarnUI: children[0]"},
        {R"({"name": "EarnUI", "components": [{"type": "EarnUI"}],
             "children": [{"name": "Text", "components": [{"type": "Text", "key": "battle.wordless"}]}]})",
         "Prefabs/UI/EarnUI: children[0].Text.key"},
    };
    for (const auto& c : cases) {
        if (c.text != nullptr) {
            WriteTemplate(EarnUI::kTemplatePath, c.text);
        } else {
            // Deleting the file goes round WriteTemplate, which clears the cache itself, so the
            // template already read has to be dropped by hand here.
            std::filesystem::remove(platform::Resources::Root() / (std::string(EarnUI::kTemplatePath) + ".json"));
            platform::Templates::ClearCache();
        }
        try {
            ObjectPool::GetEarnUI();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << (c.text != nullptr ? c.text : "no template");
        } catch (const platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}
