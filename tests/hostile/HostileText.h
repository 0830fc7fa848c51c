#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

// Broken versions of a data text, for checking that a loader refuses each one by name.
namespace hostile {

struct Mutation {
    std::string what;
    std::string text;
    // Where the change was made, written as the loaders name fields ("Person[3].HP"); empty for
    // changes to the whole text.
    std::string field;
    // The change gives the field a type it can never have, so the loader must name it.
    bool wrongType = false;
};

// An array nested `depth` deep: "[[[...]]]".
std::string DeepArray(size_t depth);
// A JSON string of ten megabytes.
std::string HugeString();

// Calls `check` with truncations of the JSON `text`, a wrong root, and then, for at most `maxLeaves`
// leaves spread over the document, each one removed or replaced by a wrong type or an extreme
// number, a few by a deep nesting and, `withHugeString`, the first by a 10 MB string. One text at a
// time: huge ones are not kept.
void ForEachMutation(const std::string& text, size_t maxLeaves, bool withHugeString,
                     const std::function<void(const Mutation&)>& check);

}  // namespace hostile
