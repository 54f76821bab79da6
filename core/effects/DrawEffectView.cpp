/*
 * Animates one cross stitch: a background fades in while two threads grow from the lower corners
 * to the centre, the left one slightly later. A template is built once and then cloned; each clone
 * remaps its references to its own children and makes its own material copies, so effects can be
 * tinted separately. A run is SetColor followed by StartAnimation, whose callbacks fire when the
 * later thread finishes. The running sequences are kept so that a restart or destruction can stop
 * them.
 */
#include "core/effects/DrawEffectView.h"

#include "core/effects/StitchEffectImages.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/tween/TweenManager.h"

namespace PixelArtCore::Views {

using Engine::Vector2;

// Leaves out the running sequences and the private material copies, so a clone starts idle and
// makes its own. The references still point at the source's children until OnCloned remaps them.
DrawEffectView::DrawEffectView(const DrawEffectView& other)
    : Engine::Behaviour(other),
      _grayBg(other._grayBg),
      _coloredObjects(other._coloredObjects),
      _leftStitch(other._leftStitch),
      _rightStitch(other._rightStitch),
      _animSpeed(other._animSpeed),
      _materialBg(other._materialBg),
      _materialLeft(other._materialLeft),
      _materialRight(other._materialRight) {}

DrawEffectView::~DrawEffectView() {
    KillAnimation();
}

// Dropping the background copy is what makes EnsureMaterials run again, since that pointer serves
// as its "already done" mark. The other two copies are simply overwritten.
void DrawEffectView::Setup(const Parts& parts) {
    _grayBg = parts.GrayBg;
    _coloredObjects = {parts.Background, parts.LeftStitchImage, parts.RightStitchImage};
    _leftStitch = parts.LeftStitch;
    _rightStitch = parts.RightStitch;
    _animSpeed = parts.AnimSpeed;
    _materialBg = parts.MaterialBg;
    _materialLeft = parts.MaterialLeft;
    _materialRight = parts.MaterialRight;
    _sharedMaterialBg.reset();
    EnsureMaterials();
}

// Has to happen before EnsureMaterials runs on the clone; otherwise the clone's materials would be
// assigned to the images of the object it was copied from.
void DrawEffectView::OnCloned(const Engine::CloneMap& map) {
    _grayBg = map.Remap(_grayBg);
    for (auto& image : _coloredObjects) image = map.Remap(image);
    _leftStitch = map.Remap(_leftStitch);
    _rightStitch = map.Remap(_rightStitch);
}

void DrawEffectView::Awake() {
    EnsureMaterials();
}

void DrawEffectView::OnDestroy() {
    KillAnimation();
}

// Called from Awake, SetColor and StartAnimation alike, so whichever comes first does the work and
// the later calls return early. The source materials are never tinted, so new clones start from
// their original values.
void DrawEffectView::EnsureMaterials() {
    if (_sharedMaterialBg) return;
    // Own copies, so that tinting this effect never changes another.
    auto copy = [](const std::shared_ptr<Engine::Material>& source) {
        return source ? std::make_shared<Engine::Material>(*source) : nullptr;
    };
    _sharedMaterialBg = copy(_materialBg);
    _sharedMaterialLeft = copy(_materialLeft);
    _sharedMaterialRight = copy(_materialRight);
    const std::shared_ptr<Engine::Material>* materials[3] = {&_sharedMaterialBg, &_sharedMaterialLeft,
                                                             &_sharedMaterialRight};
    for (std::size_t i = 0; i < 3; ++i)
        if (auto* image = _coloredObjects[i].Get(); image && *materials[i]) image->SetMaterial(*materials[i]);
}

void DrawEffectView::SetColor(Engine::Color color) {
    EnsureMaterials();
    // Starts the background at 0, the value from which StartAnimation fades it to 1. The tint then
    // goes to all three materials.
    if (_sharedMaterialBg) _sharedMaterialBg->SetFloat(_kMainColorTransparency, 0.0f);
    for (auto* material : {&_sharedMaterialBg, &_sharedMaterialLeft, &_sharedMaterialRight})
        if (*material) (*material)->SetColor(kShaderColor, color);
}

bool DrawEffectView::IsAnimating() const {
    for (const auto& sequence : _sequences)
        if (sequence->IsActive()) return true;
    return false;
}

void DrawEffectView::KillAnimation() {
    // The list is emptied before the first Kill, so anything reached from Kill finds no sequences
    // left. This also makes repeated calls harmless, as when both OnDestroy and the destructor
    // run.
    for (auto& sequence : std::exchange(_sequences, {})) sequence->Kill();
}

void DrawEffectView::StartAnimation(bool inAnim, std::vector<std::function<void()>> callbacks) {
    EnsureMaterials();
    KillAnimation();  // a pooled effect may be reused before its last run ended
    if (auto* gray = _grayBg.Get()) gray->GetGameObject()->SetActive(inAnim);

    // Both threads start with zero size in their lower corners, whatever state the last run left.
    // The tweens hold weak references, so a thread destroyed midway is skipped.
    Engine::WeakRef<Engine::RectTransform> right = _rightStitch, left = _leftStitch;
    if (auto* r = right.Get()) {
        r->SetAnchoredPosition({kSize / 2, -kSize / 2});
        r->SetSizeDelta({0, 0});
    }
    if (auto* l = left.Get()) {
        l->SetAnchoredPosition({-kSize / 2, -kSize / 2});
        l->SetSizeDelta({0, 0});
    }

    auto& tweens = Platform::TweenManager::Shared();
    // Moves a thread to the centre while it grows to full size, over the same time, so it seems to
    // be drawn out of its corner.
    auto moveTo = [&tweens, this](Engine::WeakRef<Engine::RectTransform> rect) {
        auto position = tweens.To<Vector2>([rect] { return rect ? rect->AnchoredPosition() : Vector2{}; },
                                           [rect](const Vector2& p) {
                                               if (auto* t = rect.Get()) t->SetAnchoredPosition(p);
                                           },
                                           Vector2{0, 0}, _animSpeed);
        auto size = tweens.To<Vector2>([rect] { return rect ? rect->SizeDelta() : Vector2{}; },
                                       [rect](const Vector2& s) {
                                           if (auto* t = rect.Get()) t->SetSizeDelta(s);
                                       },
                                       Vector2{kSize, kSize}, _animSpeed);
        return std::pair{position, size};
    };

    auto first = tweens.CreateSequence();
    // The lambdas hold the material by shared pointer, so it outlives the view if a tween is still
    // running.
    if (auto bg = _sharedMaterialBg) {
        first->Join(tweens.To<float>([bg] { return bg->GetFloat(_kMainColorTransparency); },
                                     [bg](const float& v) { bg->SetFloat(_kMainColorTransparency, v); },
                                     inAnim ? 1.0f : 0.0f, _animSpeed));
    }
    auto [rightMove, rightGrow] = moveTo(right);
    first->Join(rightMove)->Join(rightGrow);

    // The left thread waits a fifth of the animation time. With _animSpeed 0.5 the first sequence
    // ends at 0.5 and this one at 0.1 + 0.5 = 0.6, which is why completion is reported from here.
    auto second = tweens.CreateSequence();
    second->AppendInterval(_animSpeed * 0.2f);
    auto [leftMove, leftGrow] = moveTo(left);
    second->Append(leftMove)->Join(leftGrow);
    second->OnComplete([callbacks = std::move(callbacks)] {
        // Callbacks run in the order given, and empty ones are skipped. FieldDemo relies on this
        // order to return the effect to the pool and then reparent it.
        for (const auto& callback : callbacks)
            if (callback) callback();
    });
    _sequences = {first, second};
}

Engine::GameObject* DrawEffectView::CreateTemplate(Engine::Transform* parent, float animSpeed) {
    using Engine::GameObject;
    auto* root = GameObject::CreateUI("DrawEffect", parent);
    root->GetRectTransform()->SetSizeDelta({kSize, kSize});

    auto makeImage = [root](const char* name, std::shared_ptr<Engine::Sprite> sprite, Vector2 size) {
        auto* object = GameObject::CreateUI(name, root->GetTransform());
        object->GetRectTransform()->SetSizeDelta(size);
        auto* image = object->AddComponent<Engine::UI::Image>();
        image->SetSprite(std::move(sprite));
        // Effects lie over the field, so they must not take the presses meant for it.
        image->SetRaycastTarget(false);
        return image;
    };
    auto* gray = makeImage("GrayBg", StitchEffectImages::SquareSprite(), {kSize, kSize});
    gray->SetColor(Engine::Color(0.55f, 0.55f, 0.57f, 0.55f));
    auto* background = makeImage("Background", StitchEffectImages::SquareSprite(), {kSize, kSize});
    // Left stitch "/" from the lower left, right stitch "\" from the lower right.
    auto* leftImage = makeImage("LeftStitch", StitchEffectImages::ThreadSprite(false), {0, 0});
    auto* rightImage = makeImage("RightStitch", StitchEffectImages::ThreadSprite(true), {0, 0});

    auto* view = root->AddComponent<DrawEffectView>();
    Parts parts;
    parts.GrayBg = gray;
    parts.Background = background;
    parts.LeftStitchImage = leftImage;
    parts.RightStitchImage = rightImage;
    parts.LeftStitch = leftImage->GetRectTransform();
    parts.RightStitch = rightImage->GetRectTransform();
    parts.AnimSpeed = animSpeed;
    // The two threads get separate materials, and Setup hands these over as sources from which the
    // view makes its private copies.
    parts.MaterialBg = StitchEffectImages::NewBackgroundMaterial();
    parts.MaterialLeft = StitchEffectImages::NewStitchMaterial();
    parts.MaterialRight = StitchEffectImages::NewStitchMaterial();
    view->Setup(parts);
    return root;
}

}  // namespace PixelArtCore::Views
