/*
 * Checks that the loaders of shipped tables, sounds, pictures, fonts and templates either take a
 * broken input or refuse it with a DataError that names the file. Nearly every test has the same
 * shape: a table of cases, a load wrapped in Outcome, which turns the result into a string, and a
 * comparison with "ok" or with the message. Tables and templates get their broken texts from
 * hostile::ForEachMutation, the other inputs are written out by hand. The two fixtures share the
 * static resource root, which the template fixture moves to a private copy and puts back
 * afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "ads/AdvertisementData.h"
#include "app/ComponentTypes.h"
#include "audio/AudioData.h"
#include "core/GameData.h"
#include "hostile/HostileText.h"
#include "hostile/HostileWav.h"
#include "hostile/StandInComponents.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/device/PcmClip.h"
#include "platform/render/Renderer.h"
#include "platform/render/SvgHeader.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that the bytes arrive unchanged, which the WAV case needs. A file that cannot
// be opened gives an empty string and no error, so a test notices it only when the unchanged text
// fails to load.
std::string ShippedText(const std::string& file) {
    std::ifstream in(fs::path(REX_ASSETS) / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "ok", or the DataError's message: a loader may refuse a text only by naming the file.
std::string Outcome(const std::function<void()>& load) {
    // Only DataError is turned into a string. Another exception type leaves this function and
    // fails the test, so a raw parser or standard library exception never passes as a proper
    // refusal.
    try {
        load();
        return "ok";
    } catch (const platform::DataError& e) {
        return e.what();
    }
}

// The first levels stand for all of them: each level is read alike, and the whole file is slow to mutate.
std::string FirstLayouts(const std::string& layouts) {
    // Keeps the one key "LevelSceneDataInfo" and drops the rest of the root. The array must hold
    // at least three entries, since indexing a const Json past its end is undefined and does not
    // throw.
    const platform::Json all = platform::Json::parse(layouts);
    platform::Json first = platform::Json::object();
    first["LevelSceneDataInfo"] = platform::Json::array();
    for (size_t k = 0; k < 3; ++k) first["LevelSceneDataInfo"].push_back(all["LevelSceneDataInfo"][k]);
    return first.dump();
}

// Feeds `load` every mutation of `text`, taken from at most 16 leaves, with the 10 MB string
// included. `resourcePath` must be the very path that `load` passes on to the loader, because the
// expected start of each message is built from it.
void ExpectEveryMutationLoadsOrNamesFileAndField(const std::string& text, std::string_view resourcePath,
                                                 const std::function<void(std::string_view)>& load) {
    const std::string named = std::string(resourcePath) + ": ";
    hostile::ForEachMutation(text, 16, true, [&](const hostile::Mutation& m) {
        const std::string outcome = Outcome([&] { load(m.text); });
        if (outcome == "ok") {
            // Loading is a fair result for an extreme number or a removed optional field, but not
            // for a type the field can never have. The return ends the check of this one mutation
            // only.
            EXPECT_FALSE(m.wrongType) << resourcePath << ", " << m.what << ": loaded";
            return;
        }
        // rfind with position 0 matches only at the start of the message, so the file name has to
        // come first. The printed part is cut to 300 characters because a message may quote a huge
        // input.
        EXPECT_EQ(outcome.rfind(named, 0), 0u) << m.what << ": " << outcome.substr(0, 300);
        if (m.wrongType) {
            // A wrong type must be traced to its field as well: for the path "Data/SceneData" and
            // the field "Person[3].HP" the message has to contain "Data/SceneData: Person[3].HP:
            // ".
            EXPECT_NE(outcome.find(named + m.field + ": "), std::string::npos)
                << m.what << ": " << outcome.substr(0, 300);
        }
    });
}

class DataFilesHostileTest : public ::testing::Test {
protected:
    // The root is static state that other fixtures change too, so it is set before each test and
    // not taken over from the one before.
    void SetUp() override { platform::Resources::SetRoot(REX_ASSETS); }

    // Being a member, it lasts from before SetUp until after TearDown, so it covers the whole test
    // body.
    platform::Log::Silence silence_;
};

}  // namespace

// Each case pairs a shipped text with its loader, and both halves use the same path constant. The
// level table is first cut to three entries by FirstLayouts, the others go in whole.
TEST_F(DataFilesHostileTest, EveryMutationOfAShippedTableLoadsOrIsRefusedNamingFileAndField) {
    struct Case {
        std::string text;
        std::string_view resourcePath;
        std::function<void(std::string_view)> load;
    };
    const Case cases[] = {
        {ShippedText("Json/PDItemDataJson.json"), GameData::PDItemDataPath,
         [](std::string_view text) { GameData::LoadPDItemData(GameData::PDItemDataPath, text); }},
        {FirstLayouts(ShippedText("Json/LevelSceneDataJson.json")), GameData::LevelSceneDataPath,
         [](std::string_view text) { GameData::LoadLevelSceneData(GameData::LevelSceneDataPath, text); }},
        {ShippedText("Data/SceneData.json"), GameData::SceneDataPath,
         [](std::string_view text) { GameData::LoadSceneData(GameData::SceneDataPath, text); }},
        {ShippedText("Data/AudioData.json"), AudioData::ResourcePath,
         [](std::string_view text) {
             // Loading takes two steps that can each refuse: parsing reports broken syntax, and
             // FromJson reports fields through the FieldPath. Both are given the same resource
             // path, so a message starts alike whichever step fails.
             AudioData::FromJson(platform::ParseJsonText(AudioData::ResourcePath, text),
                                 platform::FieldPath(AudioData::ResourcePath));
         }},
        {ShippedText("AdvertisementData.json"), AdvertisementData::ResourcePath,
         [](std::string_view text) {
             AdvertisementData::FromJson(platform::ParseJsonText(AdvertisementData::ResourcePath, text),
                                         platform::FieldPath(AdvertisementData::ResourcePath));
         }},
    };
    for (const Case& c : cases) {
        // The unchanged text has to load first. If it were refused already, its mutations would be
        // refused for the same reason and the checks below would prove nothing.
        ASSERT_EQ(Outcome([&] { c.load(c.text); }), "ok") << c.resourcePath;
        ExpectEveryMutationLoadsOrNamesFileAndField(c.text, c.resourcePath, c.load);
    }
}

TEST_F(DataFilesHostileTest, TextsThatBreakTheParserAreRefusedWithTheirPlace) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"a number too large for a double", R"({"LevelCoinDatainfo": [1e999]})",
         "Data/SceneData: number overflow parsing '1e999'"},
        {"arrays nested past the limit", R"({"LevelCoinDatainfo": )" + hostile::DeepArray(300) + "}",
         "Data/SceneData: line 1, column 278: arrays and objects nested deeper than 256 levels"},
        {"objects nested past the limit, on a later line", "{\n" + std::string(300, '{'),
         "Data/SceneData: line 2, column 256: arrays and objects nested deeper than 256 levels"},
        {"brackets inside a string do not count", R"({"shopPersonT": ")" + std::string(300, '[') + R"(", "x": 5})",
         "Data/SceneData: LevelCoinDatainfo: must hold at least one entry"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Outcome([&] { GameData::LoadSceneData(GameData::SceneDataPath, c.text); }), c.message) << c.what;
    }
}

TEST_F(DataFilesHostileTest, NumbersAFloatCannotHoldAreRefused) {
    // The value is built in memory because JSON text has no way to write NaN.
    platform::Json value = {{"volume", std::nan("")}};
    float out = 0.0f;
    const platform::FieldPath path("Data/AudioData");
    EXPECT_EQ(Outcome([&] { platform::ReadValue(value["volume"], out, path.Key("volume")); }),
              "Data/AudioData: volume: expected a finite number");
    // 1e39 is an ordinary double but lies above the largest float, about 3.4e38, so it is the
    // narrowing that has to be refused here and not the parsing.
    value["volume"] = 1e39;
    EXPECT_EQ(Outcome([&] { platform::ReadValue(value["volume"], out, path.Key("volume")); }),
              "Data/AudioData: volume: number 1e+39 is outside the range of a float");
}

TEST_F(DataFilesHostileTest, AWavTheGameCannotPlayIsRefusedNamingFileAndReason) {
    using hostile::WavFile;
    // The default shape is a 44-byte header followed by 100 frames of 2 bytes, 244 bytes in all.
    // The cuts in the cases below are measured from this layout.
    const std::string mono = WavFile({});
    struct Case {
        const char* what;
        std::string bytes;
        std::string outcome;  // "ok", or the start of the message
    };
    // The cuts follow the layout: 14 bytes end inside the first chunk's name, 30 bytes leave 30 -
    // 20 = 10 of the 16 format bytes, and dropping the last 60 leaves 140 of the 200 sample bytes.
    // Offsets 16 to 19 hold the size of the format chunk, so the four bytes put there read as
    // 0x7FFFFFFF. The half frame is 2 bytes of data where a stereo 16-bit frame takes 4. A bare
    // "clip.wav: " fixes the file name and leaves the reason open.
    const Case cases[] = {
        {"a shipped clip", ShippedText("Audio/buy.wav"), "ok"},
        {"four channels are mixed down to stereo", WavFile({.channels = 4}), "ok"},
        {"8-bit samples are widened", WavFile({.bitsPerSample = 8}), "ok"},
        {"nine channels", WavFile({.channels = 9}), "clip.wav: channels: 9 channels cannot be played"},
        {"cut inside the header", mono.substr(0, 14), "clip.wav: (file): not a WAV file the game can read"},
        {"cut inside the format", mono.substr(0, 30),
         "clip.wav: (file): cut short: chunk \"fmt \" claims 16 bytes, the file holds 10 more"},
        {"cut inside the samples", mono.substr(0, mono.size() - 60),
         "clip.wav: (file): cut short: chunk \"data\" claims 200 bytes, the file holds 140 more"},
        {"a data chunk claiming 4 GB", WavFile({.declaredDataBytes = 0xFFFFFFF0u}),
         "clip.wav: (file): cut short: chunk \"data\" claims 4294967280 bytes, the file holds 200 more"},
        {"a format chunk claiming 2 GB", mono.substr(0, 16) + std::string("\xff\xff\xff\x7f", 4) + mono.substr(20),
         "clip.wav: (file): cut short: chunk \"fmt \" claims 2147483647 bytes"},
        {"no samples at all", WavFile({.frames = 0}), "clip.wav: data: holds no samples"},
        {"half a frame", WavFile({.channels = 2, .frames = 0, .declaredDataBytes = 2}) + std::string(2, '\0'),
         "clip.wav: "},
        {"a sample rate of 0", WavFile({.rate = 0}), "clip.wav: "},
        {"a sample rate of ten million", WavFile({.rate = 10000000}),
         "clip.wav: rate: 10000000 Hz, outside 1000 to 384000 Hz"},
        {"an empty file", "", "clip.wav: (file): "},
        {"text, not sound", "RIFF is not enough", "clip.wav: (file): not a WAV file the game can read"},
        {"a file past the size limit", std::string(platform::PcmClip::kMaxFileBytes + 1, '\0'),
         "clip.wav: (file): more than the 16 MiB a sound file may have"},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const std::string outcome = Outcome([&] {
            const platform::PcmClip clip = platform::PcmClip::FromWav("clip.wav", {bytes, c.bytes.size()});
            // Loading without an exception is not enough: the clip must also come out with one or
            // two channels and some bytes. Otherwise a DataError is thrown here, so that Outcome
            // reports something other than "ok".
            if (clip.channels < 1 || clip.channels > 2 || clip.bytes.empty())
                throw platform::DataError("clip.wav", "", "unplayable");
        });
        if (c.outcome == "ok") {
            EXPECT_EQ(outcome, "ok") << c.what;
        } else {
            // Only the start is compared, so an expected text may stop before details that are not
            // worth pinning down.
            EXPECT_EQ(outcome.rfind(c.outcome, 0), 0u) << c.what << ": " << outcome;
        }
    }
}

// Read gets nothing but the text and a name, with no renderer set up, so both the aspect and the
// refusals come from the start tag alone.
TEST_F(DataFilesHostileTest, AnSvgHeaderGivesTheAspectOrIsRefusedBeforeAnythingIsRasterised) {
    struct Case {
        const char* what;
        std::string text;
        std::string outcome;  // the aspect, or the message
    };
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    // With both width and height the aspect is their quotient, 600 / 200 = 3. If one is absent or
    // a percentage, the viewBox decides: width 400 with a 100 by 50 box gives 2. The stream prints
    // six significant digits, so 170 / 230 appears as 0.73913. The 8000 by 1 picture is under the
    // limit of 8192 on both sides and is refused for its proportions only. Tags inside the comment
    // and the doctype must not be taken for the real one.
    const Case cases[] = {
        {"width and height", xml + "\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"200\">", "3"},
        {"only a viewBox", "<svg viewBox=\"0,0 170 230\"/>", "0.73913"},
        {"a width and a viewBox", "<svg width='400' viewBox='0 0 100 50'><rect/></svg>", "2"},
        {"units and a percentage", "<svg width=\"2in\" height=\"100%\" viewBox=\"0 0 1 1\">", "1"},
        {"after a comment and a doctype",
         "<!-- <svg width='1'> --><!DOCTYPE svg [<!ENTITY a \"<svg>\">]>\n<svg height=\"10mm\" width=\"20mm\">", "2"},
        {"an absurd size", "<svg width=\"100000\" height=\"100000\">",
         "pic.svg: width: 100000 px, more than the 8192 a picture may declare"},
        {"an absurd viewBox", "<svg viewBox=\"0 0 5 100000\">",
         "pic.svg: viewBox: 100000 px, more than the 8192 a picture may declare"},
        {"a size no float holds", "<svg width=\"1e39\" height=\"5\">", "pic.svg: width: \"1e39\" is not a length"},
        {"an infinite size", "<svg width=\"inf\" height=\"5\">", "pic.svg: width: \"inf\" is not a length"},
        {"a thread of a picture", "<svg width=\"8000\" height=\"1\">",
         "pic.svg: (svg): 8000 x 1 px: one side more than 1000 times the other"},
        {"a zero height", "<svg width=\"8\" height=\"0\">", "pic.svg: height: must be more than 0"},
        {"a negative viewBox", "<svg viewBox=\"0 0 -5 5\">",
         "pic.svg: viewBox: expected four numbers, the last two more than 0"},
        {"a viewBox of three numbers", "<svg viewBox=\"0 0 5\">",
         "pic.svg: viewBox: expected four numbers, the last two more than 0"},
        {"no size at all", "<svg>", "pic.svg: (svg): declares no size: give it width and height or a viewBox"},
        {"a size in words", "<svg width=\"wide\" height=\"5\">", "pic.svg: width: \"wide\" is not a length"},
        {"not a picture", "garbage", "pic.svg: (file): not an SVG picture: no <svg> element at its start"},
        {"another element first", "<html><svg width='5' height='5'>",
         "pic.svg: (file): not an SVG picture: no <svg> element at its start"},
        {"a name that only starts like svg", "<svgx width='5' height='5'>",
         "pic.svg: (file): not an SVG picture: no <svg> element at its start"},
        {"an unquoted value", "<svg width=5 height=5>", "pic.svg: (svg): attribute \"width\" has no quoted value"},
        {"an unclosed value", "<svg width=\"5", "pic.svg: (svg): attribute \"width\" has no quoted value"},
        {"an unclosed tag", "<svg width=\"5\" height=\"5\"",
         "pic.svg: (svg): the <svg> start tag does not end within the first 64 KiB"},
        {"a tag past the header limit",
         "<svg " + std::string(platform::SvgHeader::kMaxHeaderBytes, ' ') + "width='5' height='5'>",
         "pic.svg: (svg): the <svg> start tag does not end within the first 64 KiB"},
        {"an unclosed comment", "<!-- <svg width='5' height='5'>",
         "pic.svg: (file): not an SVG picture: no <svg> element at its start"},
    };
    for (const Case& c : cases) {
        const std::string outcome = Outcome([&] {
            std::ostringstream aspect;
            aspect << platform::SvgHeader::Read("pic.svg", c.text).Aspect();
            // Outcome can return only "ok" or a message, so the aspect is carried out as the
            // message of a DataError with the reason "aspect".
            throw platform::DataError(aspect.str(), "", "aspect");
        });
        const std::string aspect = outcome.substr(0, outcome.find(": aspect"));
        // A result ending in ": aspect" is a success and is stripped down to the number. Anything
        // else is a refusal and is compared whole.
        EXPECT_EQ(outcome.ends_with(": aspect") ? aspect : outcome, c.outcome) << c.what;
    }
}

TEST_F(DataFilesHostileTest, AFontThatCannotBeOpenedIsRefusedNamingIt) {
    auto renderer = platform::Renderer::CreateHeadless(64, 64);
    ASSERT_NE(renderer, nullptr);
    // The process id in the name keeps test processes that run side by side from sharing the file.
    const fs::path notAFont = fs::temp_directory_path() / ("rex-not-a-font-" + std::to_string(::getpid()) + ".ttf");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before a
    // font is opened from it.
    std::ofstream(notAFont) << "not a font";
    const platform::FontFiles shipped;
    struct Case {
        const char* what;
        platform::FontFiles fonts;
        std::string named;
    };
    // Each failing case spoils one face and keeps the other as shipped, so the message can be
    // right only if it names the face that is at fault. The last case shows that the untouched
    // pair opens.
    const Case cases[] = {
        {"a missing regular face",
         {"/nonexistent/Regular.ttf", shipped.bold},
         "/nonexistent/Regular.ttf: (file): cannot open the font"},
        {"a missing bold face",
         {shipped.regular, "/nonexistent/Bold.ttf"},
         "/nonexistent/Bold.ttf: (file): cannot open the font"},
        {"a file that is no font",
         {notAFont.string(), shipped.bold},
         notAFont.string() + ": (file): cannot open the font"},
        {"the shipped fonts", shipped, "ok"},
    };
    for (const Case& c : cases) {
        const std::string outcome = Outcome([&] { platform::TextRenderer texts(renderer->Sdl(), c.fonts); });
        EXPECT_EQ(outcome.rfind(c.named, 0), 0u) << c.what << ": " << outcome;
    }
    fs::remove(notAFont);
}

namespace {

// The shipped templates in a folder of their own, loaded with stand-ins for the game's components.
class TemplatesHostileTest : public ::testing::Test {
protected:
    // Works on a copy because Instantiate overwrites template files, which must not happen to the
    // shipped ones. The old folder is removed first, since a killed run with the same process id
    // may have left files behind.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("rex-hostile-templates-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(fs::path(REX_ASSETS) / "Prefabs", root_ / "Prefabs", fs::copy_options::recursive);
        platform::Resources::SetRoot(root_);
        RegisterStandInComponents();
        platform::Engine::Reset(1);
    }
    void TearDown() override {
        RegisterComponentTypes();
        platform::Templates::ClearCache();
        platform::Engine::Reset(1);
        platform::Resources::SetRoot(REX_ASSETS);
        fs::remove_all(root_);
    }
    std::string Instantiate(const std::string& resourcePath, const std::string& text) {
        // Replaces the template on disk, and the stream is closed before the load reads it. The
        // cache has to be cleared as well, or a template kept from an earlier call could be used
        // in place of the new text.
        std::ofstream(root_ / (resourcePath + ".json"), std::ios::binary | std::ios::trunc) << text;
        platform::Templates::ClearCache();
        return Outcome([&] {
            // A null result is passed over and still counts as "ok", because only a DataError
            // makes the outcome differ.
            if (platform::SceneObject* made =
                    platform::Templates::Instantiate(resourcePath, platform::Engine::Current().Root())) {
                made->Detach();
            }
        });
    }
    fs::path root_;
    platform::Log::Silence silence_;
};

}  // namespace

// Looser than the table test: a mutation that loads is accepted even when its type is wrong, and a
// refusal has to name the file but not the field.
TEST_F(TemplatesHostileTest, EveryMutationOfAShippedTemplateIsMadeOrRefusedNamingTheFile) {
    // One loader reads them all, so the 10 MB string goes into the first template only.
    bool withHugeString = true;
    for (const char* path : {"Prefabs/Obj/Person/_PersonBase", "Prefabs/Obj/Person/Rookie",
                             "Prefabs/Obj/PersonAttItem/Bullet", "Prefabs/UI/ComUI", "Prefabs/Scene/Start"}) {
        const std::string shipped = ShippedText(std::string(path) + ".json");
        ASSERT_EQ(Instantiate(path, shipped), "ok") << path;
        // std::exchange hands over the old value and stores false, so the first template gets true
        // and the later ones get false.
        hostile::ForEachMutation(shipped, 12, std::exchange(withHugeString, false), [&](const hostile::Mutation& m) {
            const std::string outcome = Instantiate(path, m.text);
            if (outcome != "ok") {
                EXPECT_EQ(outcome.rfind(std::string(path) + ": ", 0), 0u) << m.what << ": " << outcome.substr(0, 300);
            }
        });
        // Puts the shipped text back after the last mutation. A later template in the list that
        // builds on this one would otherwise be read over a broken base.
        std::ofstream(root_ / (std::string(path) + ".json"), std::ios::trunc) << shipped;
    }
}

TEST_F(TemplatesHostileTest, BadBasesAndPatchesAreRefusedNamingFileAndField) {
    // These files serve as bases for the cases below. Each holds one fault of its own, so a
    // message can show whether the blame falls on the base or on the template that uses it.
    std::ofstream(root_ / "Prefabs/List.json") << "[1, 2]";
    std::ofstream(root_ / "Prefabs/NamedByNumber.json") << R"({"children": [{"name": 5}, {"name": "Body"}]})";
    std::ofstream(root_ / "Prefabs/BadSprite.json")
        << R"({"children": [{"name": "Body", "components": [{"type": "SpriteRenderer", "height": "big"}]}]})";
    std::ofstream(root_ / "Prefabs/FarAway.json") << R"({"children": [{"name": "Body", "position": [0, 1e300, 0]}]})";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // The file named must be the one that wrote the bad value: a base's own height is reported
    // under the base, while a height set by a patch is reported under "Prefabs/Bad". Positions in
    // the file appear as children[0], component fields by object and component name. The layer
    // 4294967307 is 2^32 + 11, which would turn into the valid layer 11 if it were cut to 32 bits
    // before the range check.
    const Case cases[] = {
        {"a base that does not exist", R"({"base": "Prefabs/Nothing"})",
         "Prefabs/Bad: base: no template \"Prefabs/Nothing\""},
        {"a base that is not an object", R"({"base": "Prefabs/List"})", "Prefabs/List: (root): expected an object"},
        {"a patch path that is not text",
         R"({"base": "Prefabs/Obj/Person/_PersonBase", "patch": [{"path": 3, "type": "Image"}]})",
         "Prefabs/Bad: patch[0].path: expected a string"},
        {"patch fields that are not an object",
         R"({"base": "Prefabs/Obj/Person/_PersonBase", "patch": [{"path": "Body", "type": "SpriteRenderer", "fields": [1]}]})",
         "Prefabs/Bad: patch[0].fields: expected an object"},
        {"a fault of the base is the base's",
         R"({"base": "Prefabs/NamedByNumber", "patch": [{"path": "Body", "type": "Image"}]})",
         "Prefabs/NamedByNumber: children[0].name: expected a string"},
        {"a field of a component the base gave is the base's", R"({"base": "Prefabs/BadSprite"})",
         "Prefabs/BadSprite: Body.SpriteRenderer.height: expected a number"},
        {"a field of a component the unit patched is the unit's",
         R"({"base": "Prefabs/Obj/Person/_PersonBase", "patch": [{"path": "Body", "type": "SpriteRenderer", "fields": {"height": "big"}}]})",
         "Prefabs/Bad: Body.SpriteRenderer.height: expected a number"},
        {"a position beyond a float in the base", R"({"base": "Prefabs/FarAway"})",
         "Prefabs/FarAway: children[0].position[1]: number 1e+300 is outside the range of a float"},
        {"a position beyond a float", R"({"position": [0, 1e39, 0]})",
         "Prefabs/Bad: position[1]: number 1e+39 is outside the range of a float"},
        {"an [x, y] beyond a float",
         R"({"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [1e300, 5]}]})",
         "Prefabs/Bad: Panel.RectTransform.sizeDelta[0]: number 1e+300 is outside the range of a float"},
        {"an [x, y, z] beyond a float",
         R"({"name": "Box", "components": [{"type": "BoxCollider", "size": [1, -1e300, 1]}]})",
         "Prefabs/Bad: Box.BoxCollider.size[1]: number -1e+300 is outside the range of a float"},
        {"a layer past 31", R"({"children": [{"layer": 4294967307}]})",
         "Prefabs/Bad: children[0].layer: expected a layer number from 0 to 31"},
        {"a negative layer", R"({"layer": -1})", "Prefabs/Bad: layer: expected a layer number from 0 to 31"},
    };
    for (const Case& c : cases) {
        // Every case is written to the same file, each replacing the one before, and the whole
        // message is compared.
        EXPECT_EQ(Instantiate("Prefabs/Bad", c.text), c.message) << c.what;
    }
}
