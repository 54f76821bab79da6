/*
 * Plays clips on the component's object, one at a time, chosen by trigger or by name. Both routes
 * look the clip up in the controller and end in Start, which kills the running sequence and builds
 * a new one with the shared tween manager. A trigger set while the component is inactive waits for
 * OnEnable, while disabling or destroying the component drops the sequence.
 */
#include "platform/engine/ui/animation/Animator.h"

#include "platform/engine/core/Log.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/tween/TweenManager.h"

namespace Engine::UI {

void AnimatorController::AddClip(std::shared_ptr<AnimationClip> clip, std::string_view trigger) {
    if (!clip) return;
    // The map holds a plain pointer, kept valid by the shared pointer stored in the list below.
    // Reusing a trigger redirects it to the newer clip; the older one can still be found by name.
    if (!trigger.empty()) _triggers[Animator::StringToHash(trigger)] = clip.get();
    _clips.push_back(std::move(clip));
}

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (const auto& c : _clips)
        if (c->Name() == name) return c.get();
    return nullptr;
}

const AnimationClip* AnimatorController::ClipForTrigger(int triggerId) const {
    auto it = _triggers.find(triggerId);
    return it == _triggers.end() ? nullptr : it->second;
}

const AnimationClip* AnimatorController::ClipForTrigger(std::string_view trigger) const {
    return ClipForTrigger(Animator::StringToHash(trigger));
}

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: the same id for the same name on every run and machine.
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast stops bytes above 0x7F from being sign-extended where char is signed, which
        // would change the id.
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    // Clearing the top bit keeps ids non-negative.
    return static_cast<int>(h & 0x7FFFFFFF);
}

Animator::~Animator() {
    if (_sequence) _sequence->Kill(false);
}

void Animator::SetTrigger(int triggerId) {
    if (!IsActiveAndEnabled()) {
        // There is one slot, so the last trigger set while inactive wins.
        _pendingTrigger = triggerId;
        _hasPending = true;
        return;
    }
    const AnimationClip* clip = _controller ? _controller->ClipForTrigger(triggerId) : nullptr;
    if (!clip) return;  // a trigger without a clip changes nothing, as with any state machine
    Start(clip);
}

void Animator::ResetTrigger(int triggerId) {
    if (_hasPending && _pendingTrigger == triggerId) _hasPending = false;
}

bool Animator::Play(std::string_view clipName) {
    const AnimationClip* clip = _controller ? _controller->FindClip(clipName) : nullptr;
    if (!clip) {
        Log::Warning("[Animator] no clip named \"" + std::string(clipName) + "\" on " + GetGameObject()->Name());
        return false;
    }
    Start(clip);
    return true;
}

void Animator::Start(const AnimationClip* clip) {
    // Killed first, or two sequences could write the same properties.
    if (_sequence) _sequence->Kill(false);
    _current = clip;
    _sequence = clip->CreateSequence(GetGameObject(), Platform::TweenManager::Shared());
    // The callback holds a weak reference and its own copy of the name, so it relies on neither
    // the animator nor the clip still existing.
    WeakRef<Animator> self = this;
    std::string name = clip->Name();
    _sequence->OnComplete([self, name] {
        if (Animator* a = self.Get()) a->EventOnClipFinished.Invoke(name);
    });
}

void Animator::Stop(bool complete) {
    if (_sequence) _sequence->Kill(complete);
    _sequence.reset();
}

bool Animator::IsPlaying() const {
    return _sequence && _sequence->IsActive();
}

float Animator::CurrentTime() const {
    // After Stop there is no sequence, so the last clip's full length is reported.
    if (!_sequence) return _current ? _current->Length() : 0.0f;
    return _sequence->Elapsed();
}

void Animator::OnEnable() {
    if (_hasPending) {
        // Cleared before the call, because SetTrigger may store the trigger again if the component
        // is still inactive.
        _hasPending = false;
        SetTrigger(_pendingTrigger);
    }
}

void Animator::OnDisable() {
    Stop(false);
}

void Animator::OnDestroy() {
    Stop(false);
}

}  // namespace Engine::UI
