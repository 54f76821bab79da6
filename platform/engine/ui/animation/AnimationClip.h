#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene/Math.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenValue.h"

namespace Engine {
class GameObject;
}
namespace Platform {
class TweenManager;
}

// Clip values carry four channels; all four tween.
template <>
struct Platform::TweenLerp<Engine::Vector4> {
    static Engine::Vector4 Lerp(const Engine::Vector4& a, const Engine::Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
};

namespace Engine::UI {

// What a track of a clip moves.
enum class AnimatedProperty {
    AnchoredPosition,  // x, y of the rectangle transform
    LocalScale,        // x, y of the transform's scale
    Rotation,          // x: degrees about z
    SizeDelta,         // x, y of the rectangle transform
    GroupAlpha,        // x: the canvas group's alpha (a group is added when missing)
    GraphicColor,      // r, g, b, a of the object's graphic as x, y, z, w
};

// One tween of a clip: a property of the object at `path` below the animated
// object ("" for the object itself), from a value (or from whatever it is
// when the track starts) to a value, over a stretch of the clip's time.
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::AnchoredPosition;
    std::optional<Vector4> from;
    Vector4 to;
    float start = 0;
    float duration = 0;
    Platform::Ease ease = Platform::Ease::OutQuad;
};

// A named animation whose tracks play together as one tween sequence. Its
// length is known before it plays: the end of its last track, or a longer
// length set for it.
class AnimationClip {
public:
    explicit AnimationClip(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    float Length() const;
    // At least this long, even when the tracks end earlier.
    void SetLength(float seconds) { _length = seconds; }

    AnimationClip& Add(AnimationTrack track);
    AnimationClip& Move(std::string path, std::optional<Vector2> from, Vector2 to, float start, float duration,
                        Platform::Ease ease = Platform::Ease::OutQuad);
    AnimationClip& Scale(std::string path, std::optional<float> from, float to, float start, float duration,
                         Platform::Ease ease = Platform::Ease::OutQuad);
    AnimationClip& Fade(std::string path, std::optional<float> from, float to, float start, float duration,
                        Platform::Ease ease = Platform::Ease::OutQuad);
    const std::vector<AnimationTrack>& Tracks() const { return _tracks; }

    // The clip as a sequence on `root`, not yet playing (the manager plays it on its next update).
    Platform::SequencePtr CreateSequence(GameObject* root, Platform::TweenManager& manager) const;

private:
    std::string _name;
    std::vector<AnimationTrack> _tracks;
    float _length = 0;
};

}  // namespace Engine::UI
