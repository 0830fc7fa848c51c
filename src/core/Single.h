#pragma once
#include <memory>

namespace Orvandel {

// Base of the managers that are plain objects: the first access constructs the one instance.
template <typename T>
class Single {
public:
    static T& Instance() {
        if (!instance) instance.reset(new T());
        return *instance;
    }
    // Drops the instance so the next access constructs a new one: for a host that starts the
    // game again within one process (tests, tools).
    static void ResetInstance() { instance.reset(); }
    // Whether the instance is made, without making it: for code that also runs without the game.
    static bool Exists() { return instance != nullptr; }

protected:
    Single() = default;

private:
    static inline std::unique_ptr<T> instance;
};

}  // namespace Orvandel
