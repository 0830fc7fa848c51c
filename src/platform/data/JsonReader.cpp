/*
 * Turns the text of a data file into a JSON tree and its values into C++ ones, throwing a
 * DataError that names the spot for what does not fit. ParseJsonText checks the nesting, parses,
 * and converts the parser's exceptions. A FieldPath then grows step by step with the reading, so a
 * failure deep in a record knows its full path. Each ReadValue here checks before it writes, so a
 * refused value leaves the target as it was.
 */
#include "platform/data/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace platform {
namespace {

std::string ErrorText(std::string_view resourcePath, std::string_view fieldPath, std::string_view reason) {
    std::string text(resourcePath);
    // A failure of the whole file has no field path, and its part is left out so that no empty ":
    // : " appears.
    if (!fieldPath.empty()) {
        text.append(": ").append(fieldPath);
    }
    return text.append(": ").append(reason);
}

struct TextPlace {
    size_t line = 1;
    size_t column = 1;
};

// The parser reports a 1-based byte count of what it read; turn it into line and column.
TextPlace PlaceOfByte(std::string_view text, size_t byteCount) {
    TextPlace place;
    const size_t end = std::min(byteCount > 0 ? byteCount - 1 : 0, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

// The parser's own message after its "[json.exception...] parse error at ...: " lead-in.
std::string_view ParserReason(std::string_view message) {
    // The exception id spells parse_error with an underscore, so this finds the words after it.
    // The result is a view into the message and must be used while the exception lives.
    const size_t lead = message.find("parse error");
    const size_t colon = lead == std::string_view::npos ? lead : message.find(": ", lead);
    return colon == std::string_view::npos ? message : message.substr(colon + 2);
}

// The parser's message without its "[json.exception.out_of_range.406] " lead-in.
std::string_view WithoutExceptionId(std::string_view message) {
    const size_t end = message.find("] ");
    return end == std::string_view::npos ? message : message.substr(end + 2);
}

// Nesting beyond this is refused before parsing: copying, printing and merging a JSON value
// recurse once per level, and no data file of ours comes near it.
constexpr size_t kMaxNesting = 256;

// The 0-based byte where `text` opens its (kMaxNesting + 1)th level of arrays or objects, if it does.
std::optional<size_t> TooDeepAt(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string and brackets
                // after it are not counted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 256th open level passes and the 257th is reported.
            if (++depth > kMaxNesting) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket must not wrap the unsigned depth below zero; it is left for
            // the parser to refuse.
            --depth;
        }
    }
    return std::nullopt;
}

// Reads [x, y, ...] into `out`, which keeps its value when the array is refused.
template <glm::length_t N>
void ReadVector(const Json& value, glm::vec<N, float>& out, const FieldPath& path, std::string_view shape) {
    if (!value.is_array() || value.size() != N) path.Fail(shape);
    // Filled apart from `out`, since a later element may still fail. A non-number is reported at
    // the array with its expected shape, but a number too large for a float at its own place: 1e39
    // as the second number of "Pos" fails at "Pos[1]".
    glm::vec<N, float> read{};
    for (glm::length_t i = 0; i < N; ++i) {
        const Json& number = value[static_cast<size_t>(i)];
        if (!number.is_number()) path.Fail(shape);
        ReadValue(number, read[i], path.Index(static_cast<size_t>(i)));
    }
    out = read;
}

std::string LineAndColumn(std::string_view text, size_t byteCount) {
    const TextPlace place = PlaceOfByte(text, byteCount);
    return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}

}  // namespace

DataError::DataError(std::string_view resourcePath, std::string_view fieldPath, std::string_view reason)
    : std::runtime_error(ErrorText(resourcePath, fieldPath, reason)) {}

// Returns a new path and leaves this one alone, so one record's path can serve all its fields. At
// the top of a file there is no leading dot.
FieldPath FieldPath::Key(std::string_view key) const {
    std::string text = text_;
    if (!text.empty()) {
        text += '.';
    }
    text += key;
    return FieldPath(resource_, std::move(text));
}

FieldPath FieldPath::Index(size_t index) const {
    return FieldPath(resource_, text_ + "[" + std::to_string(index) + "]");
}

void FieldPath::Fail(std::string_view reason) const { throw DataError(resource_, text_, reason); }

Json ParseJsonText(std::string_view resourcePath, std::string_view text) {
    if (const std::optional<size_t> at = TooDeepAt(text)) {
        // The scan gives a 0-based index and LineAndColumn takes a 1-based count, hence the + 1.
        throw DataError(resourcePath, LineAndColumn(text, *at + 1),
                        "arrays and objects nested deeper than " + std::to_string(kMaxNesting) + " levels");
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw DataError(resourcePath, LineAndColumn(text, e.byte), ParserReason(e.what()));
    } catch (const Json::out_of_range& e) {
        // A number too large for a double ("1e999") is refused by the parser this way, without a place.
        throw DataError(resourcePath, "", WithoutExceptionId(e.what()));
    }
}

void RequireObject(const Json& value, const FieldPath& path) {
    if (!value.is_object()) {
        path.Fail("expected an object");
    }
}

void ReadValue(const Json& value, int32_t& out, const FieldPath& path) {
    // A number written with a fraction, such as 3.0, is a float to the parser and is refused here.
    if (!value.is_number_integer()) {
        path.Fail("expected an integer");
    }
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    // Unsigned values are compared as unsigned: read as int64_t, 18446744073709551615 would turn
    // into -1 and pass. 2147483647 fits and 2147483648 does not.
    const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= static_cast<uint64_t>(highest)
                                                 : value.get<int64_t>() >= lowest && value.get<int64_t>() <= highest;
    if (!fits) {
        path.Fail("integer " + value.dump() + " is outside the 32-bit range");
    }
    out = value.get<int32_t>();
}

void ReadValue(const Json& value, float& out, const FieldPath& path) {
    if (!value.is_number()) {
        path.Fail("expected a number");
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        path.Fail("expected a finite number");
    }
    // Compared as a double before the cast, because converting a value outside float's range is
    // undefined behaviour.
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        path.Fail("number " + value.dump() + " is outside the range of a float");
    }
    out = static_cast<float>(number);
}

void ReadValue(const Json& value, bool& out, const FieldPath& path) {
    if (!value.is_boolean()) {
        path.Fail("expected true or false");
    }
    out = value.get<bool>();
}

void ReadValue(const Json& value, std::string& out, const FieldPath& path) {
    if (!value.is_string()) {
        path.Fail("expected a string");
    }
    out = value.get<std::string>();
}

void ReadValue(const Json& value, glm::vec2& out, const FieldPath& path) {
    ReadVector(value, out, path, "expected [x, y], two numbers");
}

void ReadValue(const Json& value, glm::vec3& out, const FieldPath& path) {
    ReadVector(value, out, path, "expected [x, y, z], three numbers");
}

}  // namespace platform
