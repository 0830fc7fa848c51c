#pragma once
#include <atomic>

// Starts analytics and, once its dependency check has passed, the remote configuration.
class FireBaseAnalyticsProvider {
public:
    // True once the dependency check has passed and the remote configuration has been started.
    static inline std::atomic<bool> IsDone{false};

    // Starts the dependency check; its completion may run on a worker thread.
    static void FirebaseInit();
    // Sends "RankCount" with "PlayerRank" once the dependency check has passed; before, nothing.
    static void SendPlayerRankEvent(int point);

private:
    static void OnDependenciesChecked();
};
