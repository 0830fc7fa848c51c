#pragma once
#include <iterator>
#include <string>
#include <string_view>

#include "platform/data/JsonReader.h"

namespace platform {

// "A, B or C": the names of `choices` (pairs of name and value), for an error message.
template <typename Choices>
std::string ChoiceList(const Choices& choices) {
    const size_t count = std::size(choices);
    std::string list;
    size_t i = 0;
    for (const auto& [name, value] : choices) {
        if (i > 0) list += i + 1 == count ? " or " : ", ";
        list += name;
        ++i;
    }
    return list;
}

// The value that `name` chooses among `choices` (pairs of name and value); any other name
// fails at `path` as an unknown `what`, listing the names it may take.
template <typename Choices>
auto ChoiceOf(const std::string& name, const Choices& choices, std::string_view what, const FieldPath& path) {
    for (const auto& [known, value] : choices) {
        if (name == known) return value;
    }
    path.Fail("unknown " + std::string(what) + " \"" + name + "\" (" + ChoiceList(choices) + ")");
}

}  // namespace platform
