/*
 * Turns JSON templates into object trees in two stages. Load reads a file, folds its chain of
 * bases and patches into one tree, checks it and caches it. Instantiate then builds objects from
 * that tree through Fill, resolves the references that components left in the TemplateContext,
 * hangs the new tree under its parent and wakes its components. Fill reads fields without testing
 * their types, so it depends on CheckNode having passed the tree. Component types must be
 * registered before a template that uses them is loaded.
 */
#include "platform/data/Template.h"

#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"

namespace platform {
namespace {

using nlohmann::json;

// Depth counts from 0 at the file asked for, so a chain may hold nine files. Files that base on
// each other in a ring also end at this limit.
constexpr int kMaxBaseDepth = 8;
constexpr int kMaxTreeDepth = 32;
constexpr int64_t kLayerCount = 32;
// Each component of an expanded tree carries the file it was written in, so that an error in
// a part a base template gave is reported under the base's name.
constexpr const char* kSourceKey = "(source)";

// Created on first use, so a registration that runs during static initialization finds the map
// ready. The std::less<> comparator lets find take a string_view without building a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    return factories;
}

// Each tree sits behind its own pointer, so what Load returned stays valid while other templates
// are added; ClearCache ends it.
std::unordered_map<std::string, std::unique_ptr<json>>& Cache() {
    static std::unordered_map<std::string, std::unique_ptr<json>> cache;
    return cache;
}

[[noreturn]] void Fail(std::string_view file, const std::string& field, std::string_view reason) {
    throw DataError(file, field, reason);
}

// Numbers are read as the floats they become, so one beyond a float's range is refused here.
void CheckVec3(std::string_view file, const json& node, const char* key, const std::string& where) {
    if (!node.contains(key)) return;
    const json& v = node[key];
    if (!v.is_array() || v.size() != 3) Fail(file, where + key, "expected an array of three numbers");
    const FieldPath path = FieldPath(file).Key(where + key);
    for (size_t i = 0; i < 3; ++i) {
        float number = 0.0f;
        ReadValue(v[i], number, path.Index(i));
    }
}

void CheckLayer(std::string_view file, const json& node, const std::string& where) {
    if (!node.contains("layer")) return;
    const json& layer = node["layer"];
    // Compared as 64 bits, before Fill narrows the value to an int: 4294967296 would become 0
    // there but is refused here. An unsigned number too large for int64_t turns negative and is
    // refused as well.
    if (!layer.is_number_integer() || layer.get<int64_t>() < 0 || layer.get<int64_t>() >= kLayerCount) {
        Fail(file, where + "layer", "expected a layer number from 0 to 31");
    }
}

bool IsStringMember(const json& object, const char* key, std::string_view text) {
    const auto member = object.find(key);
    return member != object.end() && member->is_string() && member->get_ref<const std::string&>() == text;
}

// The text of `object`'s member `key`, "" when it has none; any other type is a template error.
std::string StringMember(std::string_view file, const json& object, const char* key, const std::string& where) {
    const auto member = object.find(key);
    if (member == object.end()) return "";
    if (!member->is_string()) Fail(file, where + "." + key, "expected a string");
    return member->get<std::string>();
}

// Checks a node and then its children, with `where` growing into the field path an error shows,
// such as children[1].components[0].type. Of a component only the type is checked; its other
// fields are handed to Configure as they are.
void CheckNode(std::string_view file, const json& node, const std::string& where, int depth) {
    if (depth > kMaxTreeDepth) Fail(file, where, "nested too deeply");
    if (!node.is_object()) Fail(file, where.empty() ? "(root)" : where, "expected an object");
    const std::string prefix = where.empty() ? "" : where + ".";
    if (node.contains("name") && !node["name"].is_string()) Fail(file, prefix + "name", "expected a string");
    if (node.contains("tag") && !node["tag"].is_string()) Fail(file, prefix + "tag", "expected a string");
    CheckLayer(file, node, prefix);
    if (node.contains("active") && !node["active"].is_boolean())
        Fail(file, prefix + "active", "expected true or false");
    CheckVec3(file, node, "position", prefix);
    CheckVec3(file, node, "rotation", prefix);
    CheckVec3(file, node, "scale", prefix);
    if (node.contains("components")) {
        const json& components = node["components"];
        if (!components.is_array()) Fail(file, prefix + "components", "expected an array");
        for (size_t i = 0; i < components.size(); ++i) {
            const std::string at = prefix + "components[" + std::to_string(i) + "]";
            if (!components[i].is_object() || !components[i].contains("type") || !components[i]["type"].is_string()) {
                Fail(file, at, "expected an object with a \"type\" string");
            }
            // Makes a component and drops it at once, just to learn whether the type is
            // registered, so factories also run when a template is only loaded.
            if (!ComponentRegistry::Create(components[i]["type"].get<std::string>())) {
                Fail(file, at + ".type", "unknown component type \"" + components[i]["type"].get<std::string>() + "\"");
            }
        }
    }
    if (node.contains("children")) {
        const json& children = node["children"];
        if (!children.is_array()) Fail(file, prefix + "children", "expected an array");
        for (size_t i = 0; i < children.size(); ++i) {
            CheckNode(file, children[i], prefix + "children[" + std::to_string(i) + "]", depth + 1);
        }
    }
}

// Walks one name at a time: "Panel/Title" looks for a child named Panel, then goes on from it with
// "Title". An empty path is the node itself. Among children of the same name the first is taken,
// with no return to try the others.
json* FindNode(json& node, std::string_view path) {
    json* current = &node;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string head{path.substr(0, slash)};
        json* next = nullptr;
        if (current->contains("children") && (*current)["children"].is_array()) {
            for (json& child : (*current)["children"]) {
                if (child.is_object() && IsStringMember(child, "name", head)) {
                    next = &child;
                    break;
                }
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

// Merges into the first component of the given type on the node, or adds a new one when there is
// none. Of two components of one type only the first can be patched.
void ApplyPatch(std::string_view file, json& tree, const json& patch, size_t index) {
    const std::string at = "patch[" + std::to_string(index) + "]";
    if (!patch.is_object() || !patch.contains("type") || !patch["type"].is_string()) {
        Fail(file, at, "expected an object with a \"type\" string");
    }
    const std::string path = StringMember(file, patch, "path", at);
    json* node = FindNode(tree, path);
    if (node == nullptr) Fail(file, at + ".path", "no object \"" + path + "\" in the base template");
    json fields = patch.value("fields", json::object());
    if (!fields.is_object()) Fail(file, at + ".fields", "expected an object");
    const std::string& type = patch["type"].get_ref<const std::string&>();
    // The patch's own type wins over a "type" written inside its fields, so a merge cannot change
    // what the component is.
    fields["type"] = type;
    json& components = (*node)["components"];
    if (!components.is_array()) components = json::array();
    // A patched component is the patching file's to answer for.
    fields[kSourceKey] = file;
    for (json& component : components) {
        if (component.is_object() && IsStringMember(component, "type", type)) {
            // A JSON merge patch: a null removes the base's field, objects merge member by member
            // and arrays are replaced whole. Fields {"size": 20, "color": null} over "size" 12 and
            // "color" "red" leave "size" 20 and no "color".
            component.merge_patch(fields);
            return;
        }
    }
    components.push_back(std::move(fields));
}

// Marks every component of `node`'s tree as written in `file`; a mark the file set itself is replaced.
void MarkComponents(json& node, std::string_view file) {
    if (!node.is_object()) return;
    if (const auto components = node.find("components"); components != node.end() && components->is_array()) {
        for (json& component : *components) {
            if (component.is_object()) component[kSourceKey] = file;
        }
    }
    if (const auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (json& child : *children) MarkComponents(child, file);
    }
}

json Expand(std::string_view resourcePath, int depth);

json ReadTemplateFile(std::string_view resourcePath) {
    const auto text = Resources::ReadText(resourcePath);
    if (!text) Fail(resourcePath, "(file)", "no such template");
    return ParseJsonText(resourcePath, *text);
}

// Returns the file's tree with its whole base chain folded in. The deepest base is read last but
// completed first, and each file then lays its own keys and patches over the result.
json Expand(std::string_view resourcePath, int depth) {
    if (depth > kMaxBaseDepth) Fail(resourcePath, "base", "templates based on each other too deeply");
    json own = ReadTemplateFile(resourcePath);
    MarkComponents(own, resourcePath);
    // Anything other than an object is returned as it is, for the caller's CheckNode to refuse.
    if (!own.is_object() || !own.contains("base")) return own;
    if (!own["base"].is_string()) Fail(resourcePath, "base", "expected a resource path");
    const std::string basePath = own["base"].get<std::string>();
    // Looked up first so that a missing base is reported under the file that names it.
    if (!Resources::Find(basePath, ".json")) Fail(resourcePath, "base", "no template \"" + basePath + "\"");
    json tree = Expand(basePath, depth + 1);
    // Checked before it is merged, so that its faults carry its own name.
    CheckNode(basePath, tree, "", 0);
    // Whole values are replaced, so a file with its own children drops the base's. The patches
    // come afterwards and look up their paths in the tree as it stands then.
    for (auto& [key, value] : own.items()) {
        if (key != "base" && key != "patch") tree[key] = value;
    }
    if (own.contains("patch")) {
        if (!own["patch"].is_array()) Fail(resourcePath, "patch", "expected an array");
        for (size_t i = 0; i < own["patch"].size(); ++i) ApplyPatch(resourcePath, tree, own["patch"][i], i);
    }
    return tree;
}

glm::vec3 Vec3Of(const json& node, const char* key, glm::vec3 fallback) {
    if (!node.contains(key)) return fallback;
    const json& v = node[key];
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// An object's components wake before those of its children, whether or not the object is active.
void WakeAll(SceneObject& object) {
    for (const auto& component : object.Components()) component->Awake();
    for (const auto& child : object.Children()) WakeAll(*child);
}

}  // namespace

// A later registration under the same name replaces the earlier one.
void ComponentRegistry::Register(std::string typeName, Factory factory) {
    Factories()[std::move(typeName)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
    const auto it = Factories().find(typeName);
    return it == Factories().end() ? nullptr : it->second();
}

void TemplateContext::Reference(std::string path, std::function<void(SceneObject&)> bind) {
    // The current source is copied along, because Fill may have moved it on to other components by
    // the time the path is resolved.
    pending_.push_back({source_, std::move(path), std::move(bind)});
}

void TemplateContext::ResolveReferences() {
    for (auto& [source, path, bind] : pending_) {
        SceneObject* target = path.empty() ? &root_ : root_.Find(path);
        if (target == nullptr) Fail(source, "reference", "no object \"" + path + "\" in the template");
        bind(*target);
    }
    pending_.clear();
}

// Components are configured before the object's children exist, so one that needs another object
// of the tree asks for it through TemplateContext::Reference.
void Templates::Fill(SceneObject& object, const json& node, TemplateContext& context) {
    object.SetTag(node.value("tag", "Untagged"));
    object.SetLayer(node.value("layer", 0));
    object.SetActive(node.value("active", true));
    object.SetLocalPosition(Vec3Of(node, "position", glm::vec3(0.0f)));
    object.SetLocalEulerAngles(Vec3Of(node, "rotation", glm::vec3(0.0f)));
    object.SetLocalScale(Vec3Of(node, "scale", glm::vec3(1.0f)));
    // Walked in place: value() with a default would copy each subtree once per level.
    if (const auto components = node.find("components"); components != node.end()) {
        for (const json& fields : *components) {
            Component& component =
                object.AttachAsleep(ComponentRegistry::Create(fields["type"].get_ref<const std::string&>()));
            context.SetSource(fields[kSourceKey].get<std::string>());
            component.Configure(fields, context);
        }
    }
    if (const auto children = node.find("children"); children != node.end()) {
        for (const json& childNode : *children) {
            SceneObject& child = object.CreateChild(childNode.value("name", "GameObject"));
            Fill(child, childNode, context);
        }
    }
}

const json* Templates::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    const std::string key(resourcePath);
    if (const auto it = cache.find(key); it != cache.end()) return it->second.get();
    if (!Resources::Find(resourcePath, ".json")) return nullptr;
    json tree = Expand(resourcePath, 0);
    CheckNode(resourcePath, tree, "", 0);
    // A tree enters the cache only after passing the check, so a malformed template throws again
    // on each load. Its bases are not cached here, only the finished result.
    auto& slot = cache[key];
    slot = std::make_unique<json>(std::move(tree));
    return slot.get();
}

// The tree is built detached and owned by `object`, so an error from Configure or from a reference
// destroys it before it is added to the parent. Awake runs last, when all components are
// configured, references are bound and the parent is in place.
SceneObject* Templates::Instantiate(std::string_view resourcePath, SceneObject& parent) {
    const json* tree = Load(resourcePath);
    if (tree == nullptr) return nullptr;
    auto object = std::make_unique<SceneObject>(tree->value("name", "GameObject"));
    TemplateContext context{std::string(resourcePath), *object};
    Fill(*object, *tree, context);
    context.ResolveReferences();
    SceneObject& placed = parent.AddChild(std::move(object));
    WakeAll(placed);
    return &placed;
}

void Templates::ClearCache() { Cache().clear(); }

}  // namespace platform
