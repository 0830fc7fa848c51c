/*
 * Turns one valid JSON text into a series of broken ones and hands each to a callback.
 * ForEachMutation first sends versions broken as a whole, then parses the text, collects its
 * leaves and picks some spread over the document. For each picked leaf it changes a fresh copy of
 * the parsed document and dumps it, so a text carries a single change. Every mutation also tells
 * which field was touched and whether the loader is bound to refuse it.
 */
#include "hostile/HostileText.h"

#include <vector>

namespace hostile {
namespace {

using nlohmann::json;

// The pointer finds the value in the document, while the field is the same place spelled as
// loaders report it: /Person/3/HP and Person[3].HP.
struct Leaf {
    json::json_pointer pointer;
    std::string field;
};

// Walks depth first and extends pointer and field name together. Empty objects and arrays add no
// leaf, so they are never mutated.
void CollectLeaves(const json& node, const json::json_pointer& pointer, const std::string& field,
                   std::vector<Leaf>& leaves) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            CollectLeaves(value, pointer / key, field.empty() ? key : field + "." + key, leaves);
        }
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) {
            CollectLeaves(node[i], pointer / i, field + "[" + std::to_string(i) + "]", leaves);
        }
    } else {
        leaves.push_back({pointer, field});
    }
}

std::vector<Leaf> SpreadLeaves(const json& root, size_t maxLeaves) {
    std::vector<Leaf> all;
    CollectLeaves(root, json::json_pointer(), "", all);
    if (all.size() <= maxLeaves) return all;
    std::vector<Leaf> spread;
    // Picks evenly spaced leaves: of 40 with a limit of 16 it takes 0, 2, 5, 7 and so on. The
    // first leaf is always among them.
    for (size_t i = 0; i < maxLeaves; ++i) spread.push_back(all[i * all.size() / maxLeaves]);
    return spread;
}

struct Replacement {
    const char* what;
    std::function<json(const json& old)> make;
    std::function<bool(const json& old)> isWrongType;
};

// The huge replacements are slow to make and read alike wherever they sit: a few leaves get a deep
// nesting, the first one alone a 10 MB string.
constexpr size_t kHugeEvery = 8;

// For replacements that may be valid: a number can suit a numeric field, so the loader may take or
// refuse it.
bool Never(const json&) { return false; }

const std::vector<Replacement>& Replacements() {
    static const std::vector<Replacement> replacements = {
        {"an object", [](const json&) { return json::object(); }, [](const json&) { return true; }},
        {"an array", [](const json&) { return json::array({1}); }, [](const json&) { return true; }},
        {"null", [](const json&) { return json(); }, [](const json&) { return true; }},
        {"text", [](const json&) { return json("x"); }, [](const json& old) { return !old.is_string(); }},
        {"true", [](const json&) { return json(true); }, [](const json& old) { return !old.is_boolean(); }},
        {"the largest 64-bit integer", [](const json&) { return json(INT64_MAX); }, Never},
        {"the smallest 64-bit integer", [](const json&) { return json(INT64_MIN); }, Never},
        {"the largest 64-bit unsigned", [](const json&) { return json(UINT64_MAX); }, Never},
        {"one past the 32-bit range", [](const json&) { return json(2147483648LL); }, Never},
        {"-1", [](const json&) { return json(-1); }, Never},
        {"1e300", [](const json&) { return json(1e300); }, Never},
        {"-1e300", [](const json&) { return json(-1e300); }, Never},
        {"a fraction", [](const json&) { return json(0.5); }, Never},
    };
    return replacements;
}

std::string SpliceAt(std::string text, const std::string& marker, const std::string& replacement) {
    // The marker must occur in the text, otherwise replace throws std::out_of_range.
    const size_t at = text.find(marker);
    return text.replace(at, marker.size(), replacement);
}

}  // namespace

std::string DeepArray(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string HugeString() { return "\"" + std::string(10 * 1024 * 1024, 'A') + "\""; }

void ForEachMutation(const std::string& text, size_t maxLeaves, bool withHugeString,
                     const std::function<void(const Mutation&)>& check) {
    check({"empty", "", "", false});
    check({"cut after its first byte", text.substr(0, 1), "", false});
    check({"cut in half", text.substr(0, text.size() / 2), "", false});
    check({"cut before its last byte", text.substr(0, text.size() - 1), "", false});
    check({"an array at the root", "[]", "", false});
    check({"a number at the root", "7", "", false});
    check({"nested 100000 deep at the root", DeepArray(100000), "", false});
    // Throws if `text` is not valid JSON, so callers must pass a text that parses.
    const json root = json::parse(text);
    constexpr const char* kMarker = "@@hostile@@";
    const std::vector<Leaf> leaves = SpreadLeaves(root, maxLeaves);
    for (size_t i = 0; i < leaves.size(); ++i) {
        const Leaf& leaf = leaves[i];
        const std::string where = leaf.field.empty() ? "the root" : leaf.field;
        const json& old = root.at(leaf.pointer);
        for (const Replacement& r : Replacements()) {
            json changed = root;
            changed.at(leaf.pointer) = r.make(old);
            check({where + " as " + r.what, changed.dump(), leaf.field, r.isWrongType(old)});
        }
        // With 16 leaves this holds for leaves 0 and 8.
        if (i % kHugeEvery == 0) {
            json marked = root;
            // The huge part is put into the dumped text through a marker, because dumping a real
            // value nested 100000 deep would recurse once for each level.
            marked.at(leaf.pointer) = kMarker;
            const std::string markedText = marked.dump();
            const std::string quoted = std::string("\"") + kMarker + "\"";
            check({where + " nested 100000 deep", SpliceAt(markedText, quoted, DeepArray(100000)), leaf.field, false});
            if (i == 0 && withHugeString)
                check({where + " as a 10 MB string", SpliceAt(markedText, quoted, HugeString()), leaf.field, false});
        }
        const json::json_pointer parent = leaf.pointer.parent_pointer();
        // Only members of objects are removed. Taking an element out of an array would shift the
        // ones behind it, and a root leaf has no parent.
        if (!leaf.pointer.empty() && root.at(parent).is_object()) {
            json removed = root;
            removed.at(parent).erase(leaf.pointer.back());
            check({where + " removed", removed.dump(), leaf.field, false});
        }
    }
}

}  // namespace hostile
