/*
 * Shows the daily reward model on the widgets given by SetParts and passes button clicks on as
 * events, leaving every decision to the subscriber. SetParts has to come before the model is set,
 * because OnModelSet attaches the click handlers to the buttons known at that moment and then
 * calls Refresh. The widgets are held by weak references, so each use tests for null first.
 */
#include "ui/screens/daily_reward/DailyRewardWindowView.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/widgets/Button.h"

namespace Game {

void DailyRewardWindowView::SetParts(const Parts& parts) {
    // Cleared first, so a second call replaces the cards instead of appending to them.
    _dailyRewardItem.clear();
    for (auto* item : parts.Items) _dailyRewardItem.emplace_back(item);
    _closeButton = parts.CloseButton;
    _claimButton = parts.ClaimButton;
    _adsButton = parts.AdsButton;
    _comeBackObject = parts.ComeBackObject;
}

void DailyRewardWindowView::OnModelSet() {
    if (auto* close = _closeButton.Get())
        _buttons.Add(close->EventOnClick.Subscribe([this] { EventOnCloseClick.Invoke(); }));
    if (auto* claim = _claimButton.Get())
        _buttons.Add(claim->EventOnClick.Subscribe([this] { EventOnClaimClick.Invoke(); }));
    if (auto* ads = _adsButton.Get()) _buttons.Add(ads->EventOnClick.Subscribe([this] { EventOnAdsClick.Invoke(); }));
    Refresh();
}

void DailyRewardWindowView::Refresh() {
    const auto& model = GetModel();
    if (!model) return;
    const bool claim = model->NeedToClaim;
    // The two claim buttons and the come-back line are switched from the same flag, so they are
    // never set to show together.
    if (auto* button = _claimButton.Get()) button->GetGameObject()->SetActive(claim);
    if (auto* button = _adsButton.Get()) button->GetGameObject()->SetActive(claim);
    if (auto* line = _comeBackObject.Get()) line->SetActive(!claim);
    for (std::size_t k = 0; k < _dailyRewardItem.size(); ++k) {
        auto* item = _dailyRewardItem[k].Get();
        // A missing card is skipped, and cards beyond the end of the model list keep what they
        // showed before.
        if (!item || k >= model->ItemModels.size()) continue;
        item->SetModel(model->ItemModels[k]);
        item->Refresh();
    }
}

// Gives null both for an index out of range and for a card that no longer exists.
DailyRewardItemView* DailyRewardWindowView::Item(std::size_t index) const {
    return index < _dailyRewardItem.size() ? _dailyRewardItem[index].Get() : nullptr;
}

bool DailyRewardWindowView::ClaimButtonShown() const {
    const auto* button = _claimButton.Get();
    return button && button->GetGameObject()->ActiveSelf();
}

bool DailyRewardWindowView::AdsButtonShown() const {
    const auto* button = _adsButton.Get();
    return button && button->GetGameObject()->ActiveSelf();
}

void DailyRewardWindowView::OnDestroy() {
    // The click handlers capture this, so they are dropped before the base class tears the view
    // down.
    _buttons.Dispose();
    ModuleView::OnDestroy();
}

}  // namespace Game
