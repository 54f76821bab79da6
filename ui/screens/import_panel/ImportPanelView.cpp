/*
 * Fills the import panel with a grid of photo cards and passes its taps on as events. OnModelSet
 * wires the two buttons and the ad icon, then calls RefreshItems, which rebuilds the cards when
 * the model's ids differ from those last built. Each card goes up at once with a plain tint; its
 * photo is decoded and shrunk on the worker pool and then posted back to the main thread. The
 * _alive token and weak references let a late result find out that the view or the card is gone.
 */
#include "ui/screens/import_panel/ImportPanelView.h"

#include <algorithm>
#include <string>

#include "core/patterns/PatternFolder.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/rx/Observable.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "ui/framework/ScreenKit.h"

namespace Game {

namespace Kit = Game::ScreenKit;
namespace UI = Engine::UI;

namespace {

constexpr int kColumns = ImportPanelView::kColumns;
constexpr float kCell = ImportPanelView::kCell;
constexpr float kGap = ImportPanelView::kGap;
constexpr int kThumbnailPixels = 320;

// The photo at card size: decoded, then averaged down.
std::optional<Engine::Image> Thumbnail(const std::string& path) {
    auto image = Engine::ImageCodec::Load(path, Engine::ImageCodec::DecodeHint{kThumbnailPixels, kThumbnailPixels});
    if (!image || image->Empty()) return std::nullopt;
    // The step comes from the size the decoder returned, whatever the hint asked for. A 1000 x 750
    // image gives 1000 / 320 = 3, so each 3 x 3 block becomes one pixel of a 333 x 250 result.
    // Integer division leaves sizes up to 639 at step 1, unchanged.
    const int step = std::max(1, std::max(image->width, image->height) / kThumbnailPixels);
    if (step == 1) return image;
    Engine::Image small(std::max(1, image->width / step), std::max(1, image->height / step));
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            unsigned r = 0, g = 0, b = 0, n = 0;
            for (int dy = 0; dy < step; ++dy)
                for (int dx = 0; dx < step; ++dx) {
                    const Engine::Color32& c = image->At(x * step + dx, y * step + dy);
                    r += c.r, g += c.g, b += c.b, ++n;
                }
            // The result is opaque: the source's alpha is neither averaged nor kept.
            small.At(x, y) = {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                              static_cast<std::uint8_t>(b / n), 255};
        }
    }
    return small;
}

}  // namespace

void ImportPanelView::OnModelSet() {
    if (_parts.BackButton) _disposables.Add(_parts.BackButton->EventOnClick.Subscribe([this] { EventOnBackClick.Invoke(); }));
    if (_parts.ImportButton)
        _disposables.Add(_parts.ImportButton->EventOnClick.Subscribe([this] { EventOnImportClick.Invoke(); }));
    // The ad icon follows the model, read every frame.
    Engine::WeakRef<Engine::GameObject> icon = _parts.AdsIcon;
    std::weak_ptr<bool> alive = _alive;
    // The alive check comes first, so _model is not touched through a view that has been
    // destroyed; from then on the value reads as false.
    _disposables.Add(Platform::Observable::ObserveEveryValueChanged<bool>(
        [this, alive] { return !alive.expired() && _model && _model->ShowAds.Value(); },
        [icon](const bool& show) {
            if (icon) icon->SetActive(show);
        }));
    RefreshItems();
}

void ImportPanelView::OnDestroy() {
    // The view holds the one strong reference, so this reset expires the copies held by the ad
    // icon's observer and by photo tasks still under way.
    _alive.reset();
    _disposables.Dispose();
    _itemClicks.Dispose();
    ModuleView::OnDestroy();
}

void ImportPanelView::RefreshItems() {
    Engine::RectTransform* list = _parts.List;
    if (!list || !_model) return;
    std::vector<std::int32_t> ids = _model->Category.Items ? *_model->Category.Items : std::vector<std::int32_t>{};
    // _shown starts out empty, so without _built a first, empty category would look already shown
    // and the empty hint would not be set.
    if (_built && ids == _shown) return;
    _built = true;
    _shown = ids;
    // Card clicks have their own container, so a rebuild drops them and keeps the button and ad
    // icon subscriptions.
    _itemClicks.Clear();
    // Counting down keeps the remaining indices right even if a destroyed child leaves the list at
    // once.
    for (int i = list->GetTransform()->ChildCount() - 1; i >= 0; --i)
        Engine::Object::Destroy(list->GetTransform()->GetChild(i)->GetGameObject());
    if (_parts.EmptyHint) _parts.EmptyHint->SetActive(ids.empty());

    const int columns = kColumns;
    const float cell = kCell;
    // Rounds up to whole rows: 7 photos give (7 + 2) / 3 = 3 rows and a height of 3 * 274 = 822.
    const int rows = static_cast<int>((ids.size() + columns - 1) / columns);
    list->SetSizeDelta({list->SizeDelta().x, rows > 0 ? rows * (cell + kGap) : 0.0f});
    std::weak_ptr<bool> alive = _alive;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::int32_t id = ids[i];
        Engine::GameObject* item = Kit::Node("Photo_" + std::to_string(id), list->GetTransform());
        Engine::RectTransform* rt = item->GetRectTransform();
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({cell, cell});
        // Cards hang from the list's top left corner, with y negative going down: index 4 is
        // column 1, row 1, at (274, -274). The row is cast to float before the minus because i is
        // unsigned.
        rt->SetAnchoredPosition({static_cast<float>(i % columns) * (cell + kGap), -static_cast<float>(i / columns) * (cell + kGap)});
        UI::Image* frame = Kit::Panel(item, Kit::kCard, 30);
        auto* button = item->AddComponent<UI::Button>();
        button->SetTargetGraphic(frame);
        _itemClicks.Add(button->EventOnClick.Subscribe([this, id] { EventOnItemClick.Invoke(id); }));

        Engine::GameObject* box = Kit::Node("Thumb", item->GetTransform());
        Kit::Stretch(box, 16, 16, 16, 16);
        Engine::GameObject* picture = Kit::Node("Image", box->GetTransform());
        Kit::Stretch(picture);
        auto* raw = picture->AddComponent<UI::RawImage>();
        raw->SetRaycastTarget(false);
        // The placeholder tint, which stays if the photo can't be loaded.
        raw->SetColor(Kit::kTrack);
        auto* fitter = picture->AddComponent<UI::RatioFitter>();
        fitter->SetAspectMode(UI::RatioFitter::AspectMode::FitInParent);
        // A rebuild may destroy this card while its photo is still being decoded, so the task
        // holds weak references.
        Engine::WeakRef<UI::RawImage> target = raw;
        Engine::WeakRef<UI::RatioFitter> fit = fitter;
        const std::string path = PixelArtCore::PatternFolder::SourcePicturePath(id);
        // The worker gets its own copy of the path and just does the decoding; the texture and the
        // components are touched in the posted step, on the main thread.
        Engine::TaskPool::Shared().Run([path, target, fit, alive] {
            auto small = Thumbnail(path);
            if (!small) return;
            Engine::MainThreadDispatcher::Post([small = std::move(*small), target, fit, alive]() mutable {
                if (alive.expired() || !target) return;
                // Taken before the image is moved into the texture on the next line.
                const float ratio = static_cast<float>(small.width) / static_cast<float>(small.height);
                target->SetTexture(Engine::Texture2D::FromImage(std::move(small)));
                target->SetColor(Engine::Color::White());
                if (fit) fit->SetAspectRatio(ratio);
            });
        });
    }
}

}  // namespace Game
