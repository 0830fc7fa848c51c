#include "platform/services/HouseAdService.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/services/SystemInfo.h"

namespace platform {
namespace {

constexpr FRect kBannerStrip{0.0f, 1180.0f, 720.0f, 100.0f};
constexpr FRect kBannerPicture{110.0f, 1185.0f, 500.0f, 90.0f};
constexpr FRect kAdCard{60.0f, 200.0f, 600.0f, 800.0f};
constexpr FRect kCountdown{60.0f, 1030.0f, 600.0f, 70.0f};
constexpr FRect kCountdownPill{180.0f, 1033.0f, 360.0f, 64.0f};
constexpr FRect kCloseButton{620.0f, 40.0f, 64.0f, 64.0f};
// The art carries no lettering (the rasteriser draws no SVG text), so the words are drawn here.
constexpr FRect kCardTitle{60.0f, 240.0f, 600.0f, 90.0f};
constexpr FRect kCardSlogan{60.0f, 330.0f, 600.0f, 50.0f};
constexpr FRect kCardButton{210.0f, 860.0f, 300.0f, 90.0f};
constexpr FRect kBannerTitle{190.0f, 1195.0f, 340.0f, 40.0f};
constexpr FRect kBannerSlogan{190.0f, 1235.0f, 340.0f, 30.0f};
constexpr FRect kBannerButton{530.0f, 1211.0f, 66.0f, 38.0f};
constexpr Color kCover{16, 18, 28, 240};
constexpr Color kDebuggerCover{0, 0, 0, 225};

bool Inside(const FRect& rect, glm::vec2 point) {
    return point.x >= rect.x && point.x <= rect.x + rect.w && point.y >= rect.y && point.y <= rect.y + rect.h;
}

uint8_t Channel(float fraction) { return static_cast<uint8_t>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 255.0f)); }

const char* StateName(int state) {
    static constexpr const char* kNames[] = {"idle", "loading", "ready", "showing"};
    return kNames[state];
}

void DrawPicture(Renderer& renderer, SpriteCache& sprites, std::string_view resourcePath, const FRect& where) {
    const auto w = static_cast<int>(where.w);
    const auto h = static_cast<int>(where.h);
    renderer.DrawTexture(sprites.Get(resourcePath, w, h), where, Color::White());
}

TextStyle Style(float size, TextAlign align) {
    TextStyle style;
    style.fontSize = size;
    style.align = align;
    style.bold = true;
    return style;
}

}  // namespace

HouseAdService::HouseAdService(float fillDelaySeconds) : fillDelay_(fillDelaySeconds) {}

void HouseAdService::SetSdkKey(const std::string& key) {
    hasSdkKey_ = !key.empty();
    Log::Info("HouseAdService: {}", hasSdkKey_ ? "SDK key set" : "empty SDK key");
}

void HouseAdService::Initialize() {
    if (initializeAsked_) {
        Log::Warning("HouseAdService: Initialize called again; the SDK-initialised event comes once");
        return;
    }
    initializeAsked_ = true;
    if (!hasSdkKey_) Log::Info("HouseAdService: no SDK key; house ads need none");
    const std::weak_ptr<bool> alive = alive_;
    MainThreadQueue::Post([this, alive] {
        if (alive.expired()) return;
        initialized_ = true;
        auto handlers = std::move(initHandlers_);
        initHandlers_.clear();
        for (auto& handler : handlers) handler();
    });
}

void HouseAdService::OnSdkInitialized(std::function<void()> handler) {
    if (!initialized_) {
        initHandlers_.push_back(std::move(handler));
        return;
    }
    const std::weak_ptr<bool> alive = alive_;
    MainThreadQueue::Post([alive, handler = std::move(handler)] {
        if (!alive.expired()) handler();
    });
}

void HouseAdService::ShowMediationDebugger() {
    if (!SystemInfo::IsDebugBuild()) {
        Log::Info("HouseAdService: the mediation debugger is for debug builds only");
        return;
    }
    debuggerShown_ = true;
}

void HouseAdService::CreateBanner(const std::string& adUnitId) { banner_ = Banner{adUnitId}; }

void HouseAdService::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                             const std::string& value) {
    Log::Info("HouseAdService: banner {} parameter {} = {}", adUnitId, key, value);
}

void HouseAdService::SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a) {
    if (!banner_ || banner_->adUnitId != adUnitId) {
        Log::Warning("HouseAdService: no banner {} to colour", adUnitId);
        return;
    }
    banner_->background = Color{Channel(r), Channel(g), Channel(b), Channel(a)};
}

void HouseAdService::ShowBanner(const std::string& adUnitId) {
    if (!banner_ || banner_->adUnitId != adUnitId) {
        Log::Warning("HouseAdService: no banner {} to show", adUnitId);
        return;
    }
    banner_->shown = true;
}

bool HouseAdService::IsBannerShown() const { return banner_ && banner_->shown; }

void HouseAdService::LoadInterstitial(const std::string& adUnitId) { Load(interstitial_, adUnitId); }
bool HouseAdService::IsInterstitialReady(const std::string& adUnitId) const { return IsReady(interstitial_, adUnitId); }
void HouseAdService::ShowInterstitial(const std::string& adUnitId) { Show(interstitial_, adUnitId); }
AdMediation::Token HouseAdService::SubscribeInterstitial(FormatHandlers handlers) {
    return Subscribe(interstitial_, std::move(handlers));
}
void HouseAdService::UnsubscribeInterstitial(Token token) { interstitial_.handlers.erase(token); }

void HouseAdService::LoadRewardedAd(const std::string& adUnitId) { Load(rewarded_, adUnitId); }
bool HouseAdService::IsRewardedAdReady(const std::string& adUnitId) const { return IsReady(rewarded_, adUnitId); }
void HouseAdService::ShowRewardedAd(const std::string& adUnitId) { Show(rewarded_, adUnitId); }
AdMediation::Token HouseAdService::SubscribeRewarded(FormatHandlers handlers) {
    return Subscribe(rewarded_, std::move(handlers));
}
void HouseAdService::UnsubscribeRewarded(Token token) { rewarded_.handlers.erase(token); }

AdMediation::Token HouseAdService::Subscribe(Format& format, FormatHandlers handlers) {
    const Token token = nextToken_++;
    format.handlers.emplace(token, std::move(handlers));
    return token;
}

void HouseAdService::Load(Format& format, const std::string& adUnitId) {
    if (format.loading.contains(adUnitId)) return;  // the load under way answers once
    if (IsReady(format, adUnitId)) {
        DeliverLoaded(format, adUnitId, true);
        return;
    }
    format.loading[adUnitId] = fillDelay_;
    if (format.units[adUnitId] != UnitState::Showing) format.units[adUnitId] = UnitState::Loading;
}

bool HouseAdService::IsReady(const Format& format, const std::string& adUnitId) const {
    const auto unit = format.units.find(adUnitId);
    return unit != format.units.end() && unit->second == UnitState::Ready;
}

void HouseAdService::Show(Format& format, const std::string& adUnitId) {
    const bool ready = IsReady(format, adUnitId) && !showing_;
    const Outcome outcome = nextOutcome_;
    if (ready) nextOutcome_ = Outcome::Watch;
    if (!ready || outcome == Outcome::Fail) {
        Log::Warning("HouseAdService: {} {}", adUnitId, ready ? "failed to display" : "is not ready to show");
        if (ready) format.units[adUnitId] = UnitState::Idle;
        Deliver(format, [adUnitId](const FormatHandlers& handlers) {
            if (handlers.failedToDisplay) handlers.failedToDisplay(adUnitId, kNotReady);
        });
        return;
    }
    format.units[adUnitId] = UnitState::Showing;
    showing_ = ShowingAd{&format, adUnitId, format.rewarded ? kRewardedSeconds : kInterstitialSeconds, outcome};
}

void HouseAdService::Update(float unscaledSeconds) {
    AdvanceLoads(interstitial_, unscaledSeconds);
    AdvanceLoads(rewarded_, unscaledSeconds);
    AdvanceShowing(unscaledSeconds);
}

void HouseAdService::AdvanceLoads(Format& format, float seconds) {
    for (auto unit = format.loading.begin(); unit != format.loading.end();) {
        unit->second -= seconds;
        if (unit->second > 0.0f) {
            ++unit;
            continue;
        }
        const std::string adUnitId = unit->first;
        unit = format.loading.erase(unit);
        format.units[adUnitId] = fills_ ? UnitState::Ready : UnitState::Idle;
        DeliverLoaded(format, adUnitId, fills_);
    }
}

void HouseAdService::DeliverLoaded(Format& format, const std::string& adUnitId, bool filled) {
    Deliver(format, [adUnitId, filled](const FormatHandlers& handlers) {
        if (filled && handlers.loaded) handlers.loaded(adUnitId);
        if (!filled && handlers.loadFailed) handlers.loadFailed(adUnitId, kNoFill);
    });
}

void HouseAdService::AdvanceShowing(float seconds) {
    if (!showing_) return;
    showing_->secondsLeft = std::max(0.0f, showing_->secondsLeft - seconds);
    if (endsByItself_ && showing_->secondsLeft <= 0.0f) EndShowing(showing_->outcome == Outcome::Watch);
}

void HouseAdService::EndShowing(bool earned) {
    Format& format = *showing_->format;
    const std::string adUnitId = showing_->adUnitId;
    showing_.reset();
    if (format.units[adUnitId] == UnitState::Showing) format.units[adUnitId] = UnitState::Idle;
    if (earned && format.rewarded) {
        Deliver(format, [adUnitId](const FormatHandlers& handlers) {
            if (handlers.rewardReceived) handlers.rewardReceived(adUnitId, Reward{"coins", 1});
        });
    }
    Deliver(format, [adUnitId](const FormatHandlers& handlers) {
        if (handlers.hidden) handlers.hidden(adUnitId);
    });
}

template <typename Event>
void HouseAdService::Deliver(Format& format, Event event) {
    const std::weak_ptr<bool> alive = alive_;
    MainThreadQueue::Post([alive, &format, event = std::move(event)] {
        if (alive.expired()) return;
        std::vector<Token> tokens;
        for (const auto& [token, handlers] : format.handlers) tokens.push_back(token);
        for (const Token token : tokens) {
            // A handler may unsubscribe others, or itself, while the event goes round.
            const auto subscribed = format.handlers.find(token);
            if (subscribed == format.handlers.end()) continue;
            const FormatHandlers handlers = subscribed->second;
            event(handlers);
        }
    });
}

bool HouseAdService::TakesPointer() const { return showing_.has_value() || debuggerShown_; }

void HouseAdService::Press(glm::vec2 canvasPoint) {
    if (debuggerShown_) {
        debuggerShown_ = false;
        return;
    }
    if (showing_ && Inside(kCloseButton, canvasPoint)) EndShowing(showing_->secondsLeft <= 0.0f);
}

void HouseAdService::Draw(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts) const {
    if (IsBannerShown()) {
        renderer.FillRect(kBannerStrip, banner_->background);
        DrawPicture(renderer, sprites, "Ads/HouseBanner", kBannerPicture);
        renderer.DrawText(texts, "Rex & Rifles", kBannerTitle, Style(28.0f, TextAlign::Center));
        renderer.DrawText(texts, "Merge your army and win", kBannerSlogan, Style(18.0f, TextAlign::Center));
        renderer.DrawText(texts, "PLAY", kBannerButton, Style(18.0f, TextAlign::Center));
    }
    if (showing_) DrawShowing(renderer, sprites, texts);
    if (debuggerShown_) DrawDebugger(renderer, texts);
}

void HouseAdService::DrawShowing(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts) const {
    renderer.FillRect(FRect{0.0f, 0.0f, Renderer::kCanvasWidth, Renderer::kCanvasHeight}, kCover);
    DrawPicture(renderer, sprites, "Ads/HouseAdCard", kAdCard);
    renderer.DrawText(texts, "Rex & Rifles", kCardTitle, Style(64.0f, TextAlign::Center));
    renderer.DrawText(texts, "Merge. Battle. Win.", kCardSlogan, Style(32.0f, TextAlign::Center));
    renderer.DrawText(texts, "PLAY NOW", kCardButton, Style(40.0f, TextAlign::Center));
    const int secondsLeft = static_cast<int>(std::ceil(showing_->secondsLeft));
    const std::string countdown = secondsLeft > 0 ? (showing_->format->rewarded ? "Reward in " : "Ends in ") +
                                                        std::to_string(secondsLeft)
                                                  : std::string(showing_->format->rewarded ? "Reward earned" : "");
    if (!countdown.empty()) DrawPicture(renderer, sprites, "Ads/HouseAdPill", kCountdownPill);
    renderer.DrawText(texts, countdown, kCountdown, Style(40.0f, TextAlign::Center));
    DrawPicture(renderer, sprites, "Ads/HouseAdClose", kCloseButton);
}

void HouseAdService::DrawDebugger(Renderer& renderer, TextRenderer& texts) const {
    renderer.FillRect(FRect{0.0f, 0.0f, Renderer::kCanvasWidth, Renderer::kCanvasHeight}, kDebuggerCover);
    FRect line{40.0f, 60.0f, 640.0f, 40.0f};
    const auto write = [&](const std::string& text, float size) {
        renderer.DrawText(texts, text, line, Style(size, TextAlign::Left));
        line.y += line.h;
    };
    write("Mediation debugger (house ads)", 32.0f);
    write(std::string("SDK ") + (initialized_ ? "initialised" : "not initialised"), 24.0f);
    if (banner_) write("banner " + banner_->adUnitId + (banner_->shown ? ": shown" : ": created"), 24.0f);
    for (const Format* format : {&interstitial_, &rewarded_}) {
        for (const auto& [adUnitId, state] : format->units) {
            write(std::string(format->rewarded ? "rewarded " : "interstitial ") + adUnitId + ": " +
                      StateName(static_cast<int>(state)),
                  24.0f);
        }
    }
    write("Tap to close", 24.0f);
}

}  // namespace platform
