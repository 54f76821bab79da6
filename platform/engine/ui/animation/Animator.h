#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/ui/animation/AnimationClip.h"

namespace Engine::UI {

// The clips of an animated object and the named triggers that start them;
// shared by every object made from the same template.
class AnimatorController {
public:
    // Adds a clip; with a trigger name, firing that trigger plays it.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string_view trigger = {});
    const AnimationClip* FindClip(std::string_view name) const;
    const AnimationClip* ClipForTrigger(int triggerId) const;
    const AnimationClip* ClipForTrigger(std::string_view trigger) const;
    const std::vector<std::shared_ptr<AnimationClip>>& Clips() const { return _clips; }

private:
    std::vector<std::shared_ptr<AnimationClip>> _clips;
    std::unordered_map<int, const AnimationClip*> _triggers;
};

// Plays its controller's clips on its object: firing a trigger starts the
// clip bound to it at once, cutting off the clip that was playing. A trigger
// fired while the object is inactive plays when it becomes active. Clips run
// on the shared tween manager.
class Animator : public Behaviour {
public:
    Animator() { SetReceivesFrameCalls(false); }
    Animator(const Animator& other) : Behaviour(other), _controller(other._controller) { SetReceivesFrameCalls(false); }
    ~Animator() override;

    // The id of a trigger name (stable across runs).
    static int StringToHash(std::string_view name);

    Engine::Event<std::string> EventOnClipFinished;

    const std::shared_ptr<AnimatorController>& Controller() const { return _controller; }
    void SetController(std::shared_ptr<AnimatorController> controller) { _controller = std::move(controller); }

    void SetTrigger(int triggerId);
    void SetTrigger(std::string_view trigger) { SetTrigger(StringToHash(trigger)); }
    void ResetTrigger(int triggerId);
    void ResetTrigger(std::string_view trigger) { ResetTrigger(StringToHash(trigger)); }
    // Plays a clip by name; false when the controller has none of that name.
    bool Play(std::string_view clipName);
    // Cuts the playing clip off where it is (complete: jumps to its end first).
    void Stop(bool complete = false);

    bool IsPlaying() const;
    // The clip playing or played last; nullptr before any.
    const AnimationClip* CurrentClip() const { return _current; }
    // Seconds into the current clip.
    float CurrentTime() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Start(const AnimationClip* clip);

    std::shared_ptr<AnimatorController> _controller;
    Platform::SequencePtr _sequence;
    const AnimationClip* _current = nullptr;
    int _pendingTrigger = 0;
    bool _hasPending = false;
};

}  // namespace Engine::UI
