/*
 * Stores timed tracks and turns them into one tween sequence for a given root object. Move, Scale
 * and Fade pack their arguments into four-channel values and go through Add, which clamps the
 * times. CreateSequence then finds each track's target by path, wraps the target and property in
 * an accessor, and inserts a tween at the track's start. It leaves the clip unchanged, so the same
 * clip can be used for several roots. The tweens hold copies of the accessor and values, not
 * pointers into the clip.
 */
#include "platform/engine/ui/animation/AnimationClip.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/tween/TweenManager.h"

namespace Engine::UI {
namespace {

// Reads and writes one property of a live object; does nothing once the object is gone.
struct PropertyAccess {
    // Weak because the tweens' closures keep a copy of this and may outlive the object.
    WeakRef<GameObject> object;
    AnimatedProperty property;

    // Gives the starting value for tracks that have no `from`. Channels the property doesn't use
    // are zero, and so is everything once the object is gone.
    Vector4 Get() const {
        GameObject* go = object.Get();
        if (!go) return {};
        Transform* t = go->GetTransform();
        RectTransform* rt = go->GetRectTransform();
        switch (property) {
            case AnimatedProperty::AnchoredPosition: {
                Vector2 p = rt ? rt->AnchoredPosition() : Vector2{t->LocalPosition().x, t->LocalPosition().y};
                return {p.x, p.y, 0, 0};
            }
            case AnimatedProperty::LocalScale:
                return {t->LocalScale().x, t->LocalScale().y, 0, 0};
            case AnimatedProperty::Rotation:
                return {t->LocalRotation(), 0, 0, 0};
            case AnimatedProperty::SizeDelta: {
                Vector2 s = rt ? rt->SizeDelta() : Vector2{};
                return {s.x, s.y, 0, 0};
            }
            case AnimatedProperty::GroupAlpha: {
                auto* group = go->GetComponent<CanvasGroup>();
                // Without a group the object counts as fully opaque, so a fade to 0 with no start
                // value runs from 1.
                return {group ? group->Alpha() : 1.0f, 0, 0, 0};
            }
            case AnimatedProperty::GraphicColor: {
                auto* g = go->GetComponent<Graphic>();
                Color c = g ? g->GetColor() : Color::White();
                return {c.r, c.g, c.b, c.a};
            }
        }
        return {};
    }

    void Set(const Vector4& v) const {
        GameObject* go = object.Get();
        if (!go) return;
        Transform* t = go->GetTransform();
        RectTransform* rt = go->GetRectTransform();
        switch (property) {
            case AnimatedProperty::AnchoredPosition:
                if (rt) {
                    rt->SetAnchoredPosition({v.x, v.y});
                } else {
                    // A track carries only x and y here, so the present z is written back to keep
                    // the object's depth.
                    t->SetLocalPosition({v.x, v.y, t->LocalPosition().z});
                }
                break;
            case AnimatedProperty::LocalScale:
                t->SetLocalScale({v.x, v.y, t->LocalScale().z});
                break;
            case AnimatedProperty::Rotation:
                t->SetLocalRotation(v.x);
                break;
            case AnimatedProperty::SizeDelta:
                if (rt) rt->SetSizeDelta({v.x, v.y});
                break;
            case AnimatedProperty::GroupAlpha: {
                auto* group = go->GetComponent<CanvasGroup>();
                // The group is added on the first write, not on a read, so a clip can fade objects
                // that were built without one.
                if (!group) group = go->AddComponent<CanvasGroup>();
                group->SetAlpha(v.x);
                break;
            }
            case AnimatedProperty::GraphicColor:
                if (auto* g = go->GetComponent<Graphic>()) g->SetColor({v.x, v.y, v.z, v.w});
                break;
        }
    }
};

}  // namespace

// The later of the set length and the last track end: with a set length of 0.5 and a track
// starting at 0.4 for 0.3, the result is 0.7.
float AnimationClip::Length() const {
    float end = _length;
    for (const auto& t : _tracks) end = std::max(end, t.start + t.duration);
    return end;
}

AnimationClip& AnimationClip::Add(AnimationTrack track) {
    // Start and duration are clamped separately: a start of -0.2 with a duration of 0.5 plays from
    // 0 to 0.5, not to 0.3.
    track.start = std::max(track.start, 0.0f);
    track.duration = std::max(track.duration, 0.0f);
    _tracks.push_back(std::move(track));
    return *this;
}

AnimationClip& AnimationClip::Move(std::string path, std::optional<Vector2> from, Vector2 to, float start,
                                   float duration, Platform::Ease ease) {
    AnimationTrack t{
        std::move(path), AnimatedProperty::AnchoredPosition, std::nullopt, {to.x, to.y, 0, 0}, start, duration, ease};
    // Left empty, `from` tells CreateSequence to read the start value from the object instead.
    if (from) t.from = Vector4{from->x, from->y, 0, 0};
    return Add(std::move(t));
}

AnimationClip& AnimationClip::Scale(std::string path, std::optional<float> from, float to, float start, float duration,
                                    Platform::Ease ease) {
    AnimationTrack t{
        std::move(path), AnimatedProperty::LocalScale, std::nullopt, {to, to, 0, 0}, start, duration, ease};
    if (from) t.from = Vector4{*from, *from, 0, 0};
    return Add(std::move(t));
}

AnimationClip& AnimationClip::Fade(std::string path, std::optional<float> from, float to, float start, float duration,
                                   Platform::Ease ease) {
    AnimationTrack t{std::move(path), AnimatedProperty::GroupAlpha, std::nullopt, {to, 0, 0, 0}, start, duration, ease};
    if (from) t.from = Vector4{*from, 0, 0, 0};
    return Add(std::move(t));
}

Platform::SequencePtr AnimationClip::CreateSequence(GameObject* root, Platform::TweenManager& manager) const {
    auto sequence = manager.CreateSequence();
    // A null root yields an empty sequence rather than a null pointer, so callers can use the
    // result without a check.
    if (!root) return sequence;
    std::vector<const AnimationTrack*> ordered;
    for (const auto& track : _tracks) ordered.push_back(&track);
    // Start order lets the seeding below meet a property's earliest `from` first. The sort is
    // stable, so tracks with equal starts keep the order they were added in, and it moves pointers
    // only, leaving the clip's own list as it was.
    std::stable_sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->start < b->start; });
    std::vector<std::pair<GameObject*, AnimatedProperty>> seeded;
    for (const AnimationTrack* t : ordered) {
        const AnimationTrack& track = *t;
        GameObject* target = root;
        if (!track.path.empty()) {
            Transform* found = root->GetTransform()->Find(track.path);
            if (!found) continue;  // a clip made for a slightly different layout still plays the rest
            target = found->GetGameObject();
        }
        PropertyAccess access{target, track.property};
        std::shared_ptr<Platform::Tween> tween;
        auto setter = [access](const Vector4& v) { access.Set(v); };
        if (track.from) {
            // The first start value of a property shows from the moment the clip starts.
            std::pair<GameObject*, AnimatedProperty> key{target, track.property};
            // Only the earliest `from` for a target and property is written now. If an object
            // fades from 0 at 0.3 and from 1 at 0.8, it is set to 0 here; writing the second value
            // too would show it at 1 until the first fade began. The write happens during this
            // call, before the sequence plays.
            if (std::find(seeded.begin(), seeded.end(), key) == seeded.end()) {
                seeded.push_back(key);
                access.Set(*track.from);
            }
            tween = manager.FromTo<Vector4>(setter, *track.from, track.to, track.duration);
        } else {
            tween = manager.To<Vector4>([access] { return access.Get(); }, setter, track.to, track.duration);
        }
        tween->SetEase(track.ease);
        sequence->Insert(track.start, tween);
    }
    float length = Length();
    // The empty callback marks the clip's end on the timeline, for when the set length is beyond
    // the last track or a late track was skipped because its path was not found.
    if (length > 0) sequence->InsertCallback(length, [] {});
    return sequence;
}

}  // namespace Engine::UI
