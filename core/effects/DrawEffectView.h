#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/render/Material.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/tween/Sequence.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class Image;
}
}  // namespace Engine

namespace PixelArtCore::Views {

// One stitch effect over a cell: a coloured background and two diagonal stitches
// that grow into a cross. Each effect tints its own copies of the source materials.
class DrawEffectView : public Engine::Behaviour {
public:
    static inline const std::string kShaderColor = "_Color";
    static inline const std::string _kMainColorTransparency = "_Transparency";
    // The effect's own size in its local units; the stitches grow to it.
    static constexpr float kSize = 20.0f;

    DrawEffectView() = default;
    DrawEffectView(const DrawEffectView& other);
    ~DrawEffectView() override;

    // Scene settings.
    struct Parts {
        Engine::UI::Image* GrayBg = nullptr;
        Engine::UI::Image* Background = nullptr;
        Engine::UI::Image* LeftStitchImage = nullptr;
        Engine::UI::Image* RightStitchImage = nullptr;
        Engine::RectTransform* LeftStitch = nullptr;
        Engine::RectTransform* RightStitch = nullptr;
        float AnimSpeed = 0.25f;
        std::shared_ptr<Engine::Material> MaterialBg, MaterialLeft, MaterialRight;
    };
    void Setup(const Parts& parts);

    void SetColor(Engine::Color color);
    // inAnim: stitching (true) or unstitching (false). The callbacks run in order at the end.
    void StartAnimation(bool inAnim, std::vector<std::function<void()>> callbacks);

    // A complete effect object (the pool's template) built from the stitch pictures.
    static Engine::GameObject* CreateTemplate(Engine::Transform* parent, float animSpeed = 0.25f);

    bool IsAnimating() const;
    const std::shared_ptr<Engine::Material>& BackgroundMaterial() const { return _sharedMaterialBg; }
    const std::shared_ptr<Engine::Material>& LeftMaterial() const { return _sharedMaterialLeft; }
    const std::shared_ptr<Engine::Material>& RightMaterial() const { return _sharedMaterialRight; }
    Engine::UI::Image* GrayBg() const { return _grayBg.Get(); }
    Engine::RectTransform* LeftStitch() const { return _leftStitch.Get(); }
    Engine::RectTransform* RightStitch() const { return _rightStitch.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    void EnsureMaterials();
    void KillAnimation();

    Engine::WeakRef<Engine::UI::Image> _grayBg;
    std::array<Engine::WeakRef<Engine::UI::Image>, 3> _coloredObjects;  // background, left, right
    Engine::WeakRef<Engine::RectTransform> _leftStitch;
    Engine::WeakRef<Engine::RectTransform> _rightStitch;
    float _animSpeed = 0.25f;
    std::shared_ptr<Engine::Material> _materialBg, _materialLeft, _materialRight;
    std::shared_ptr<Engine::Material> _sharedMaterialBg, _sharedMaterialLeft, _sharedMaterialRight;
    std::vector<Platform::SequencePtr> _sequences;
};

}  // namespace PixelArtCore::Views
