#pragma once
#include <algorithm>
#include <vector>

namespace platform {

// Every live component of one type that woke, in the order they first woke, for the code that
// walks them all (drawing, finding the main camera). A component joins in Awake and leaves in
// its destructor.
template <typename T>
class LiveList {
public:
    static const std::vector<T*>& All() { return Items(); }
    // Joining again does nothing.
    static void Join(T& item) {
        std::vector<T*>& items = Items();
        if (std::find(items.begin(), items.end(), &item) == items.end()) items.push_back(&item);
    }
    static void Leave(T& item) { std::erase(Items(), &item); }

private:
    // Never destroyed: components may die during static teardown, after a plain static would be gone.
    static std::vector<T*>& Items() {
        static auto* items = new std::vector<T*>();
        return *items;
    }
};

}  // namespace platform
