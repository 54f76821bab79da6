/*
 * Walks one list of tweens per frame, and keeps tweens made during that walk in a second list
 * until it ends. The creation calls go through Add, which picks the list; Update then advances,
 * drops what is finished and merges the newcomers. Killing marks tweens at once, while the lists
 * may let go of them later. Tweens with a parent sequence are skipped throughout.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/engine/core/Time.h"

namespace Platform {
namespace {

// A tween of nothing: a pause with a callback at its end.
class Delay final : public Tween {
public:
    explicit Delay(double seconds) : Tween(seconds, Ease::Linear) {}

protected:
    void Render(double, double) override {}
};

}  // namespace

TweenManager::~TweenManager() {
    KillAll(false);
}

TweenManager& TweenManager::Shared() {
    // Never destroyed: tweens may still point at objects already gone at exit.
    static auto* manager = new TweenManager();
    return *manager;
}

SequencePtr TweenManager::CreateSequence() {
    return Track(std::make_shared<Sequence>());
}

TweenPtr TweenManager::DelayedCall(float seconds, std::function<void()> callback) {
    auto tween = Track(std::make_shared<Delay>(seconds));
    tween->OnComplete(std::move(callback));
    return tween;
}

// During Update a newcomer goes to _added, so that _tweens does not change under the loop.
// Duplicates are not looked for: a tween handed in twice is advanced twice a frame.
void TweenManager::Add(TweenPtr tween) {
    if (!tween) return;
    (_updating ? _added : _tweens).push_back(std::move(tween));
}

void TweenManager::Update() {
    Update(Engine::Time::deltaTime(), Engine::Time::unscaledDeltaTime());
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // A callback that calls Update again returns here, so tweens do not move twice in one pass.
    if (_updating) return;
    _updating = true;
    // By index: callbacks may kill tweens or make new ones (kept apart until the end).
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        auto* tween = _tweens[i].get();
        if (tween->InSequence() || !tween->IsPlaying()) continue;
        tween->Advance(tween->IsUnscaled() ? unscaledDeltaTime : deltaTime);
    }
    // Paused tweens still count as active and stay. A TweenPtr held elsewhere remains valid after
    // the drop.
    std::erase_if(_tweens, [](const TweenPtr& t) { return t->InSequence() || !t->IsActive(); });
    if (!_added.empty()) {
        _tweens.insert(_tweens.end(), _added.begin(), _added.end());
        _added.clear();
    }
    _updating = false;
}

void TweenManager::KillAll(bool complete) {
    // A copy: completing runs callbacks, which may add tweens.
    auto tweens = _tweens;
    tweens.insert(tweens.end(), _added.begin(), _added.end());
    for (auto& tween : tweens) {
        if (!tween->InSequence()) tween->Kill(complete);
    }
    // Inside Update the loop still indexes _tweens, so erasing is left to the end of that pass.
    if (!_updating) {
        std::erase_if(_tweens, [](const TweenPtr& t) { return t->InSequence() || !t->IsActive(); });
        std::erase_if(_added, [](const TweenPtr& t) { return t->InSequence() || !t->IsActive(); });
    }
}

// Matches are collected first, since completing can run callbacks that add to the lists being
// walked. A null target matches the tweens that have none.
std::size_t TweenManager::Kill(const void* target, bool complete) {
    std::vector<TweenPtr> matches;
    for (auto* list : {&_tweens, &_added}) {
        for (auto& tween : *list) {
            if (tween->Target() == target && tween->IsActive() && !tween->InSequence()) matches.push_back(tween);
        }
    }
    for (auto& tween : matches) tween->Kill(complete);
    return matches.size();
}

bool TweenManager::IsTweening(const void* target) const {
    for (const auto* list : {&_tweens, &_added}) {
        for (const auto& tween : *list) {
            if (tween->Target() == target && tween->IsActive() && !tween->InSequence()) return true;
        }
    }
    return false;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t count = 0;
    for (const auto* list : {&_tweens, &_added}) {
        for (const auto& tween : *list) {
            if (tween->IsActive() && !tween->InSequence()) ++count;
        }
    }
    return count;
}

}  // namespace Platform
