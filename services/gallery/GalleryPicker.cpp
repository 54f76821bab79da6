/*
 * Builds the picture list as a scene tree (cover, card, scroll view, one button per picture) in
 * the constructor and takes it down in the destructor. Taps are only passed on through onPick and
 * onCancel; the owner decides when to destroy the picker. Each thumbnail travels from a worker
 * job, which reads and shrinks the file, to a main-thread job, which makes the texture. Those jobs
 * hold the path, weak references and a weak pointer to _alive instead of the picker itself, so
 * they can finish after it is gone.
 */
#include "services/gallery/GalleryPicker.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/image/Image.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/engine/ui/widgets/WidgetFactory.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "ui/framework/ScreenKit.h"

namespace Game::Managers {

namespace Kit = Game::ScreenKit;
namespace UI = Engine::UI;
using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

namespace {

constexpr int kColumns = 3;
constexpr float kCell = 236;
constexpr float kGap = 22;

// A small picture of the file, decoded at a reduced scale where the format
// allows; averaged down to at most kThumbnailPixels a side.
std::optional<Engine::Image> Thumbnail(const std::string& path) {
    Engine::ImageCodec::DecodeHint hint{GalleryPicker::kThumbnailPixels, GalleryPicker::kThumbnailPixels};
    auto image = Engine::ImageCodec::Load(path, hint);
    if (!image || image->Empty()) return std::nullopt;
    const int side = std::max(image->width, image->height);
    // Whole-number block size for the averaging. A 1024x768 decode gives step 4 and a 256x192
    // result; a longer side under 512 gives step 1 and is returned as decoded.
    const int step = std::max(1, side / GalleryPicker::kThumbnailPixels);
    if (step == 1) return image;
    // A very thin picture would divide down to zero, so each side keeps at least one pixel: 2048x4
    // has step 8 and becomes 256x1.
    Engine::Image small(std::max(1, image->width / step), std::max(1, image->height / step));
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            unsigned r = 0, g = 0, b = 0, n = 0;
            for (int dy = 0; dy < step; ++dy) {
                for (int dx = 0; dx < step; ++dx) {
                    const int sx = x * step + dx, sy = y * step + dy;
                    // A block can reach past the edge when a side was raised to one pixel; those
                    // samples are skipped. The block's first sample is inside the picture, so n is
                    // at least 1 when the sums are divided.
                    if (sx >= image->width || sy >= image->height) continue;
                    const Engine::Color32& c = image->At(sx, sy);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++n;
                }
            }
            small.At(x, y) = {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                              static_cast<std::uint8_t>(b / n), 255};
        }
    }
    return small;
}

}  // namespace

GalleryPicker::GalleryPicker(Engine::Transform* parent, const std::vector<Platform::PicturesFolder::Entry>& pictures,
                             std::string location, std::function<void(const std::string& path)> onPick,
                             std::function<void()> onCancel) {
    GameObject* root = Kit::Node("GalleryPicker", parent);
    Kit::Stretch(root);
    _root = root;
    // A soft cover that keeps taps off the screen below.
    root->AddComponent<UI::Image>()->SetColor(Color::Hex(0x2E2A3A, 0.42f));

    GameObject* card = Kit::Node("Card", root->GetTransform());
    Kit::Stretch(card, 60, 120, 60, 160);
    Kit::Panel(card, Kit::kPaper, 52);
    Kit::Shadow(card->GetTransform(), 52, 0.18f);

    UI::Text* title = Kit::Label(card->GetTransform(), "Pick a picture", 52, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Kit::Place(title->GetGameObject(), {0.5f, 1}, {760, 80}, {0, -78});
    UI::Text* where = Kit::Label(card->GetTransform(), location, 28, Kit::kMuted);
    Kit::Place(where->GetGameObject(), {0.5f, 1}, {800, 44}, {0, -138});

    UI::Button* cancel = Kit::IconButton("CancelButton", card->GetTransform(), Kit::kIconClose, 84, Kit::kTrack, Kit::kInk);
    Kit::Place(cancel->GetGameObject(), {1, 1}, {84, 84}, {-58, -58});
    // The subscription is kept in _disposables, so the destructor can end it before the button is
    // destroyed.
    _disposables.Add(cancel->EventOnClick.Subscribe([onCancel] {
        if (onCancel) onCancel();
    }));

    GameObject* listBox = Kit::Node("List", card->GetTransform());
    Kit::Stretch(listBox, 30, 30, 30, 180);
    // Three cells and the two gaps between them: 3 * 236 + 2 * 22 = 752.
    const float listWidth = kColumns * kCell + (kColumns - 1) * kGap;
    UI::ScrollView* scroll = UI::WidgetFactory::CreateScrollView(listBox->GetTransform(), "Pictures", false, true);
    Kit::Place(scroll->GetGameObject(), {0.5f, 0.5f}, {listWidth, 0});
    // The anchors stretch the view over the height of the list box while its width stays fixed, so
    // the size is set again to suit the new anchors.
    scroll->GetGameObject()->GetRectTransform()->SetAnchors({0.5f, 0}, {0.5f, 1});
    scroll->GetGameObject()->GetRectTransform()->SetSizeDelta({listWidth, 0});
    Engine::RectTransform* content = scroll->Content();
    // Rounds up, so a part-filled row counts: 7 pictures give 3 rows and a content height of 3 *
    // 236 + 2 * 22 + 22 = 774, the last gap being a margin at the bottom. With no pictures the sum
    // comes to 0.
    const int rows = static_cast<int>((pictures.size() + kColumns - 1) / kColumns);
    content->SetSizeDelta({0, std::max(0.0f, rows * kCell + (rows - 1) * kGap + kGap)});

    if (pictures.empty()) {
        UI::Text* none = Kit::Label(listBox->GetTransform(), "No pictures here yet.\nDrop a picture on the window.",
                                    36, Kit::kMuted);
        none->SetHorizontalOverflow(UI::HorizontalWrapMode::Wrap);
        Kit::Stretch(none->GetGameObject(), 20, 20, 20, 20);
    }

    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int column = static_cast<int>(i % kColumns), row = static_cast<int>(i / kColumns);
        GameObject* item = Kit::Node("Picture_" + std::to_string(i), content->GetGameObject()->GetTransform());
        Engine::RectTransform* rt = item->GetRectTransform();
        // Anchors and pivot sit at the top left corner, so rows go down in negative y: picture 5
        // is column 2, row 1, at (516, -258).
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({kCell, kCell});
        rt->SetAnchoredPosition({column * (kCell + kGap), -(row * (kCell + kGap))});
        UI::Image* frame = Kit::Panel(item, Kit::kCard, 28);
        auto* button = item->AddComponent<UI::Button>();
        button->SetTargetGraphic(frame);
        // The handler keeps its own copy, since pictures is only a reference to the caller's list.
        const std::string path = pictures[i].Path;
        _disposables.Add(button->EventOnClick.Subscribe([onPick, path] {
            if (onPick) onPick(path);
        }));

        GameObject* box = Kit::Node("Thumb", item->GetTransform());
        Kit::Stretch(box, 14, 14, 14, 14);
        GameObject* picture = Kit::Node("Image", box->GetTransform());
        Kit::Stretch(picture);
        auto* raw = picture->AddComponent<UI::RawImage>();
        // The picture takes no taps itself; they are left to the button's frame.
        raw->SetRaycastTarget(false);
        // Placeholder colour; it stays when the file cannot be decoded.
        raw->SetColor(Kit::kTrack);
        auto* fitter = picture->AddComponent<UI::RatioFitter>();
        fitter->SetAspectMode(UI::RatioFitter::AspectMode::FitInParent);

        Engine::WeakRef<UI::RawImage> target = raw;
        Engine::WeakRef<UI::RatioFitter> fit = fitter;
        std::weak_ptr<bool> alive = _alive;
        Engine::TaskPool::Shared().Run([path, target, fit, alive] {
            auto small = Thumbnail(path);
            if (!small) return;
            Engine::MainThreadDispatcher::Post([small = std::move(*small), target, fit, alive]() mutable {
                if (alive.expired() || !target) return;
                // Read before the image is moved into the texture on the next line.
                const float ratio = static_cast<float>(small.width) / static_cast<float>(small.height);
                target->SetTexture(Engine::Texture2D::FromImage(std::move(small)));
                target->SetColor(Color::White());
                if (fit) fit->SetAspectRatio(ratio);
            });
        });
    }
}

GalleryPicker::~GalleryPicker() {
    // Drops the only lasting owner of the flag, so thumbnail jobs still to come find it expired
    // and leave the scene alone. They check it on the main thread, where the destructor also runs,
    // so it cannot change halfway through a job.
    _alive.reset();
    _disposables.Dispose();
    // The root is a weak reference: it is empty when the parent screen has already destroyed the
    // objects.
    if (GameObject* root = _root.Get()) Engine::Object::Destroy(root);
}

}  // namespace Game::Managers
