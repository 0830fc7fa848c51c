#pragma once

// Runs once the ad-mediation service reports that it is ready: shows the banner and
// pre-loads the full-screen placements.
class SdkInitializedHandler {
public:
    static void OnSdkInitialized();
};
