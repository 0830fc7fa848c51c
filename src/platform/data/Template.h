#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace platform {

// Makes components by the type name a template gives them.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(std::string typeName, Factory factory);
    template <typename T>
    static void Register() {
        Register(T::kTypeName, [] { return std::make_unique<T>(); });
    }
    // A new component of that type, or none for a type nobody registered.
    static std::unique_ptr<Component> Create(std::string_view typeName);
};

// What a component sees while its template is being instantiated: the root of the new tree,
// the resource path for error messages, and references to other objects of the same tree,
// resolved once the whole tree exists.
class TemplateContext {
public:
    TemplateContext(std::string resourcePath, SceneObject& root) : source_(std::move(resourcePath)), root_(root) {}

    SceneObject& Root() const { return root_; }
    // The file the component being configured was written in: the template's own, or the base
    // template's for a part the base gave.
    const std::string& ResourcePath() const { return source_; }
    void SetSource(std::string file) { source_ = std::move(file); }
    // Calls `bind` with the object at `path` below the root ("" is the root itself) after the
    // tree is complete; a path that names nothing is a template error.
    void Reference(std::string path, std::function<void(SceneObject&)> bind);
    // Runs the pending references; throws DataError for a path that names nothing.
    void ResolveReferences();

private:
    struct PendingReference {
        std::string source;
        std::string path;
        std::function<void(SceneObject&)> bind;
    };

    std::string source_;
    SceneObject& root_;
    std::vector<PendingReference> pending_;
};

// Object templates: JSON files under the assets folder that describe an object tree. Each file
// is read and checked once and cached by its resource path.
//
// A node: {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
// "components": [{"type": ..., fields...}], "children": [nodes]}. A file may start from another
// with "base": path, replacing the base's top-level keys with its own and merging each
// {"path", "type", "fields"} of "patch" into a component of the base's tree.
class Templates {
public:
    // The checked template, or none (logged) when the file does not exist. Throws DataError
    // when it exists but is malformed.
    static const nlohmann::json* Load(std::string_view resourcePath);
    // A new object tree made from the template under `parent`, keeping the template's local
    // placement; none when the template does not exist.
    static SceneObject* Instantiate(std::string_view resourcePath, SceneObject& parent);
    static void ClearCache();

private:
    static void Fill(SceneObject& object, const nlohmann::json& node, TemplateContext& context);
};

}  // namespace platform
