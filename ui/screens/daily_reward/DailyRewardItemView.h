#pragma once

#include <memory>

#include "platform/engine/scene/Object.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/daily_reward/DailyRewardWindowModel.h"

namespace Engine {
class GameObject;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Game {

// One day card: `_rewardObject` (the gift: bombs and hints) while the day is
// open, `_claimedObject` (a check mark) once it is taken; today's card is
// lit. Main thread only.
class DailyRewardItemView final : public MetaEngine::ComponentView<DailyRewardItemModel> {
public:
    // Template data.
    struct Parts {
        Engine::GameObject* RewardObject = nullptr;
        Engine::GameObject* ClaimedObject = nullptr;
        Engine::UI::Text* BombsText = nullptr;
        Engine::UI::Text* HintsText = nullptr;
        Engine::UI::Image* Card = nullptr;
        Engine::UI::Text* DayText = nullptr;
    };
    void SetParts(const Parts& parts);

    // Shows the model's state; called for every model given.
    void Refresh();

    bool RewardShown() const;
    bool ClaimedShown() const;

protected:
    void OnModelSet() override { Refresh(); }

private:
    Engine::WeakRef<Engine::GameObject> _rewardObject;
    Engine::WeakRef<Engine::GameObject> _claimedObject;
    Engine::WeakRef<Engine::UI::Text> _bombsText;
    Engine::WeakRef<Engine::UI::Text> _hintsText;
    Engine::WeakRef<Engine::UI::Image> _card;
    Engine::WeakRef<Engine::UI::Text> _dayText;
};

}  // namespace Game
