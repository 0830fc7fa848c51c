/*
 * Takes the place of the ad service for as long as the object lives, by making itself the current
 * AdMediation. Commands from the game are written to calls as text, while subscriptions are kept
 * in one map per format. Nothing loads, fills or closes by itself: a test marks ids as ready and
 * fires the events, and Fire passes them to the stored handlers on the calling thread.
 */
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/services/AdMediation.h"

// Records every call the game makes and lets a test fire the service's events.
class FakeAdMediation : public platform::AdMediation {
public:
    using Handlers = platform::AdMediation::FormatHandlers;

    // Kept in call order as the method's name and its arguments joined by colons, such as
    // "LoadRewardedAd:max-reward". Readiness queries, subscribing and unsubscribing leave no
    // entry.
    std::vector<std::string> calls;
    // One set serves both formats. Showing or closing an ad does not take its id out; the test
    // does that if it needs to.
    std::set<std::string> ready;
    bool readyAtOnce = false;
    std::map<Token, Handlers> interstitialHandlers;
    std::map<Token, Handlers> rewardedHandlers;

    FakeAdMediation() { platform::AdMediation::SetCurrent(this); }
    ~FakeAdMediation() override { platform::AdMediation::SetCurrent(nullptr); }

    // Only the fact of the call is recorded, not the key.
    void SetSdkKey(const std::string&) override { calls.push_back("SetSdkKey"); }
    // A service that reports ready from inside Initialize tells only the handler attached by then.
    void Initialize() override {
        // Recorded before the handler runs, so whatever the handler calls comes after "Initialize"
        // in the list.
        calls.push_back("Initialize");
        if (readyAtOnce && onInitialized) onInitialized();
    }
    void OnSdkInitialized(std::function<void()> handler) override {
        calls.push_back("OnSdkInitialized");
        // There is a single slot: a later handler replaces the earlier one.
        onInitialized = std::move(handler);
    }
    void ShowMediationDebugger() override { calls.push_back("ShowMediationDebugger"); }

    void CreateBanner(const std::string& id) override { calls.push_back("CreateBanner:" + id); }
    void SetBannerExtraParameter(const std::string& id, const std::string& key, const std::string& value) override {
        calls.push_back("SetBannerExtraParameter:" + id + ":" + key + "=" + value);
    }
    void SetBannerBackgroundColor(const std::string& id, float r, float g, float b, float a) override {
        // The three colours are added up, which tells black from the rest but not red from green:
        // (0.5, 0, 0) and (0, 0.5, 0) both give "0.500000".
        calls.push_back("SetBannerBackgroundColor:" + id + ":" + std::to_string(r + g + b) + "," + std::to_string(a));
    }
    void ShowBanner(const std::string& id) override { calls.push_back("ShowBanner:" + id); }

    void LoadInterstitial(const std::string& id) override { calls.push_back("LoadInterstitial:" + id); }
    bool IsInterstitialReady(const std::string& id) const override { return ready.count(id) > 0; }
    void ShowInterstitial(const std::string& id) override { calls.push_back("ShowInterstitial:" + id); }
    Token SubscribeInterstitial(Handlers handlers) override {
        // Both formats draw from one counter, so a token is unique across the two maps. The first
        // token is 1, and 0 is never handed out.
        interstitialHandlers.emplace(++lastToken_, std::move(handlers));
        return lastToken_;
    }
    // Erasing a token that is not in the map does nothing, so unsubscribing twice is harmless.
    void UnsubscribeInterstitial(Token token) override { interstitialHandlers.erase(token); }

    void LoadRewardedAd(const std::string& id) override { calls.push_back("LoadRewardedAd:" + id); }
    bool IsRewardedAdReady(const std::string& id) const override { return ready.count(id) > 0; }
    void ShowRewardedAd(const std::string& id) override { calls.push_back("ShowRewardedAd:" + id); }
    Token SubscribeRewarded(Handlers handlers) override {
        rewardedHandlers.emplace(++lastToken_, std::move(handlers));
        return lastToken_;
    }
    void UnsubscribeRewarded(Token token) override { rewardedHandlers.erase(token); }

    // Delivers one event to every handler subscribed when it fires, as the service does;
    // handlers may unsubscribe or subscribe while it runs.
    template <typename Member, typename... Args>
    static void Fire(const std::map<Token, Handlers>& subscribed, Member member, const Args&... args) {
        // The copy keeps the iteration valid while handlers change the real map. A handler removed
        // during the event therefore still receives it, and one added during the event does not.
        const std::map<Token, Handlers> snapshot = subscribed;
        for (const auto& [token, handlers] : snapshot)
            if (handlers.*member) (handlers.*member)(args...);
    }
    // The id is passed on but not used to choose handlers: each subscriber with a handler for the
    // event gets it, whatever ad it belongs to.
    void RewardedLoaded(const std::string& id) { Fire(rewardedHandlers, &Handlers::loaded, id); }
    void RewardedLoadFailed(const std::string& id) { Fire(rewardedHandlers, &Handlers::loadFailed, id, 204); }
    void RewardedFailedToDisplay(const std::string& id) { Fire(rewardedHandlers, &Handlers::failedToDisplay, id, -23); }
    void RewardedHidden(const std::string& id) { Fire(rewardedHandlers, &Handlers::hidden, id); }
    void RewardReceived(const std::string& id) {
        Fire(rewardedHandlers, &Handlers::rewardReceived, id, platform::AdMediation::Reward{"coins", 1});
    }
    void InterstitialLoaded(const std::string& id) { Fire(interstitialHandlers, &Handlers::loaded, id); }
    void InterstitialLoadFailed(const std::string& id) { Fire(interstitialHandlers, &Handlers::loadFailed, id, 204); }
    void InterstitialHidden(const std::string& id) { Fire(interstitialHandlers, &Handlers::hidden, id); }

    // The whole text must match: "LoadRewardedAd" without its id counts nothing.
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& made : calls) n += made == call ? 1 : 0;
        return n;
    }

private:
    std::function<void()> onInitialized;
    Token lastToken_ = 0;
};
