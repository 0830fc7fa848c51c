/*
 * Checks how JSON text becomes C++ values and what the error says when it does not fit. A
 * FieldPath starts with the resource name and gathers keys and indexes on the way down, so that a
 * DataError names the exact place, as in Person[3].HP. Helpers turn the result of a read into a
 * string, which lets values and error messages be compared in the same way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/data/JsonReader.h"

namespace {

using platform::DataError;
using platform::FieldPath;
using platform::Json;

// What reading `text` into a T says: its value as JSON, or the error message.
template <typename T>
std::string ReadOutcome(const std::string& text) {
    T out{};
    try {
        platform::ReadValue(Json::parse(text), out, FieldPath("Res").Key("F"));
        // The value comes back as JSON text, so a string keeps its quotes and the float 2 reads
        // 2.0.
        return Json(out).dump();
    } catch (const DataError& e) {
        return e.what();
    }
}

// Vectors of records are filled through FromJson. No input below contains -1 or "unset", so a
// field left alone can be told from one that was read.
struct Unit {
    int32_t HP = -1;
    std::string Name = "unset";

    static Unit FromJson(const Json& record, const FieldPath& path) {
        // Checked before the fields, so that a record such as [] is reported at its own path and
        // not at HP.
        platform::RequireObject(record, path);
        Unit unit;
        platform::ReadField(record, "HP", unit.HP, path);
        platform::ReadField(record, "Name", unit.Name, path);
        return unit;
    }
};

// Turns only a DataError into text. An exception of another type passes through and fails the
// test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DataError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(JsonReader, SyntaxErrorsNameFileLineAndColumn) {
    // Lines and columns count from 1 and point at the character where reading failed: in {"a":
    // tru} the brace in column 10 cuts the literal short. When the text ends too early, its last
    // character is given, as column 6 of "[1, 2".
    const std::pair<std::string, std::string> cases[] = {
        {"{\n  \"a\": 1,\n  }", "Json/PDItemDataJson: line 3, column 3: syntax error"},
        {"{\"a\": tru}", "Json/PDItemDataJson: line 1, column 10: syntax error"},
        {"", "Json/PDItemDataJson: line 1, column 1: syntax error"},
        {"[1, 2", "Json/PDItemDataJson: line 1, column 6: syntax error"},
    };
    for (const auto& [text, expected] : cases) {
        // The capture is spelled out because a lambda cannot capture a structured binding by its
        // plain name before C++20.
        const std::string message = MessageOf([&text = text] { platform::ParseJsonText("Json/PDItemDataJson", text); });
        // Searching backwards from position 0 can match only at the start, so the message may go
        // on after the expected text.
        EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
        EXPECT_EQ(message.find("[json.exception"), std::string::npos) << message;
    }
    EXPECT_EQ(platform::ParseJsonText("R", "{\"a\": [1]}")["a"][0], 1);
}

TEST(JsonReader, ScalarsAcceptTheirTypeOnlyAndWithinRange) {
    // The bounds are tried on both sides, one step inside and one outside. The largest unsigned
    // 64-bit number is a case of its own: converted to a signed one it would be -1 and pass the
    // range check.
    const std::pair<std::string, std::string> ints[] = {
        {"5", "5"},
        {"-2147483648", "-2147483648"},
        {"2147483647", "2147483647"},
        {"2147483648", "Res: F: integer 2147483648 is outside the 32-bit range"},
        {"-2147483649", "Res: F: integer -2147483649 is outside the 32-bit range"},
        {"18446744073709551615", "Res: F: integer 18446744073709551615 is outside the 32-bit range"},
        {"3.0", "Res: F: expected an integer"},
        {"\"5\"", "Res: F: expected an integer"},
        {"null", "Res: F: expected an integer"},
    };
    for (const auto& [text, outcome] : ints) EXPECT_EQ(ReadOutcome<int32_t>(text), outcome) << text;

    EXPECT_EQ(ReadOutcome<float>("2"), "2.0");
    EXPECT_EQ(ReadOutcome<float>("0.5"), "0.5");
    EXPECT_EQ(ReadOutcome<float>("1e39"), "Res: F: number 1e+39 is outside the range of a float");
    EXPECT_EQ(ReadOutcome<float>("true"), "Res: F: expected a number");
    EXPECT_EQ(ReadOutcome<bool>("true"), "true");
    EXPECT_EQ(ReadOutcome<bool>("1"), "Res: F: expected true or false");
    EXPECT_EQ(ReadOutcome<std::string>("\"胜利\""), "\"胜利\"");
    EXPECT_EQ(ReadOutcome<std::string>("7"), "Res: F: expected a string");
}

TEST(JsonReader, RecordsMapByNameLeaveMissingKeysAndNameTheBadField) {
    const Json list = Json::parse(R"([{"HP": 5, "Name": "A", "Extra": 1}, {}, {"HP": 2, "Name": "C"}, {"HP": "x"}])");
    std::vector<Unit> units;
    const FieldPath persons = FieldPath("Json/PDItemDataJson").Key("Person");
    const std::string message = MessageOf([&] { platform::ReadValue(list, units, persons); });
    EXPECT_EQ(message, "Json/PDItemDataJson: Person[3].HP: expected an integer");

    // Copies records 0 to 2, without the bad one, and reads them into the vector used for the
    // failed read. It must then hold exactly these three, with the unknown key Extra ignored.
    platform::ReadValue(Json(list.begin(), list.begin() + 3), units, FieldPath("R"));
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].HP, 5);
    EXPECT_EQ(units[1].HP, -1);
    EXPECT_EQ(units[1].Name, "unset");
    EXPECT_EQ(units[2].Name, "C");

    EXPECT_EQ(MessageOf([] {
                  std::vector<std::vector<int32_t>> grid;
                  platform::ReadValue(Json::parse("[[1], [2, \"x\"]]"), grid, FieldPath("R").Key("Grid"));
              }),
              "R: Grid[1][1]: expected an integer");
    EXPECT_EQ(MessageOf([] { Unit::FromJson(Json::parse("[]"), FieldPath("R").Key("Unit")); }),
              "R: Unit: expected an object");
    EXPECT_EQ(MessageOf([] {
                  std::vector<int32_t> numbers;
                  platform::ReadValue(Json::parse("{}"), numbers, FieldPath("R"));
              }),
              "R: expected an array");
}
