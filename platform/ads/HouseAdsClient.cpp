/*
 * Plays the part of an ads network inside the program: a load is a countdown, and an ad is a card
 * built on one overlay canvas. The client owns the shared Core, while ad objects, card callbacks
 * and the frame driver hold it weakly and do nothing much once it is gone. Starting a load queues
 * it in Core; the driver counts it down each frame, and its callback marks the ad as loaded or
 * reports the error. Full-screen formats then go through Present, which lets one card up at a
 * time. Initialize must run before loads are started, or they end in an error.
 */
#include "platform/ads/HouseAdsClient.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/ads/HouseAdViews.h"
#include "platform/device/ILinkOpener.h"
#include "platform/di/Container.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/net/ContentStore.h"

namespace Platform::Ads {

// The state behind one client. It must be held by a shared_ptr, because Canvas and Present hand
// out weak_from_this; without an owner those references would be expired and loads would never
// advance.
struct HouseAdsClient::Core : std::enable_shared_from_this<Core> {
    struct PendingLoad {
        float remaining;
        std::function<void(bool ok, const std::string& error)> done;
    };

    HouseAdsSettings settings;
    std::shared_ptr<ILinkOpener> links;
    HouseAdsCatalog catalog;
    HouseAdTextures textures;
    std::vector<PendingLoad> loads;
    // The scene can destroy these objects on its own, so Get() is tested for null before they are
    // used.
    Engine::WeakRef<Engine::GameObject> canvas;
    Engine::WeakRef<HouseAdScreen> screen;
    Engine::WeakRef<HouseBannerStrip> banner;
    AdsActivity counts;
    bool initialized = false;

    Engine::Transform* Canvas();
    void StartLoad(const std::string& unitId, std::function<void(bool, const std::string&)> done);
    void Step(float dt);
    void OpenLink(const std::string& link) {
        if (link.empty()) return;
        if (links) {
            links->OpenURL(link);
        } else {
            Engine::Log::Info("[HouseAds] no link opener for " + link);
        }
    }
    // Puts a full-screen card up; false when one is already on screen.
    bool Present(AdFormat format, HouseAdScreen::Callbacks callbacks) {
        // A card already waiting to be destroyed does not count, so a new ad can open in the frame
        // in which the last one closed.
        if (HouseAdScreen* current = screen.Get(); current && !current->GetGameObject()->IsDestroyPending())
            return false;
        std::weak_ptr<Core> weak = weak_from_this();
        // Set here for every format, replacing whatever the caller put in OnAction. The weak
        // reference keeps a card left on the canvas from holding Core alive.
        callbacks.OnAction = [weak](const std::string& link) {
            if (auto core = weak.lock()) core->OpenLink(link);
        };
        HouseAdTiming timing{settings.CloseDelaySeconds, settings.RewardSeconds};
        // The next card is taken only after the check above, so a refused ad does not use one up.
        screen = HouseAdScreen::Build(Canvas(), format, catalog.Next(), textures, timing, std::move(callbacks));
        switch (format) {
            case AdFormat::Interstitial:
                ++counts.InterstitialsShown;
                break;
            case AdFormat::Rewarded:
                ++counts.RewardedShown;
                break;
            case AdFormat::AppOpen:
                ++counts.AppOpenShown;
                break;
            // Banners do not come through here; HouseBanner::Show counts them itself.
            case AdFormat::Banner:
                break;
        }
        return true;
    }
};

namespace {

// Moves the loads on once per frame; lives on the ads canvas.
class HouseAdsDriver final : public Engine::Behaviour {
public:
    explicit HouseAdsDriver(std::weak_ptr<HouseAdsClient::Core> core) : _core(std::move(core)) {}

protected:
    void Update() override {
        // The locked pointer keeps Core alive for the whole step, even if a load callback releases
        // the client. Unscaled time keeps loads running while the game's time is slowed or
        // stopped.
        if (auto core = _core.lock()) core->Step(Engine::Time::unscaledDeltaTime());
    }

private:
    std::weak_ptr<HouseAdsClient::Core> _core;
};

// Searching backwards from position 0 can match only at the start: "house-top" passes,
// "my-house-top" does not.
bool IsHouseUnit(const std::string& unitId) { return unitId.rfind(HouseAdsClient::kUnitPrefix, 0) == 0; }

// A handle on the client's single banner strip. The strip lives in the scene and is reached
// through Core, so handles from the same client act on the same one.
class HouseBanner final : public IBannerAd {
public:
    HouseBanner(std::weak_ptr<HouseAdsClient::Core> core, std::string unitId)
        : _core(std::move(core)), _unitId(std::move(unitId)) {}
    ~HouseBanner() override { Destroy(); }

    void Load(const AdRequest&) override {
        auto core = _core.lock();
        if (!core || _destroyed) return;
        // The queued callback can outlive this object. It shares the flag and tests it before
        // touching any member through the captured pointer.
        auto alive = _alive;
        core->StartLoad(_unitId, [this, alive](bool ok, const std::string& error) {
            if (!*alive) return;
            if (!ok) {
                Engine::Log::Warning("[HouseAds] banner load failed: " + error);
                return;
            }
            _loaded = true;
            // A banner puts itself up when its load ends, unless Hide was called in the meantime.
            if (!_hidden) Show();
        });
    }
    // Called before the load has finished, this only clears _hidden, and the load callback then
    // brings the strip up.
    void Show() override {
        _hidden = false;
        auto core = _core.lock();
        if (!core || !_loaded || _destroyed) return;
        HouseBannerStrip* strip = core->banner.Get();
        if (!strip) {
            std::weak_ptr<HouseAdsClient::Core> weak = core;
            strip = HouseBannerStrip::Build(
                core->Canvas(), core->textures,
                [weak] {
                    auto c = weak.lock();
                    // The empty card covers a strip that asks for its next card after Core has
                    // gone.
                    return c ? c->catalog.Next() : HouseAdCard{};
                },
                core->settings.BannerRotateSeconds,
                [weak](const std::string& link) {
                    if (auto c = weak.lock()) c->OpenLink(link);
                });
            core->banner = strip;
            strip->GetTransform()->SetAsFirstSibling();  // full-screen cards lie above it
            // Counts appearances, not calls: Show, Hide, Show on a loaded banner counts 2, while
            // Show on a visible strip adds nothing.
            ++core->counts.BannersShown;
        } else if (!strip->GetGameObject()->ActiveSelf()) {
            strip->GetGameObject()->SetActive(true);
            ++core->counts.BannersShown;
        }
    }
    // The strip is kept inactive rather than destroyed, so the next Show can reuse it.
    void Hide() override {
        _hidden = true;
        if (auto core = _core.lock())
            if (HouseBannerStrip* strip = core->banner.Get()) strip->GetGameObject()->SetActive(false);
    }
    // Clearing the alive flag also silences a load still in the queue; its entry runs down and its
    // callback returns at once. The destructor calls this too, so it has to bear a second call.
    void Destroy() override {
        if (_destroyed) return;
        _destroyed = true;
        *_alive = false;
        if (auto core = _core.lock())
            if (HouseBannerStrip* strip = core->banner.Get()) Engine::Object::Destroy(strip->GetGameObject());
    }
    bool IsLoaded() const override { return _loaded; }

private:
    std::weak_ptr<HouseAdsClient::Core> _core;
    std::string _unitId;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _loaded = false;
    bool _hidden = false;
    bool _destroyed = false;
};

// The shared part of the interstitial and the rewarded card.
template <class Base>
class HouseFullScreen : public Base {
public:
    HouseFullScreen(std::weak_ptr<HouseAdsClient::Core> core, std::string unitId, AdFormat format)
        : _core(std::move(core)), _unitId(std::move(unitId)), _format(format) {}
    // A queued load or a card still on screen may hold callbacks that point here; the flag stops
    // them.
    ~HouseFullScreen() override { *_alive = false; }

    void Load(const AdRequest&) override {
        auto core = _core.lock();
        if (!core || _destroyed) return;
        // Loading again gives up the ad already held, so Show does nothing until the new load
        // succeeds.
        _loaded = false;
        auto alive = _alive;
        core->StartLoad(_unitId, [this, alive](bool ok, const std::string& error) {
            // The flag comes first, since reading _destroyed is itself an access to this object.
            // _destroyed covers an ad that was destroyed but is still referenced.
            if (!*alive || _destroyed) return;
            if (!ok) {
                // Base is a template parameter, so its members are found only through this->.
                this->EventFailedToLoad.Invoke(error);
                return;
            }
            _loaded = true;
            Loaded();
        });
    }
    bool IsLoaded() const override { return _loaded; }
    void Show() override {
        auto core = _core.lock();
        if (!core || !_loaded || _destroyed) return;
        auto alive = _alive;
        HouseAdScreen::Callbacks callbacks;
        callbacks.OnClosed = [this, alive] {
            if (*alive) this->EventClosed.Invoke();
        };
        callbacks.OnRewardEarned = [this, alive] {
            if (*alive) Rewarded();
        };
        // When refused, the ad stays loaded and Show can be tried again later without a new load.
        if (!core->Present(_format, std::move(callbacks))) {
            Engine::Log::Warning("[HouseAds] another ad is on screen");
            return;
        }
        _loaded = false;  // an ad is shown once
    }
    // Prevents later loads and shows but leaves a card already on screen alone. Its closed and
    // reward events still arrive as long as the object exists.
    void Destroy() override {
        _destroyed = true;
        _loaded = false;
    }

protected:
    // Hooks for the events that differ by format. The interstitial announces a finished load; the
    // rewarded ad does not override this, so its success shows only through IsLoaded.
    virtual void Loaded() {}
    virtual void Rewarded() {}

private:
    std::weak_ptr<HouseAdsClient::Core> _core;
    std::string _unitId;
    AdFormat _format;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _loaded = false;
    bool _destroyed = false;
};

class HouseInterstitial final : public HouseFullScreen<IInterstitialAd> {
public:
    using HouseFullScreen::HouseFullScreen;

protected:
    void Loaded() override { EventLoaded.Invoke(); }
};

class HouseRewarded final : public HouseFullScreen<IRewardedAd> {
public:
    using HouseFullScreen::HouseFullScreen;

protected:
    void Rewarded() override { EventRewardEarned.Invoke(); }
};

// Created only when a load has succeeded, so it needs no loaded state, just a mark that it has
// been spent.
class HouseAppOpen final : public IAppOpenAd {
public:
    explicit HouseAppOpen(std::weak_ptr<HouseAdsClient::Core> core) : _core(std::move(core)) {}
    ~HouseAppOpen() override { *_alive = false; }

    void Show() override {
        auto core = _core.lock();
        if (!core) return;
        if (_used) {
            EventFailedToPresent.Invoke("This app-open ad was shown already");
            return;
        }
        auto alive = _alive;
        HouseAdScreen::Callbacks callbacks;
        callbacks.OnClosed = [this, alive] {
            if (*alive) EventDismissed.Invoke();
        };
        // A refusal leaves _used unset, so the same ad can be presented once the other card is
        // gone.
        if (!core->Present(AdFormat::AppOpen, std::move(callbacks))) {
            EventFailedToPresent.Invoke("Another ad is on screen");
            return;
        }
        // Set before the event is raised, so a listener that calls Show again gets a failure
        // rather than a second card.
        _used = true;
        EventPresented.Invoke();
    }
    // Marks the ad as spent: a later Show only raises EventFailedToPresent.
    void Destroy() override { _used = true; }

private:
    std::weak_ptr<HouseAdsClient::Core> _core;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _used = false;
};

}  // namespace

// Builds the canvas on first use and again if the scene has destroyed it. Loads queued in Core
// survive that, but they stand still until a new canvas brings a new driver.
Engine::Transform* HouseAdsClient::Core::Canvas() {
    if (Engine::GameObject* existing = canvas.Get()) return existing->GetTransform();
    Engine::GameObject* go = Engine::GameObject::CreateUI("HouseAdsCanvas");
    auto* c = go->AddComponent<Engine::UI::Canvas>();
    c->SetRenderMode(Engine::UI::RenderMode::ScreenSpaceOverlay);
    // Read only while the canvas is being built.
    c->SetSortingOrder(settings.SortingOrder);
    auto* scaler = go->AddComponent<Engine::UI::CanvasScaler>();
    scaler->SetUiScaleMode(Engine::UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    // Expand keeps a whole card on screen in landscape windows too.
    scaler->SetScreenMatchMode(Engine::UI::CanvasScaler::ScreenMatchMode::Expand);
    go->AddComponent<Engine::UI::GraphicRaycaster>();
    go->AddComponent<HouseAdsDriver>(weak_from_this());
    canvas = go;
    return go->GetTransform();
}

// Decides the outcome now and delivers it later, so failures also take LoadSeconds and the
// callback never runs inside this call. Changing FailLoads or LoadSeconds afterwards does not
// affect a queued load. The callback is called without a null check and must not be empty.
void HouseAdsClient::Core::StartLoad(const std::string& unitId,
                                     std::function<void(bool, const std::string&)> done) {
    Canvas();  // the driver that moves loads on lives there
    std::string error;
    // The first reason that applies is the one reported; an empty error means success.
    if (!initialized) {
        error = "The house-ads network is not initialised";
    } else if (!IsHouseUnit(unitId)) {
        error = "No house-ads unit named '" + unitId + "'";
    } else if (settings.FailLoads) {
        error = "No fill: house-ads loads are set to fail";
    }
    // A negative duration becomes 0, which ends the load at the next step. The wrapper ignores the
    // arguments Step passes and hands on the outcome stored here.
    loads.push_back({std::max(0.0f, settings.LoadSeconds), [done = std::move(done), error](bool, const std::string&) {
                         done(error.empty(), error);
                     }});
}

// Ends each load in the first step that brings its time to 0 or below: 0.8 s with frames of 0.5 s
// leaves 0.3, then finishes in the second. Loads that end together report in the order they were
// started.
void HouseAdsClient::Core::Step(float dt) {
    if (loads.empty()) return;
    std::vector<std::function<void(bool, const std::string&)>> finished;
    for (auto it = loads.begin(); it != loads.end();) {
        it->remaining -= dt;
        if (it->remaining <= 0) {
            // Callbacks are set aside and run after the loop, because one may start another load,
            // and growing the vector would invalidate the iterator. Such a load begins its
            // countdown in the next step.
            finished.push_back(std::move(it->done));
            it = loads.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& done : finished) done(true, {});
}

HouseAdsClient::HouseAdsClient(HouseAdsSettings settings, std::shared_ptr<ILinkOpener> links)
    : _core(std::make_shared<Core>()) {
    // Filled in before the catalogue is read, so Settings() also reports the folder that was
    // found.
    if (settings.ContentPack.empty()) settings.ContentPack = ContentStore::FindLocalContentPack();
    _core->catalog = HouseAdsCatalog::Load(settings.ContentPack);
    // Moved only after Load has read the pack folder from it.
    _core->settings = std::move(settings);
    _core->links = std::move(links);
}

// The opener may come back null; links are then logged instead of opened.
HouseAdsClient::HouseAdsClient(Platform::Container& container)
    : HouseAdsClient(HouseAdsSettings::FromEnvironment(), container.TryResolve<ILinkOpener>()) {}

HouseAdsSettings HouseAdsSettings::FromEnvironment() {
    HouseAdsSettings settings;
    // Only the exact text "1" switches failures on; any other value switches them off.
    if (const char* fail = std::getenv("QUILTORA_HOUSE_ADS_FAIL")) settings.FailLoads = std::string(fail) == "1";
    if (const char* seconds = std::getenv("QUILTORA_HOUSE_ADS_LOAD_SECONDS")) {
        char* end = nullptr;
        float value = std::strtof(seconds, &end);
        // Requires the whole text to be a number from 0 up to but not including 600: "1.5" is
        // taken, "2s" and "600" are not. NaN fails the comparisons. A rejected value leaves the
        // default in place.
        if (end && *end == '\0' && value >= 0 && value < 600) {
            settings.LoadSeconds = value;
        } else {
            Engine::Log::Warning(std::string("[HouseAds] QUILTORA_HOUSE_ADS_LOAD_SECONDS is not a number of seconds: ") +
                                 seconds);
        }
    }
    return settings;
}

// The strip, the cards and the driver all sit on this canvas and go with it.
HouseAdsClient::~HouseAdsClient() {
    if (Engine::GameObject* canvas = _core->canvas.Get()) Engine::Object::Destroy(canvas);
}

void HouseAdsClient::SetFailLoads(bool fail) { _core->settings.FailLoads = fail; }
void HouseAdsClient::SetLoadSeconds(float seconds) { _core->settings.LoadSeconds = seconds; }
const HouseAdsSettings& HouseAdsClient::Settings() const { return _core->settings; }

// Completes before it returns. The flag is set first, so loads started from onComplete are not
// turned away as uninitialised.
void HouseAdsClient::Initialize(std::function<void()> onComplete) {
    _core->initialized = true;
    Engine::Log::Info("[HouseAds] ready with " + std::to_string(_core->catalog.Cards().size()) + " cards");
    if (onComplete) onComplete();
}

void HouseAdsClient::SetRequestConfiguration(const RequestConfiguration&) {
    // Every house ad is a test ad of sorts: nothing to configure.
}

void HouseAdsClient::SetAppPauseOnFullScreenAd(bool) {
    // The desktop never pauses the game for an ad.
}

std::string HouseAdsClient::TestDeviceId() const { return "house-desktop"; }

// The unit id is not checked here; a wrong one shows up as a failed load.
std::shared_ptr<IBannerAd> HouseAdsClient::CreateBanner(const std::string& unitId) {
    return std::make_shared<HouseBanner>(_core, unitId);
}

std::shared_ptr<IInterstitialAd> HouseAdsClient::CreateInterstitial(const std::string& unitId) {
    return std::make_shared<HouseInterstitial>(_core, unitId, AdFormat::Interstitial);
}

std::shared_ptr<IRewardedAd> HouseAdsClient::CreateRewarded(const std::string& unitId) {
    return std::make_shared<HouseRewarded>(_core, unitId, AdFormat::Rewarded);
}

// On success the callback gets a new ad, otherwise a null one with the reason. An empty callback
// is allowed.
void HouseAdsClient::LoadAppOpen(const std::string& unitId, AdOrientation, const AdRequest&, AppOpenLoaded done) {
    // The callback is stored in Core's own queue, so a strong reference would make Core keep
    // itself alive.
    std::weak_ptr<Core> weak = _core;
    _core->StartLoad(unitId, [weak, done = std::move(done)](bool ok, const std::string& error) {
        auto core = weak.lock();
        if (!done) return;
        if (!ok || !core) {
            done(nullptr, error);
            return;
        }
        done(std::make_shared<HouseAppOpen>(core), {});
    });
}

AdsActivity HouseAdsClient::Activity() const {
    AdsActivity activity = _core->counts;
    HouseBannerStrip* strip = _core->banner.Get();
    // A hidden strip still exists, and a destroyed one may linger for a while, so a strip counts
    // as shown only if it passes both tests.
    activity.BannerShown = strip && strip->GetGameObject()->ActiveSelf() && !strip->GetGameObject()->IsDestroyPending();
    HouseAdScreen* screen = _core->screen.Get();
    if (screen && !screen->GetGameObject()->IsDestroyPending()) activity.Showing = screen->Format();
    return activity;
}

HouseAdScreen* HouseAdsClient::Screen() const {
    HouseAdScreen* screen = _core->screen.Get();
    return screen && !screen->GetGameObject()->IsDestroyPending() ? screen : nullptr;
}

// Returns the strip even while it is hidden; Activity().BannerShown tells whether it can be seen.
HouseBannerStrip* HouseAdsClient::Banner() const { return _core->banner.Get(); }

// Loads whose callbacks are being run have already left the queue and are not counted.
std::size_t HouseAdsClient::PendingLoads() const { return _core->loads.size(); }

}  // namespace Platform::Ads
