#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The steps the three waterfalls share, over a waterfall's own list of sources, the source
// being asked, the loaded source and FindIndex.
class AdsWaterfallSteps {
public:
    // The source class a key of the ad-unit table names, or none for an unknown key.
    template <typename Base, typename Max, typename Admob, typename AudienceNetwork, typename Csj>
    static std::unique_ptr<Base> MakeSource(const std::string& adSource) {
        if (adSource == "max") return std::make_unique<Max>();
        if (adSource == "admob") return std::make_unique<Admob>();
        if (adSource == "audiencenetwork") return std::make_unique<AudienceNetwork>();
        if (adSource == "csj") return std::make_unique<Csj>();
        return nullptr;
    }

    // Marks the source at FindIndex as the one being asked; none when there are no sources.
    template <typename Source>
    static Source* Ask(const std::vector<std::unique_ptr<Source>>& sources, int32_t findIndex, Source*& asked) {
        if (sources.empty()) return nullptr;
        asked = sources[static_cast<size_t>(findIndex)].get();
        return asked;
    }

    // The source being asked delivered: it becomes the loaded one.
    template <typename Source>
    static void TakeFill(Source*& asked, Source*& loaded, int32_t& findIndex) {
        loaded = asked;
        asked = nullptr;
        findIndex = 0;
    }

    // The source being asked has nothing: moves to the next one; false when none is left,
    // and the waterfall is then idle.
    template <typename Source>
    static bool Advance(const std::vector<std::unique_ptr<Source>>& sources, Source*& asked, Source*& loaded,
                        int32_t& findIndex) {
        ++findIndex;
        if (static_cast<size_t>(findIndex) < sources.size()) return true;
        Clear(asked, loaded, findIndex);
        return false;
    }

    template <typename Source>
    static void Clear(Source*& asked, Source*& loaded, int32_t& findIndex) {
        findIndex = 0;
        asked = nullptr;
        loaded = nullptr;
    }
};
