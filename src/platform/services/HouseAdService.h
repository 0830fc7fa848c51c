#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/Color.h"
#include "platform/services/AdMediation.h"
#include "platform/services/HouseAdContent.h"

namespace platform {

class Renderer;
class SpriteCache;
class TextRenderer;

// Our own house ads behind the ad-mediation interface. Time moves only through Update, which
// the engine's frame calls with the unscaled frame time once the host hands it over
// (Engine::AdvanceEachFrame); every event is posted to the MainThreadQueue, so it reaches the
// game on a later frame.
class HouseAdService : public AdMediation {
public:
    enum class Outcome { Watch, Close, Fail };
    static constexpr int kNoFill = 204;
    static constexpr int kNotReady = -23;
    static constexpr float kRewardedSeconds = 5.0f;
    static constexpr float kInterstitialSeconds = 3.0f;

    // Shows `content` as its banner and its full-screen ads.
    HouseAdService(float fillDelaySeconds, HouseAdContent content);
    // The game's words are known once its language is: they replace the content from now on.
    void SetContent(HouseAdContent content) { content_ = std::move(content); }
    ~HouseAdService() override = default;

    // Whether loads that complete from now on fill.
    void SetFill(bool fills) { fills_ = fills; }
    // How the next shown ad ends by itself; after that ad it is Watch again.
    void SetNextOutcome(Outcome outcome) { nextOutcome_ = outcome; }
    // Headless runs: a shown ad ends by itself after its countdown. In a window it waits for
    // the close button.
    void SetEndsByItself(bool on) { endsByItself_ = on; }

    void Update(float unscaledSeconds);
    // Seconds until Update next changes anything: 0 while an ad shows (its countdown runs),
    // the shortest load left, infinity when nothing loads.
    double SecondsUntilDue() const;
    // True while a full-screen ad or the debugger covers the screen: the game gets no pointer.
    bool TakesPointer() const;
    // Whether a press at `canvasPoint` is the service's: anywhere while TakesPointer, and on
    // the banner's play button.
    bool TakesPress(glm::vec2 canvasPoint) const;
    // A press in canvas pixels, for the host to hand over when TakesPress.
    void Press(glm::vec2 canvasPoint);
    // Drawn last, over everything: the banner strip, a showing ad, the debugger.
    void Draw(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts) const;
    // Asks `sprites` ahead for every picture an ad draws, so that the first ad shown does not
    // stall its frame.
    void Prefetch(SpriteCache& sprites) const;
    bool IsShowing() const { return showing_.has_value(); }
    bool IsBannerShown() const;
    // The words drawn now, as they read: the banner's while it shows, then a showing ad's card
    // and countdown.
    std::vector<std::string> ShownWords() const;

    void SetSdkKey(const std::string& key) override;
    void Initialize() override;
    void OnSdkInitialized(std::function<void()> handler) override;
    void ShowMediationDebugger() override;

    void CreateBanner(const std::string& adUnitId) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a) override;
    void ShowBanner(const std::string& adUnitId) override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;
    Token SubscribeInterstitial(FormatHandlers handlers) override;
    void UnsubscribeInterstitial(Token token) override;

    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    Token SubscribeRewarded(FormatHandlers handlers) override;
    void UnsubscribeRewarded(Token token) override;

private:
    enum class UnitState { Idle, Loading, Ready, Showing };
    struct Format {
        bool rewarded = false;
        std::map<std::string, UnitState> units;
        std::map<std::string, float> loading;  // seconds left per unit
        std::map<Token, FormatHandlers> handlers;
    };
    struct ShowingAd {
        Format* format;
        std::string adUnitId;
        float secondsLeft;
        Outcome outcome;
    };
    struct Banner {
        std::string adUnitId;
        Color background = Color::Black();
        bool shown = false;
    };

    void Load(Format& format, const std::string& adUnitId);
    bool IsReady(const Format& format, const std::string& adUnitId) const;
    void Show(Format& format, const std::string& adUnitId);
    Token Subscribe(Format& format, FormatHandlers handlers);
    void AdvanceLoads(Format& format, float seconds);
    void AdvanceShowing(float seconds);
    void EndShowing(bool earned);
    // Posts an event for every handler subscribed when it runs, and still subscribed then.
    template <typename Event>
    void Deliver(Format& format, Event event);
    void DeliverLoaded(Format& format, const std::string& adUnitId, bool filled);
    void DrawShowing(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts) const;
    // An interstitial can be closed once its countdown has run out, a rewarded ad at any time.
    bool CloseButtonShown() const;
    std::string CountdownWords() const;
    // A rewarded ad warns that closing it now loses the reward, until the reward is earned.
    bool ForfeitWarningShown() const;
    void OpenStore() const;
    void DrawDebugger(Renderer& renderer, TextRenderer& texts) const;

    float fillDelay_;
    HouseAdContent content_;
    bool fills_ = true;
    bool endsByItself_ = true;
    Outcome nextOutcome_ = Outcome::Watch;
    bool initializeAsked_ = false;
    bool initialized_ = false;
    bool debuggerShown_ = false;
    bool hasSdkKey_ = false;
    std::vector<std::function<void()>> initHandlers_;
    Format interstitial_;
    Format rewarded_{true, {}, {}, {}};
    std::optional<ShowingAd> showing_;
    std::optional<Banner> banner_;
    Token nextToken_ = 1;
    // Posted work checks this, so that a service gone before its events were run stays quiet.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
