#pragma once
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::json;

// Bad shipped data: what() is "<file>: <field path>: <reason>".
class DataError : public std::runtime_error {
public:
    DataError(std::string_view resourcePath, std::string_view fieldPath, std::string_view reason);
};

// Where a value sits in a data file, for error messages: "Items[3].HP" in "Json/Items".
class FieldPath {
public:
    explicit FieldPath(std::string_view resourcePath) : resource_(resourcePath) {}

    FieldPath Key(std::string_view key) const;
    FieldPath Index(size_t index) const;
    const std::string& Text() const { return text_; }
    // Throws a DataError for this place.
    [[noreturn]] void Fail(std::string_view reason) const;

private:
    FieldPath(std::string resource, std::string text) : resource_(std::move(resource)), text_(std::move(text)) {}

    std::string resource_;
    std::string text_;
};

// Parses a whole data file; a syntax error names the file, line and column.
Json ParseJsonText(std::string_view resourcePath, std::string_view text);

// Throws unless `value` is a JSON object.
void RequireObject(const Json& value, const FieldPath& path);

// Each reads `value` into `out`, or throws a DataError naming `path` for a wrong type or a
// number that does not fit.
void ReadValue(const Json& value, int32_t& out, const FieldPath& path);
void ReadValue(const Json& value, float& out, const FieldPath& path);
void ReadValue(const Json& value, bool& out, const FieldPath& path);
void ReadValue(const Json& value, std::string& out, const FieldPath& path);
// [x, y] and [x, y, z], each number one a float holds.
void ReadValue(const Json& value, glm::vec2& out, const FieldPath& path);
void ReadValue(const Json& value, glm::vec3& out, const FieldPath& path);

// A record type maps itself: `static T FromJson(const Json&, const FieldPath&)`.
template <typename T>
concept JsonRecord = requires(const Json& value, const FieldPath& path) {
    { T::FromJson(value, path) } -> std::same_as<T>;
};

template <JsonRecord T>
void ReadValue(const Json& value, T& out, const FieldPath& path) {
    out = T::FromJson(value, path);
}

template <typename T>
void ReadValue(const Json& value, std::vector<T>& out, const FieldPath& path) {
    if (!value.is_array()) {
        path.Fail("expected an array");
    }
    out.clear();
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        T element{};
        ReadValue(value[i], element, path.Index(i));
        out.push_back(std::move(element));
    }
}

// Reads the member `key` of the object `record` (at `path`); a missing key leaves `out` as it was.
template <typename T>
void ReadField(const Json& record, std::string_view key, T& out, const FieldPath& path) {
    const auto member = record.find(key);
    if (member != record.end()) {
        ReadValue(*member, out, path.Key(key));
    }
}

}  // namespace platform
