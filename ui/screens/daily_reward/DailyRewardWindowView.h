#pragma once

#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Object.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/daily_reward/DailyRewardItemView.h"
#include "ui/screens/daily_reward/DailyRewardWindowModel.h"

namespace Engine {
class GameObject;
namespace UI {
class Button;
}
}  // namespace Engine

namespace Game {

// The daily reward popup: seven day cards, the claim and the
// claim-after-an-ad buttons (shown only while today's reward waits; a
// "come back tomorrow" line otherwise) and close. Item view k shows item
// model k. Main thread only.
class DailyRewardWindowView final : public MetaEngine::ModuleView<DailyRewardWindowModel> {
public:
    static constexpr int kDays = 7;

    Engine::Event<> EventOnCloseClick;
    Engine::Event<> EventOnClaimClick;
    Engine::Event<> EventOnAdsClick;

    // Template data.
    struct Parts {
        std::vector<DailyRewardItemView*> Items;  // seven, day 1 first
        Engine::UI::Button* CloseButton = nullptr;
        Engine::UI::Button* ClaimButton = nullptr;
        Engine::UI::Button* AdsButton = nullptr;
        Engine::GameObject* ComeBackObject = nullptr;  // shown instead of the two claim buttons
    };
    void SetParts(const Parts& parts);

    // Shows a newer model in the same view (the window opened again).
    void Refresh();

    DailyRewardItemView* Item(std::size_t index) const;
    std::size_t ItemCount() const { return _dailyRewardItem.size(); }
    bool ClaimButtonShown() const;
    bool AdsButtonShown() const;

protected:
    void OnModelSet() override;
    void OnDestroy() override;

private:
    std::vector<Engine::WeakRef<DailyRewardItemView>> _dailyRewardItem;
    Engine::WeakRef<Engine::UI::Button> _closeButton;
    Engine::WeakRef<Engine::UI::Button> _claimButton;
    Engine::WeakRef<Engine::UI::Button> _adsButton;
    Engine::WeakRef<Engine::GameObject> _comeBackObject;
    Engine::CompositeDisposable _buttons;
};

}  // namespace Game
