/*
 * Shows one day's reward model on a card whose pieces were built elsewhere. SetParts stores weak
 * references to those pieces, and each model set leads to Refresh, which rewrites the texts, the
 * colours and which half is active. Refresh tests every piece first, so a missing or destroyed one
 * is skipped.
 */
#include "ui/screens/daily_reward/DailyRewardItemView.h"

#include <string>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "ui/framework/ScreenKit.h"

namespace Game {

namespace Kit = Game::ScreenKit;

void DailyRewardItemView::SetParts(const Parts& parts) {
    _rewardObject = parts.RewardObject;
    _claimedObject = parts.ClaimedObject;
    _bombsText = parts.BombsText;
    _hintsText = parts.HintsText;
    _card = parts.Card;
    _dayText = parts.DayText;
}

void DailyRewardItemView::Refresh() {
    const auto& model = GetModel();
    // Without a model the card keeps the look it had before.
    if (!model) return;
    if (auto* reward = _rewardObject.Get()) reward->SetActive(!model->Claimed);
    if (auto* claimed = _claimedObject.Get()) claimed->SetActive(model->Claimed);
    if (auto* bombs = _bombsText.Get()) bombs->SetText("x" + std::to_string(model->Bombs));
    if (auto* hints = _hintsText.Get()) hints->SetText("x" + std::to_string(model->Hints));
    if (auto* day = _dayText.Get()) {
        day->SetText("Day " + std::to_string(model->Day));
        // Current is tested before Claimed, here and for the card below. Today's card therefore
        // keeps its accent after it is taken, and only the check mark replaces the gift.
        day->SetColor(model->Current ? Kit::kAccent : (model->Claimed ? Kit::kMuted : Kit::kInk));
    }
    if (auto* card = _card.Get()) {
        // Today's card in the accent, taken days soft sage, later days plain paper.
        card->SetColor(model->Current ? Kit::kAccentSoft
                                      : (model->Claimed ? Engine::Color::Hex(0xE3EFE7) : Engine::Color::Hex(0xFBF8F3)));
    }
}

// Reads the object's own active flag rather than the model, so it tells what Refresh last applied.
bool DailyRewardItemView::RewardShown() const {
    const auto* reward = _rewardObject.Get();
    return reward && reward->ActiveSelf();
}

bool DailyRewardItemView::ClaimedShown() const {
    const auto* claimed = _claimedObject.Get();
    return claimed && claimed->ActiveSelf();
}

}  // namespace Game
