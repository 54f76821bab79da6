#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Object.h"
#include "platform/tween/Tween.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/loading/LoadingWindowModel.h"

namespace Engine {
class Transform;
namespace UI {
class Button;
class Slider;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Game {

// The loading window's bar. Once a frame it reads the model's Percent;
// whenever that changed (and once at the start, with 0) the bar moves from
// where it is to the new value in 0.2 s, a newer value starting a new move
// from the bar's current position. The percent label follows the bar. The
// thread dots breathe while the window shows. The retry button shows while
// the model's RetryShown is set, in the percent label's place; a tap raises
// EventRetryClick. Main thread only.
class LoadingWindowView final : public MetaEngine::ModuleView<LoadingWindowModel> {
public:
    static constexpr float kBarTime = 0.2f;
    static constexpr float kBreathTime = 0.9f;

    struct Parts {
        Engine::UI::Slider* Slider = nullptr;  // range 0 to 1, not for touching
        Engine::UI::Text* PercentText = nullptr;
        std::vector<Engine::Transform*> Dots;
        Engine::UI::Button* RetryButton = nullptr;  // hidden until a request fails
    };
    Engine::Event<> EventRetryClick;
    void SetParts(const Parts& parts);

    float BarValue() const;
    Engine::UI::Text* PercentText() const { return _percentText.Get(); }
    // The value the bar is moving to (or rests at); none before the first frame.
    std::optional<float> TargetValue() const { return _shown; }
    Engine::UI::Button* RetryButton() const { return _retryButton.Get(); }
    bool RetryButtonShown() const;

    void Update() override;

protected:
    void OnModelSet() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void MoveBarTo(float value);
    void SetBar(float value);
    void Breathe();
    void StopTweens();

    Parts _parts;
    std::vector<Engine::WeakRef<Engine::Transform>> _dots;
    Engine::WeakRef<Engine::UI::Slider> _slider;
    Engine::WeakRef<Engine::UI::Text> _percentText;
    Engine::WeakRef<Engine::UI::Button> _retryButton;
    Engine::DisposablePtr _retryClick;
    std::optional<float> _shown;
    Platform::TweenPtr _bar;
    std::vector<Platform::TweenPtr> _breaths;
};

}  // namespace Game
