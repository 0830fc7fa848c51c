#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace VellEngine {

// Base of the managers that are scene components. The first access makes the one instance
// on a new object named "Singleton" + the type name; nothing searches for an existing one.
template <typename T>
class SingleMono : public platform::Component {
public:
    static T& Instance() {
        if (T* live = instance.Get()) return *live;
        platform::SceneObject& holder = platform::Engine::Current().Root().CreateChild("Singleton" + TypeName());
        T& made = holder.AddComponent<T>();
        instance = platform::Handle<T>(&made);
        return made;
    }

protected:
    SingleMono() = default;

private:
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
        return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
    }

    static inline platform::Handle<T> instance;
};

}  // namespace VellEngine
