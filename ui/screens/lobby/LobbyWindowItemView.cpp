/*
 * Shows one pattern on a recyclable lobby card and turns taps on it into static events. UpdateItem
 * resets the card, covers it with the loader and requests the preview; its arrival leads to
 * RefreshPreviewState, which loads three records if the pattern has been started. Counting their
 * arrivals triggers DrawProgress. A request number, raised on each reuse and on destruction, lets
 * late answers notice that they are stale. SetParts and then OnModelSet must come first, as the
 * latter connects the buttons and the counter.
 */
#include "ui/screens/lobby/LobbyWindowItemView.h"

#include <algorithm>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternCheck.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/net/WebRequest.h"
#include "platform/tween/TweenManager.h"
#include "ui/screens/lobby/LobbyShared.h"

namespace Game {

using PixelArtCore::FileUtil;

// The last argument says whether saved progress exists. When it is false, the game data carries
// the preview but no records.
Engine::Event<std::int32_t, std::shared_ptr<PixelArtCore::GameData>, bool> LobbyWindowItemView::EventOnClick;
Engine::Event<std::int32_t> LobbyWindowItemView::EventOnClearClick;

// Has to run before OnModelSet, which subscribes to the buttons stored here; a button replaced
// later would have no click handler.
void LobbyWindowItemView::SetParts(const Parts& parts) {
    _onClickButton = parts.onClickButton;
    _onClearClickButton = parts.onClearClickButton;
    _imgPreview = parts.imgPreview;
    _imgProgress = parts.imgProgress;
    _aspectRatioFitter = parts.aspectRatioFitter;
    _aspectRatioFitterProgress = parts.aspectRatioFitterProgress;
    _loader = parts.loader;
    _adsObject = parts.adsObject;
    _percentChip = parts.percentChip;
    _percentText = parts.percentText;
}

void LobbyWindowItemView::OnModelSet() {
    _initialized = false;
    SetClearVisible(false);
    // Without this, setting a second model would double the handlers and one tap would raise its
    // event twice.
    _subscriptions.Clear();
    if (auto* button = _onClickButton.Get()) _subscriptions.Add(button->EventOnClick.Subscribe([this] { Click(); }));
    if (auto* button = _onClearClickButton.Get())
        _subscriptions.Add(button->EventOnClick.Subscribe([this] { ClearClick(); }));
    // Reacts to the exact count, not to anything above it, so one round of loads draws once.
    // RefreshPreviewState puts the counter back to 0 for the next round.
    _subscriptions.Add(_metaCounter.SubscribeOnChange([this](const int& count) {
        if (count == kMetaCounterValue) DrawProgress();
    }));
    _subscriptions.Add(LobbyShared::EventOnAdsUpdate.Subscribe([this](std::int32_t id) {
        // The unlock is announced to all cards, so those showing another pattern must leave their
        // badge alone.
        if (id != _patternId) return;
        if (auto* badge = _adsObject.Get()) badge->SetActive(false);
    }));
}

void LobbyWindowItemView::OnDestroy() {
    _subscriptions.Dispose();
    if (_loaderFade) _loaderFade->Kill();
    _loaderFade.reset();
    ++*_request;  // whatever is still on its way finds nobody
    ComponentView::OnDestroy();
}

std::string LobbyWindowItemView::Folder() const {
    return "Patterns/" + std::to_string(_patternId);
}

bool LobbyWindowItemView::BadgeShown() const {
    const auto* badge = _adsObject.Get();
    return badge && badge->ActiveSelf();
}

bool LobbyWindowItemView::ClearShown() const {
    const auto* button = _onClearClickButton.Get();
    return button && button->GetGameObject()->ActiveSelf();
}

bool LobbyWindowItemView::LoaderShown() const {
    const auto* loader = _loader.Get();
    return loader && loader->GetGameObject()->ActiveSelf();
}

void LobbyWindowItemView::SetClearVisible(bool visible) {
    if (auto* button = _onClearClickButton.Get()) button->GetGameObject()->SetActive(visible);
}

// Called for each pattern placed on this card, and by ClearClick for the same pattern again. All
// earlier state goes before the load starts, so the answer meets a card that already belongs to
// the new request.
void LobbyWindowItemView::UpdateItem(std::int32_t patternId) {
    _patternId = patternId;
    GetGameObject()->SetName("Item_" + std::to_string(patternId));
    // Raising the number invalidates every answer still due: once it goes from 4 to 5, a picture
    // requested under 4 no longer matches and is dropped.
    const auto request = ++*_request;
    _initialized = false;
    _hasProgress = false;
    _progressDrawn = false;
    _clickPending = false;
    _preview.reset();
    _patternMeta.reset();
    _patternData.reset();
    _patternProgress.reset();
    // What the card showed for its previous pattern goes; the cover hides the rest.
    SetClearVisible(false);
    if (auto* chip = _percentChip.Get()) chip->SetActive(false);
    if (auto* progress = _imgProgress.Get()) {
        progress->SetSprite(nullptr);
        progress->SetEnabled(false);
    }
    if (auto* badge = _adsObject.Get()) badge->SetActive(LobbyShared::NeedsAd(patternId));

    // A fade left from the previous pattern would go on lowering the alpha and finally switch the
    // cover off, so it is killed before the cover is restored.
    if (_loaderFade) _loaderFade->Kill();
    _loaderFade.reset();
    if (auto* loader = _loader.Get()) {
        loader->SetAlpha(1);
        loader->GetGameObject()->SetActive(true);
    }

    // Only weak references go into the callback, so a pending load keeps neither the card nor its
    // request counter alive.
    Engine::WeakRef<LobbyWindowItemView> self = this;
    std::weak_ptr<std::uint64_t> token = _request;
    FileUtil::LoadImageAsync(patternId, PixelArtCore::ImageTypes::jpg,
                             [self, token, request](std::shared_ptr<PixelArtCore::Picture> picture) {
                                 auto current = token.lock();
                                 auto* view = self.Get();
                                 if (!view || !current || *current != request) return;  // recycled meanwhile
                                 view->OnPreviewLoaded(std::move(picture));
                             });
}

void LobbyWindowItemView::OnPreviewLoaded(std::shared_ptr<Engine::Texture2D> picture) {
    // Also protects the division by the height below. _initialized stays false on this path, so
    // Click ignores taps on the covered card.
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return;  // the cover stays
    _preview = picture;
    // The casts prevent integer division: 300 by 200 gives 1.5, not 1. Both fitters get the same
    // ratio, so the progress picture keeps the preview's shape.
    const float ratio = static_cast<float>(picture->Width()) / static_cast<float>(picture->Height());
    if (auto* image = _imgPreview.Get()) image->SetTexture(picture);
    if (auto* fitter = _aspectRatioFitter.Get()) fitter->SetAspectRatio(ratio);
    if (auto* fitter = _aspectRatioFitterProgress.Get()) fitter->SetAspectRatio(ratio);
    _initialized = true;
    RefreshPreviewState();
}

void LobbyWindowItemView::RefreshPreviewState() {
    if (!_initialized) return;
    const std::string meta =
        FileUtil::PersistentDataPath() + "/Patterns/" + std::to_string(_patternId) + "/Meta.json";
    // The presence of Meta.json alone marks a pattern as started. Whether the three records are
    // usable is settled later, in DrawProgress.
    _hasProgress = FileUtil::FileExists(meta);
    if (_hasProgress) {
        SetClearVisible(GetModel() && GetModel()->ShowClear);
        // The counter and the records are reset before any load starts, so arrivals count from 0
        // and Click cannot hand out old records meanwhile.
        _metaCounter.SetValue(0);
        _patternMeta.reset();
        _patternData.reset();
        _patternProgress.reset();
        Engine::WeakRef<LobbyWindowItemView> self = this;
        std::weak_ptr<std::uint64_t> token = _request;
        const auto request = *_request;
        // Common guard of the three loads: it returns the view only while the card exists and
        // still serves the same request, otherwise null.
        auto live = [self, token, request]() -> LobbyWindowItemView* {
            auto current = token.lock();
            auto* view = self.Get();
            return view && current && *current == request ? view : nullptr;
        };
        const std::string folder = Folder();
        // The loads may finish in any order, because each one just stores its own record and adds
        // one to the counter.
        FileUtil::LoadTextAsync<PixelArtCore::PatternMeta>(folder, "Meta", [live](auto record) {
            if (auto* view = live()) {
                view->_patternMeta = std::move(record);
                view->OnRecordArrived();
            }
        });
        FileUtil::LoadTextAsync<PixelArtCore::PatternData>(folder, "Data", [live](auto record) {
            if (auto* view = live()) {
                view->_patternData = std::move(record);
                view->OnRecordArrived();
            }
        });
        FileUtil::LoadTextAsync<PixelArtCore::ProgressData>(folder, "Progress", [live](auto record) {
            if (auto* view = live()) {
                view->_patternProgress = std::move(record);
                view->OnRecordArrived();
            }
        });
    } else {
        ShowPlainPreview();
        SetClearVisible(false);
    }
    // The cover goes without waiting for the records, so a started pattern can show its bare
    // preview until its progress is drawn.
    HideLoader();
}

// A null record counts like a good one, so DrawProgress still runs and can fall back to the plain
// preview.
void LobbyWindowItemView::OnRecordArrived() {
    _metaCounter.SetValue(_metaCounter.Value() + 1);
}

void LobbyWindowItemView::DrawProgress() {
    // Records that are missing or disagree cannot be drawn: the plain preview
    // stays, and the reset button still lets the player start the pattern afresh.
    const bool fits = _patternMeta && _patternData && _patternProgress &&
                      PixelArtCore::PatternCheck::Check(_patternMeta.get(), _patternData.get()).empty() &&
                      PixelArtCore::PatternCheck::ProgressMisfit(*_patternData, *_patternProgress).empty();
    // The model holds the atlas weakly, so it may be gone by now; that case is treated like
    // unusable records.
    auto* texture = GetModel() ? GetModel()->PatternTexture.Get() : nullptr;
    if (!fits || !texture) {
        ShowPlainPreview();
        return;
    }
    if (auto* progress = _imgProgress.Get()) {
        progress->SetSprite(texture->GetProgress(*_patternMeta, _patternData, _patternProgress));
        progress->SetEnabled(true);
    }
    if (auto* image = _imgPreview.Get()) image->SetColor(kInProgressPreviewColor);
    // Clamped for display only: a stored 104 reads 100% and a stored -3 reads 0%, while the record
    // keeps its value.
    if (auto* text = _percentText.Get())
        text->SetText(std::to_string(std::clamp(_patternProgress->Percents, 0, 100)) + "%");
    if (auto* chip = _percentChip.Get()) chip->SetActive(true);
    _progressDrawn = true;
}

// Takes back what DrawProgress shows. UpdateItem does not touch the preview's colour, so this call
// is what removes the in-progress tint from a reused card.
void LobbyWindowItemView::ShowPlainPreview() {
    if (auto* image = _imgPreview.Get()) image->SetColor(kClearPreviewColor);
    if (auto* progress = _imgProgress.Get()) {
        progress->SetSprite(nullptr);
        progress->SetEnabled(false);
    }
    if (auto* chip = _percentChip.Get()) chip->SetActive(false);
    _progressDrawn = false;
}

void LobbyWindowItemView::HideLoader() {
    auto* loader = _loader.Get();
    if (!loader) return;
    if (_loaderFade) _loaderFade->Kill();
    Engine::WeakRef<Engine::UI::CanvasGroup> weak = loader;
    // The fade may outlast the loader, so its functions hold it weakly; the getter then answers 0,
    // which is also the fade's target.
    _loaderFade = Platform::TweenManager::Shared().To<float>([weak] { return weak ? weak->Alpha() : 0.0f; },
                                                             [weak](const float& a) {
                                                                 if (weak) weak->SetAlpha(a);
                                                             },
                                                             0.0f, kLoaderFadeTime);
    // The object is switched off only when the fade ends, so LoaderShown stays true while it runs.
    _loaderFade->OnComplete([weak] {
        if (weak) weak->GetGameObject()->SetActive(false);
    });
}

void LobbyWindowItemView::Click() {
    // A card without a preview takes no taps. _clickPending swallows further taps while the first
    // one still waits for its picture, so a double tap raises one event.
    if (!_initialized || _clickPending) return;
    const std::int32_t id = _patternId;
    if (!_hasProgress) {
        EventOnClick.Invoke(id, std::make_shared<PixelArtCore::GameData>(_preview, nullptr, nullptr, nullptr), false);
        return;
    }
    if (_metaCounter.Value() < kMetaCounterValue) return;  // the records are still on their way
    // The counter shows that the loads have answered, not that they brought anything, so each
    // record is tested as well.
    if (!_patternMeta || !_patternData || !_patternProgress) return;
    auto gameData = std::make_shared<PixelArtCore::GameData>(nullptr, _patternMeta, _patternData, _patternProgress);
    const std::string previewPath = FileUtil::GetFullPath(Folder(), "PreviewQ", ".png");
    if (!FileUtil::FileExists(previewPath)) {
        // The field's own picture is gone; the shown preview stands in for it.
        gameData->TargetTexture = _preview;
        EventOnClick.Invoke(id, gameData, true);
        return;
    }
    _clickPending = true;
    Engine::WeakRef<LobbyWindowItemView> self = this;
    std::weak_ptr<std::uint64_t> token = _request;
    const auto request = *_request;
    FileUtil::GetTextureAsync(Platform::WebRequest::FileUrl(previewPath), "", true,
                              [self, token, request, id, gameData](std::shared_ptr<PixelArtCore::Picture> picture) {
                                  auto current = token.lock();
                                  auto* view = self.Get();
                                  // A card recycled during the load drops the tap; UpdateItem has
                                  // already cleared _clickPending for its new pattern.
                                  if (!view || !current || *current != request) return;
                                  view->_clickPending = false;
                                  // The callback shares the object made at the tap and completes
                                  // it here, before the event passes it on.
                                  gameData->TargetTexture = std::move(picture);
                                  EventOnClick.Invoke(id, gameData, true);
                              });
}

void LobbyWindowItemView::ClearClick() {
    const std::int32_t id = _patternId;
    // A negative id stops here, before any event is raised or file removed.
    if (id < 0) return;
    EventOnClearClick.Invoke(id);
    const std::string folder = Folder();
    // The files have to go before UpdateItem, because its preview load ends in the check for
    // Meta.json; with that file removed, the card comes back as not started.
    FileUtil::RemoveFile(folder, "Data");
    FileUtil::RemoveFile(folder, "Meta");
    FileUtil::RemoveFile(folder, "Progress");
    FileUtil::RemoveFile(folder, "PreviewQ", ".png");
    UpdateItem(id);
}

}  // namespace Game
