#pragma once
#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// A list that its own entries may change while it is walked, as timed work does: an entry
// added during a walk waits and joins once the outermost walk ends; an entry is removed by
// clearing its `live` flag and swept out once no walk is under way. Walks nest, and a throw
// out of an entry's call still ends its walk, so the list stays whole. With an Order (a
// comparator of two entries) the entries are kept sorted by it, ties in the order added;
// without one, in the order added. Storage is kept, so a warm list allocates nothing.
template <typename T, typename Order = void>
class DeferredList {
public:
    // Adds an entry and gives its index for At, which holds until the outermost walk ends,
    // or, outside a walk, until the next change.
    size_t Add(T entry) {
        if (walks_ > 0) {
            waiting_.push_back(std::move(entry));
            return entries_.size() + waiting_.size() - 1;
        }
        return Place(std::move(entry));
    }

    // Entries by index: the joined ones, then the ones waiting to join.
    size_t Size() const { return entries_.size() + waiting_.size(); }
    T& At(size_t index) { return index < entries_.size() ? entries_[index] : waiting_[index - entries_.size()]; }

    // Calls visit(entry) or visit(entry, index) for each entry live when its turn comes,
    // among those there were when the walk began, in order; a visit that returns bool ends
    // the walk on false. An entry waiting to join may move when another is added: a visit
    // takes what it needs from its entry before it calls out, or finds it again by index.
    template <typename Visit>
    void Walk(Visit visit) {
        During([&] {
            const size_t count = Size();
            for (size_t index = 0; index < count; ++index) {
                if (At(index).live && !GoesOn(visit, At(index), index)) return;
            }
        });
    }

    // Runs body as a walk: entries it adds wait, entries it removes are swept after.
    template <typename Body>
    void During(Body body) {
        ++walks_;
        try {
            body();
        } catch (...) {
            EndWalk();
            throw;
        }
        EndWalk();
    }

    template <typename Match>
    bool AnyLive(Match match) const {
        const auto liveMatch = [&](const T& entry) { return entry.live && match(entry); };
        return std::any_of(entries_.begin(), entries_.end(), liveMatch) ||
               std::any_of(waiting_.begin(), waiting_.end(), liveMatch);
    }
    size_t LiveCount() const {
        const auto live = [](const T& entry) { return entry.live; };
        return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), live) +
                                   std::count_if(waiting_.begin(), waiting_.end(), live));
    }

private:
    // Visits one entry; false when the visit ends the walk.
    template <typename Visit>
    static bool GoesOn(Visit& visit, T& entry, size_t index) {
        const auto call = [&] {
            if constexpr (std::is_invocable_v<Visit&, T&, size_t>) {
                return visit(entry, index);
            } else {
                return visit(entry);
            }
        };
        if constexpr (std::is_same_v<decltype(call()), bool>) {
            return call();
        } else {
            call();
            return true;
        }
    }

    size_t Place(T entry) {
        if constexpr (std::is_void_v<Order>) {
            entries_.push_back(std::move(entry));
            return entries_.size() - 1;
        } else {
            const auto later = std::upper_bound(entries_.begin(), entries_.end(), entry, Order{});
            return static_cast<size_t>(entries_.insert(later, std::move(entry)) - entries_.begin());
        }
    }

    void EndWalk() {
        if (--walks_ > 0) return;
        std::erase_if(entries_, [](const T& entry) { return !entry.live; });
        // Room first, growing as push_back would, so that joining moves without failing halfway.
        const size_t needed = entries_.size() + waiting_.size();
        if (needed > entries_.capacity()) entries_.reserve(std::max(needed, 2 * entries_.capacity()));
        for (T& entry : waiting_) {
            if (entry.live) Place(std::move(entry));
        }
        waiting_.clear();
    }

    std::vector<T> entries_;
    std::vector<T> waiting_;
    int walks_ = 0;
};

}  // namespace platform
