/*
 * Serves ads from the game's own content: a load is a timer and a shown ad is a countdown, and
 * Update moves both. Interstitial and rewarded ads run through the same private methods, each with
 * its own Format of unit states, running loads and subscribers, while showing_ holds the one
 * full-screen ad for both. A unit goes from Loading to Ready in AdvanceLoads, to Showing in Show
 * and back to Idle in EndShowing. Events go out through Deliver, which posts them to the
 * main-thread queue. Draw, Press and ShownWords read that same state, so a change to what is on
 * screen usually touches all three.
 */
#include "platform/services/HouseAdService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/base/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/services/SystemInfo.h"

namespace platform {
namespace {

constexpr Color kDebuggerCover{0, 0, 0, 225};

// All four edges count as inside, so a press on the border of a button still hits it.
bool Inside(const FRect& rect, glm::vec2 point) {
    return point.x >= rect.x && point.x <= rect.x + rect.w && point.y >= rect.y && point.y <= rect.y + rect.h;
}

// Turns a colour fraction into a byte, with values outside 0 to 1 held at the ends: 0.5 gives
// 127.5 and rounds to 128, and 1.2 gives 255.
uint8_t Channel(float fraction) { return static_cast<uint8_t>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 255.0f)); }

// The names stand in the order of UnitState, whose value DrawDebugger casts to the index. A state
// added to the enum needs its name at the same place here.
const char* StateName(int state) {
    static constexpr const char* kNames[] = {"idle", "loading", "ready", "showing"};
    return kNames[state];
}

// Cuts off the fraction, so a side of 120.7 becomes 120. DrawPicture and Prefetch both size their
// requests with it, so a picture is fetched ahead at the very size it is later drawn from.
int PixelsOf(float side) { return static_cast<int>(side); }

void DrawPicture(Renderer& renderer, SpriteCache& sprites, const HouseAdContent::Picture& picture) {
    SDL_Texture* texture = sprites.Get(picture.resourcePath, PixelsOf(picture.where.w), PixelsOf(picture.where.h));
    renderer.DrawTexture(texture, picture.where, Color::White());
}

TextStyle Style(float size, TextAlign align) {
    TextStyle style;
    style.fontSize = size;
    style.align = align;
    style.bold = true;
    return style;
}

void DrawWords(Renderer& renderer, TextRenderer& texts, const std::vector<HouseAdContent::Words>& words) {
    for (const auto& [text, box, fontSize] : words)
        renderer.DrawText(texts, text, box, Style(fontSize, TextAlign::Center));
}

}  // namespace

HouseAdService::HouseAdService(float fillDelaySeconds, HouseAdContent content)
    : fillDelay_(fillDelaySeconds), content_(std::move(content)) {}

// Only whether a key was given is kept and logged, not the key itself.
void HouseAdService::SetSdkKey(const std::string& key) {
    hasSdkKey_ = !key.empty();
    Log::Info("HouseAdService: {}", hasSdkKey_ ? "SDK key set" : "empty SDK key");
}

void HouseAdService::Initialize() {
    if (initializeAsked_) {
        Log::Warning("HouseAdService: Initialize called again; the SDK-initialised event comes once");
        return;
    }
    // Set at once, while initialized_ waits for the posted work, so a second call in the same
    // frame is already turned away.
    initializeAsked_ = true;
    if (!hasSdkKey_) Log::Info("HouseAdService: no SDK key; house ads need none");
    const std::weak_ptr<bool> alive = alive_;
    // The posted work holds a bare `this`, so it may touch members only after alive_ has proved to
    // exist still.
    MainThreadQueue::Post([this, alive] {
        if (alive.expired()) return;
        initialized_ = true;
        // The handlers are moved out before they run. One that calls OnSdkInitialized meanwhile
        // finds initialized_ set and is posted, so the list being walked does not change.
        auto handlers = std::move(initHandlers_);
        initHandlers_.clear();
        for (auto& handler : handlers) handler();
    });
}

// A handler that comes before initialisation waits in initHandlers_; a later one is posted by
// itself. Either way it runs from the queue and not inside this call.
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

// Only raises a flag: Draw paints the debugger while it is set, and the next press anywhere clears
// it.
void HouseAdService::ShowMediationDebugger() {
    if (!SystemInfo::IsDebugBuild()) {
        Log::Info("HouseAdService: the mediation debugger is for debug builds only");
        return;
    }
    debuggerShown_ = true;
}

// Replaces any earlier banner with a hidden one on black, so calling it again takes a shown banner
// off the screen until ShowBanner.
void HouseAdService::CreateBanner(const std::string& adUnitId) { banner_ = Banner{adUnitId}; }

void HouseAdService::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                             const std::string& value) {
    Log::Info("HouseAdService: banner {} parameter {} = {}", adUnitId, key, value);
}

// Takes fractions from 0 to 1 for the banner made last. CreateBanner has to come first, and a
// later CreateBanner resets the colour.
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

// The public calls of the two formats differ only in the Format they hand on; the shared methods
// below do the work.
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

// One counter serves both formats, so a token from one matches nothing in the other. As tokens
// rise, the handler map is also in order of subscription, which is the order Deliver follows.
AdMediation::Token HouseAdService::Subscribe(Format& format, FormatHandlers handlers) {
    const Token token = nextToken_++;
    format.handlers.emplace(token, std::move(handlers));
    return token;
}

void HouseAdService::Load(Format& format, const std::string& adUnitId) {
    if (format.loading.contains(adUnitId)) return;  // the load under way answers once
    // A unit that is already loaded keeps its ad and answers again without a new delay; the answer
    // still goes through the queue.
    if (IsReady(format, adUnitId)) {
        DeliverLoaded(format, adUnitId, true);
        return;
    }
    format.loading[adUnitId] = fillDelay_;
    // A unit may load its next ad while the current one is on screen. It then stays Showing as its
    // timer runs, and becomes Ready when the load fills. A unit seen for the first time starts as
    // Idle, the enum's first value.
    if (format.units[adUnitId] != UnitState::Showing) format.units[adUnitId] = UnitState::Loading;
}

// Looks the unit up without adding it, so asking about an unknown unit leaves no entry for the
// debugger to list.
bool HouseAdService::IsReady(const Format& format, const std::string& adUnitId) const {
    const auto unit = format.units.find(adUnitId);
    return unit != format.units.end() && unit->second == UnitState::Ready;
}

void HouseAdService::Show(Format& format, const std::string& adUnitId) {
    // One full-screen ad at a time across both formats. A unit refused because another ad is
    // showing stays Ready and can be shown later.
    const bool ready = IsReady(format, adUnitId) && !showing_;
    const Outcome outcome = nextOutcome_;
    // Only a show that could go ahead uses up the chosen outcome; one refused as not ready leaves
    // it for the next.
    if (ready) nextOutcome_ = Outcome::Watch;
    if (!ready || outcome == Outcome::Fail) {
        Log::Warning("HouseAdService: {} {}", adUnitId, ready ? "failed to display" : "is not ready to show");
        // A forced failure spends the loaded ad, so the unit must be loaded again before another
        // try.
        if (ready) format.units[adUnitId] = UnitState::Idle;
        Deliver(format, [adUnitId](const FormatHandlers& handlers) {
            if (handlers.failedToDisplay) handlers.failedToDisplay(adUnitId, kNotReady);
        });
        return;
    }
    format.units[adUnitId] = UnitState::Showing;
    // The pointer leads to interstitial_ or rewarded_, members that live as long as the service.
    // It also tells later code whether a reward is at stake.
    showing_ = ShowingAd{&format, adUnitId, format.rewarded ? kRewardedSeconds : kInterstitialSeconds, outcome};
}

void HouseAdService::Update(float unscaledSeconds) {
    // Loads advance before the showing ad, so when both finish in the same frame the load's event
    // is posted ahead of the hidden event.
    AdvanceLoads(interstitial_, unscaledSeconds);
    AdvanceLoads(rewarded_, unscaledSeconds);
    AdvanceShowing(unscaledSeconds);
}

double HouseAdService::SecondsUntilDue() const {
    if (showing_) return 0.0;
    double soonest = std::numeric_limits<double>::infinity();
    for (const Format* format : {&interstitial_, &rewarded_}) {
        // The shortest load decides: with 0.8 and 0.3 seconds left the answer is about 0.3.
        for (const auto& [unit, secondsLeft] : format->loading) soonest = std::min(soonest, double{secondsLeft});
    }
    return std::max(0.0, soonest);
}

// Counts each load down and finishes those that reach zero. With a delay of 1 second and frames of
// 0.4, the time left goes 0.6, 0.2, then below zero, so the third Update finishes it. A delay of
// zero finishes on the next Update.
void HouseAdService::AdvanceLoads(Format& format, float seconds) {
    for (auto unit = format.loading.begin(); unit != format.loading.end();) {
        unit->second -= seconds;
        if (unit->second > 0.0f) {
            ++unit;
            continue;
        }
        // Copied before the erase, because the key dies with its map entry.
        const std::string adUnitId = unit->first;
        unit = format.loading.erase(unit);
        // Whether the load fills is decided now, not when it was asked for. This also overwrites
        // Showing when the unit on screen was loading its next ad, which EndShowing allows for.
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
    // Held at zero, because the close button, the earned reward and the countdown words all turn
    // on that value. Frames of 2 seconds take a rewarded ad from 5 to 3, 1 and 0.
    showing_->secondsLeft = std::max(0.0f, showing_->secondsLeft - seconds);
    // Without endsByItself_ the ad stays at zero until Press closes it. An outcome of Close ends
    // it here without a reward.
    if (endsByItself_ && showing_->secondsLeft <= 0.0f) EndShowing(showing_->outcome == Outcome::Watch);
}

// Needs an ad in showing_. The format and unit are taken out before the reset, since the events
// below still use them.
void HouseAdService::EndShowing(bool earned) {
    Format& format = *showing_->format;
    const std::string adUnitId = showing_->adUnitId;
    showing_.reset();
    // A load that finished during the show has already moved the unit on, and a Ready ad must not
    // be thrown away here.
    if (format.units[adUnitId] == UnitState::Showing) format.units[adUnitId] = UnitState::Idle;
    if (earned && format.rewarded) {
        // The reward is posted before the hidden event and copied now, so a later SetContent does
        // not change what this ad grants.
        Deliver(format, [adUnitId, reward = content_.reward](const FormatHandlers& handlers) {
            if (handlers.rewardReceived) handlers.rewardReceived(adUnitId, reward);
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
        // The tokens are listed first, so a handler that subscribes while the event goes round
        // does not receive this event.
        std::vector<Token> tokens;
        for (const auto& [token, handlers] : format.handlers) tokens.push_back(token);
        for (const Token token : tokens) {
            // A handler may unsubscribe others, or itself, while the event goes round.
            const auto subscribed = format.handlers.find(token);
            if (subscribed == format.handlers.end()) continue;
            // A copy, because a handler that unsubscribes itself destroys its map entry while it
            // is still running.
            const FormatHandlers handlers = subscribed->second;
            event(handlers);
        }
    });
}

bool HouseAdService::TakesPointer() const { return showing_.has_value() || debuggerShown_; }

bool HouseAdService::TakesPress(glm::vec2 canvasPoint) const {
    return TakesPointer() || (IsBannerShown() && Inside(content_.bannerPlayButton, canvasPoint));
}

// Tests in the reverse of the drawing order: the debugger swallows any press, then a showing ad,
// and the banner gets one only when neither is up.
void HouseAdService::Press(glm::vec2 canvasPoint) {
    if (debuggerShown_) {
        debuggerShown_ = false;
        return;
    }
    if (!showing_) {
        if (IsBannerShown() && Inside(content_.bannerPlayButton, canvasPoint)) OpenStore();
        return;
    }
    if (CloseButtonShown() && Inside(content_.closeButton.where, canvasPoint)) {
        // Closing with 1.2 seconds left earns nothing, closing at zero earns the reward. For an
        // interstitial EndShowing ignores the value.
        EndShowing(showing_->secondsLeft <= 0.0f);
    } else if (Inside(content_.cardPlayButton, canvasPoint)) {
        OpenStore();
    }
}

bool HouseAdService::CloseButtonShown() const {
    return showing_ && (showing_->format->rewarded || showing_->secondsLeft <= 0.0f);
}

void HouseAdService::OpenStore() const {
    if (content_.openStore) content_.openStore();
}

void HouseAdService::Draw(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts) const {
    if (IsBannerShown()) {
        renderer.FillRect(content_.bannerStrip, banner_->background);
        DrawPicture(renderer, sprites, content_.bannerPicture);
        DrawWords(renderer, texts, content_.bannerWords);
    }
    if (showing_) DrawShowing(renderer, sprites, texts);
    if (debuggerShown_) DrawDebugger(renderer, texts);
}

// Works from the content held at the time of the call, so pictures brought by a later SetContent
// need another call.
void HouseAdService::Prefetch(SpriteCache& sprites) const {
    for (const HouseAdContent::Picture* picture :
         {&content_.bannerPicture, &content_.card, &content_.countdownPill, &content_.closeButton}) {
        sprites.Prefetch(picture->resourcePath, PixelsOf(picture->where.w), PixelsOf(picture->where.h));
    }
}

void HouseAdService::DrawShowing(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts) const {
    renderer.FillRect(FRect{0.0f, 0.0f, Renderer::kCanvasWidth, Renderer::kCanvasHeight}, content_.cover);
    DrawPicture(renderer, sprites, content_.card);
    DrawWords(renderer, texts, content_.cardWords);
    const std::string countdown = CountdownWords();
    // The pill is drawn only with words on it, so it goes when an interstitial's countdown ends.
    if (!countdown.empty()) DrawPicture(renderer, sprites, content_.countdownPill);
    renderer.DrawText(texts, countdown, content_.countdownBox, Style(content_.countdownFontSize, TextAlign::Center));
    if (ForfeitWarningShown()) DrawWords(renderer, texts, {content_.forfeitWarning});
    if (CloseButtonShown()) DrawPicture(renderer, sprites, content_.closeButton);
}

// Reads showing_ without testing it, as CountdownWords does, so both may be called only while an
// ad shows.
bool HouseAdService::ForfeitWarningShown() const { return showing_->format->rewarded && showing_->secondsLeft > 0.0f; }

std::string HouseAdService::CountdownWords() const {
    const bool rewarded = showing_->format->rewarded;
    // Rounded up, so 4.2 seconds reads 5 and 0.3 reads 1. The count reaches 0 only when no time is
    // left, the same moment an interstitial's close button appears.
    const int secondsLeft = static_cast<int>(std::ceil(showing_->secondsLeft));
    if (secondsLeft <= 0) return rewarded ? content_.rewardEarned : std::string();
    const auto& words = rewarded ? content_.rewardedCountdown : content_.interstitialCountdown;
    // Without a wording function from the game, the bare number is shown.
    return words ? words(secondsLeft) : std::to_string(secondsLeft);
}

// Follows the conditions in Draw and DrawShowing, so a change to the words drawn there belongs
// here too. The debugger's lines are left out.
std::vector<std::string> HouseAdService::ShownWords() const {
    std::vector<std::string> shown;
    const auto add = [&shown](const std::vector<HouseAdContent::Words>& words) {
        for (const HouseAdContent::Words& w : words) shown.push_back(w.text);
    };
    if (IsBannerShown()) add(content_.bannerWords);
    if (showing_) {
        add(content_.cardWords);
        if (std::string countdown = CountdownWords(); !countdown.empty()) shown.push_back(std::move(countdown));
        if (ForfeitWarningShown()) add({content_.forfeitWarning});
    }
    return shown;
}

void HouseAdService::DrawDebugger(Renderer& renderer, TextRenderer& texts) const {
    renderer.FillRect(FRect{0.0f, 0.0f, Renderer::kCanvasWidth, Renderer::kCanvasHeight}, kDebuggerCover);
    FRect line{40.0f, 60.0f, 640.0f, 40.0f};
    const auto write = [&](const std::string& text, float size) {
        renderer.DrawText(texts, text, line, Style(size, TextAlign::Left));
        // Each write moves down by the line height: the first line is at y 60, the next at 100,
        // then 140.
        line.y += line.h;
    };
    write("Mediation debugger (house ads)", 32.0f);
    write(std::string("SDK ") + (initialized_ ? "initialised" : "not initialised"), 24.0f);
    if (banner_) write("banner " + banner_->adUnitId + (banner_->shown ? ": shown" : ": created"), 24.0f);
    for (const Format* format : {&interstitial_, &rewarded_}) {
        // Units are listed by id, and one appears here once it has first been asked to load.
        for (const auto& [adUnitId, state] : format->units) {
            write(std::string(format->rewarded ? "rewarded " : "interstitial ") + adUnitId + ": " +
                      StateName(static_cast<int>(state)),
                  24.0f);
        }
    }
    write("Tap to close", 24.0f);
}

}  // namespace platform
