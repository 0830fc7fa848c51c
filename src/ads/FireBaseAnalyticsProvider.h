#pragma once
#include <atomic>
#include <memory>

#include "ads/RemoteConfigJson.h"

// Starts analytics and, once its dependency check has passed, the remote configuration; owns the
// probability list in force.
class FireBaseAnalyticsProvider {
public:
    // True once the dependency check has passed and the remote configuration has been started.
    static inline std::atomic<bool> IsDone{false};

    // Starts the dependency check; its completion may run on a worker thread.
    static void FirebaseInit();
    // Sends "RankCount" with "PlayerRank" once the dependency check has passed; before, nothing.
    static void SendPlayerRankEvent(int point);

    // The probability list in force (an empty list before anything was published).
    static std::shared_ptr<const RemoteConfigJson> CurrentList();
    // Replaces the list in force as a whole; readers see either the old list or the new one.
    static void Publish(RemoteConfigJson list);

private:
    static void OnDependenciesChecked();

    static inline std::atomic<std::shared_ptr<const RemoteConfigJson>> CurrendRemoteComfigJson{
        std::make_shared<const RemoteConfigJson>()};
};
