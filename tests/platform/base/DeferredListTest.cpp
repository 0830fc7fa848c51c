/*
 * Exercises a list whose entries may be added and removed while it is being walked. The walk under
 * way does not visit an entry added in it, though index access already reaches it; a removal
 * clears a flag, and the entry is gone once the walk is over. A table compares the ids visited,
 * those live during the last visit and those left afterwards, and further tests cover a visit that
 * throws and a list kept in order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/base/DeferredList.h"

namespace platform {
namespace {

// Clearing live is the whole of a removal; the list sweeps such entries out itself. The defaults
// let {4} make a live entry with key 0.
struct Entry {
    int id;
    int key = 0;
    bool live = true;
};
struct ByKey {
    bool operator()(const Entry& a, const Entry& b) const { return a.key < b.key; }
};

using Ids = std::vector<int>;
using List = DeferredList<Entry>;

// Goes by index instead of by a walk, so it can be called inside a visit and also sees entries
// that were added during it.
template <typename L>
Ids LiveIds(L& list) {
    Ids ids;
    for (size_t i = 0; i < list.Size(); ++i) {
        if (list.At(i).live) ids.push_back(list.At(i).id);
    }
    return ids;
}

// Removal the way the list's users do it: a walk of its own, nested in the one under way.
void Remove(List& list, int id) {
    list.Walk([id](Entry& entry) {
        if (entry.id == id) entry.live = false;
    });
}

TEST(DeferredList, EntriesChangedDuringAWalkJoinOrLeaveOnceItEnds) {
    struct Case {
        const char* what;
        // Called for each entry visited; false ends the walk.
        std::function<bool(List&, Entry&)> visit;
        Ids visited;
        Ids during;  // live entries as the last visit returns
        Ids after;
    };
    const Case cases[] = {
        {"add during the walk: not visited, joins after",
         [](List& l, Entry& e) {
             if (e.id == 1) l.Add({4});
             return true;
         },
         {1, 2, 3},
         {1, 2, 3, 4},
         {1, 2, 3, 4}},
        {"remove itself: swept after",
         [](List& l, Entry& e) {
             if (e.id == 2) Remove(l, 2);
             return true;
         },
         {1, 2, 3},
         {1, 3},
         {1, 3}},
        {"remove another not yet visited: never visited",
         [](List& l, Entry& e) {
             if (e.id == 1) Remove(l, 3);
             return true;
         },
         {1, 2},
         {1, 2},
         {1, 2}},
        {"add and remove in the same walk: never joins",
         [](List& l, Entry& e) {
             // Remove works here only if its nested walk reaches entry 4, which the outer walk
             // does not visit. Otherwise 4 would still show up in during and after.
             if (e.id == 1) {
                 l.Add({4});
                 Remove(l, 4);
             }
             return true;
         },
         {1, 2, 3},
         {1, 2, 3},
         {1, 2, 3}},
        {"a visit that ends the walk", [](List&, Entry& e) { return e.id != 2; }, {1, 2}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List list;
        for (int id : {1, 2, 3}) list.Add({id});
        Ids visited;
        Ids during;
        list.Walk([&](Entry& entry) {
            visited.push_back(entry.id);
            const bool goOn = c.visit(list, entry);
            during = LiveIds(list);
            return goOn;
        });
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(during, c.during);
        EXPECT_EQ(LiveIds(list), c.after);
        // LiveIds would hide a dead entry that is still stored, so the size is compared as well.
        EXPECT_EQ(list.Size(), c.after.size()) << "what was removed is swept";
    }
}

TEST(DeferredList, AThrowOutOfAVisitLeavesTheListWholeAndNoLongerWalking) {
    List list;
    for (int id : {1, 2, 3}) list.Add({id});
    // The second visit adds 4 and removes 1 before it throws, so both changes must be settled
    // while the exception passes through Walk: 1, 2, 3 becomes 2, 3, 4.
    EXPECT_THROW(list.Walk([&](Entry& entry) {
        if (entry.id == 2) {
            list.Add({4});
            Remove(list, 1);
            throw std::runtime_error("a delayed call failed");
        }
    }),
                 std::runtime_error);
    EXPECT_EQ(LiveIds(list), (Ids{2, 3, 4}));
    EXPECT_EQ(list.Size(), 3u) << "the removed entry was swept although the walk did not finish";
    const size_t added = list.Add({5});
    EXPECT_EQ(list.At(added).id, 5) << "outside a walk an entry joins at once";
    Ids visited;
    list.Walk([&](Entry& entry) { visited.push_back(entry.id); });
    EXPECT_EQ(visited, (Ids{2, 3, 4, 5}));
}

TEST(DeferredList, WithAnOrderEntriesStaySortedTiesInTheOrderAdded) {
    DeferredList<Entry, ByKey> list;
    list.Add({1, 5});
    list.Add({2, 1});
    list.Add({3, 5});
    Ids visited;
    list.Walk([&](Entry& entry) {
        visited.push_back(entry.id);
        // Entry 4 with key 0 belongs before the entry being visited, yet it must not shift the
        // walk, which goes on with 1 and 3. Afterwards 5 follows 1 and 3, which share its key but
        // were added earlier.
        if (entry.id == 2) {
            list.Add({4, 0});
            list.Add({5, 5});
        }
    });
    EXPECT_EQ(visited, (Ids{2, 1, 3}));
    EXPECT_EQ(LiveIds(list), (Ids{4, 2, 1, 3, 5}));
}

}  // namespace
}  // namespace platform
