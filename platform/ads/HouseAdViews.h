#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ads/HouseAdsCatalog.h"
#include "platform/ads/IAdsClient.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
class Texture2D;
class Transform;
namespace UI {
class Button;
class CanvasGroup;
class Image;
class RawImage;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Platform::Ads {

// Pictures of the content pack, decoded once per run. Main thread only.
class HouseAdTextures {
public:
    // nullptr when the file cannot be read (logged once).
    std::shared_ptr<Engine::Texture2D> Get(const std::string& path);

private:
    std::map<std::string, std::shared_ptr<Engine::Texture2D>> _cache;
};

// Timings of the full-screen cards, in seconds of unscaled frame time.
struct HouseAdTiming {
    float CloseDelaySeconds = 3;  // interstitial and app-open: the close button appears after this
    float RewardSeconds = 15;     // rewarded: the countdown that earns the reward
};

// One full-screen card (interstitial, rewarded or app-open), drawn over
// everything: a dimmed backdrop, the card with its pictures, its words, a
// button, and the close button "AdCloseButton". Its root is named
// "InterstitialAd", "RewardedAd" or "AppOpenAd". Closing destroys it.
class HouseAdScreen : public Engine::Behaviour {
public:
    struct Callbacks {
        std::function<void()> OnRewardEarned;                // rewarded: the countdown ended
        std::function<void()> OnClosed;                      // the close button (or Close)
        std::function<void(const std::string&)> OnAction;    // the card's button, with the card's link
    };

    static HouseAdScreen* Build(Engine::Transform* parent, AdFormat format, const HouseAdCard& card,
                                HouseAdTextures& textures, const HouseAdTiming& timing, Callbacks callbacks);

    AdFormat Format() const { return _format; }
    float Elapsed() const { return _elapsed; }
    bool CloseButtonShown() const;
    bool RewardEarned() const { return _rewardEarned; }
    // Seconds left on the rewarded countdown (0 for the other formats).
    float RemainingSeconds() const;
    // What the close button does.
    void Close();

protected:
    void Update() override;

private:
    void Step(float dt);

    AdFormat _format = AdFormat::Interstitial;
    HouseAdTiming _timing;
    Callbacks _callbacks;
    HouseAdCard _card;
    float _elapsed = 0;
    bool _rewardEarned = false;
    bool _closed = false;
    Engine::WeakRef<Engine::UI::CanvasGroup> _group;
    Engine::WeakRef<Engine::Transform> _cardTransform;
    Engine::WeakRef<Engine::GameObject> _closeButton;
    Engine::WeakRef<Engine::GameObject> _closeCountdown;
    Engine::WeakRef<Engine::UI::Text> _closeCountdownText;
    Engine::WeakRef<Engine::UI::Image> _ringFill;
    Engine::WeakRef<Engine::UI::Text> _ringText;
    Engine::WeakRef<Engine::UI::Text> _caption;
};

// The banner: a white strip over the bottom 8 % of the screen, showing one
// card after another. Its root is named "BannerAd".
class HouseBannerStrip : public Engine::Behaviour {
public:
    using NextCard = std::function<HouseAdCard()>;
    using Action = std::function<void(const std::string&)>;

    static constexpr float kScreenFraction = 0.08f;

    static HouseBannerStrip* Build(Engine::Transform* parent, HouseAdTextures& textures, NextCard next,
                                   float rotateSeconds, Action onAction);

    const std::string& CardTitle() const { return _title; }
    // Moves on to the next card now.
    void Rotate();

protected:
    void Update() override;

private:
    void ShowCard(const HouseAdCard& card);

    HouseAdTextures* _textures = nullptr;
    NextCard _next;
    Action _onAction;
    float _rotateSeconds = 20;
    float _shownFor = 0;
    float _fade = 1;
    std::string _title;
    std::string _link;
    Engine::WeakRef<Engine::GameObject> _content;
    Engine::WeakRef<Engine::UI::CanvasGroup> _contentGroup;
};

}  // namespace Platform::Ads
