/*
 * Steps the engine one frame at a time under a manual clock and scripted input, and reports what
 * is on screen. Building a session installs its clock and input source through the engine's static
 * setters and puts its wall clock into its copy of the context. Each frame then advances the clock
 * before it runs the shell, so the frame's code works with the new time; playing input is running
 * frames until the source is finished. State and tap targets are looked up afresh on each call,
 * with y turned over between the engine's bottom-left origin and the commands' top-left one.
 */
#include "app/drive/DriveSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <tuple>
#include <utility>

#include "app/device/SystemWallClock.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/engine/ui/RectTransformUtility.h"
#include "platform/engine/ui/events/EventInterfaces.h"
#include "platform/engine/ui/events/EventSystem.h"

namespace Game::Drive {
using namespace Engine;

namespace {

bool HandlesTaps(const GameObject* go) {
    bool handles = false;
    go->ForEachComponent([&](Component* c) {
        if (dynamic_cast<UI::IPointerClickHandler*>(c) || dynamic_cast<UI::IPointerDownHandler*>(c)) handles = true;
    });
    return handles;
}

// The object that gets a press on `hit`: the hit itself or its first ancestor that handles taps.
const GameObject* Receiver(const GameObject* hit) {
    for (Transform* t = hit ? hit->GetTransform() : nullptr; t; t = t->Parent()) {
        if (HandlesTaps(t->GetGameObject())) return t->GetGameObject();
    }
    return nullptr;
}

// Adds parents before their children. An inactive object cuts off its whole branch, while one that
// is active but has no rectangle or tap handler is only passed over and its children are still
// searched.
void Collect(GameObject* go, std::vector<GameObject*>& out) {
    if (!go->ActiveInHierarchy()) return;
    if (go->GetRectTransform() && HandlesTaps(go)) out.push_back(go);
    for (Transform* child : go->GetTransform()->Children()) Collect(child->GetGameObject(), out);
}

}  // namespace

DriveSession::DriveSession(AppShell& shell, AppContext context, std::int64_t localStart)
    : _shell(shell), _context(std::move(context)) {
    _clock = std::make_shared<ManualClock>();
    Time::UseClock(_clock);
    _wallClock = std::make_shared<Device::ScriptedWallClock>(localStart);
    // Replaces whatever wall clock the caller's context carried; code that needs the scripted time
    // must take the context from Context().
    _context.WallClock = _wallClock;
    _input = std::make_shared<ScriptedInputSource>();
    Engine::Input::SetSource(_input);
}

DriveSession::~DriveSession() = default;

void DriveSession::Frame() {
    auto start = std::chrono::steady_clock::now();
    double step = kFrameSeconds;
    if (_realTime) {
        const auto due = _lastFrame + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(kFrameSeconds));
        // An early frame sleeps until 1/60 s after the last one. A late frame does not sleep, and
        // its step is the real gap: 50 ms since the last frame moves the clock on by 50 ms, not by
        // one fixed step.
        if (start < due) {
            std::this_thread::sleep_until(due);
            start = std::chrono::steady_clock::now();
        }
        step = std::chrono::duration<double>(start - _lastFrame).count();
        _lastFrame = start;
    }
    _clock->Advance(step);
    _shell.Frame();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // `start` was taken again after any sleep, so waiting for the due time does not count as frame
    // time.
    _worstFrameSeconds = std::max(_worstFrameSeconds, took.count());
}

void DriveSession::SetRealTime(bool on) {
    _realTime = on;
    // Starts the measure at the switch; otherwise the first real-time step would take in all the
    // time since an older frame, or since the clock's epoch.
    _lastFrame = std::chrono::steady_clock::now();
}

double DriveSession::TakeWorstFrameSeconds() {
    return std::exchange(_worstFrameSeconds, 0.0);
}

void DriveSession::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void DriveSession::PlayInput() {
    while (!_input->IsFinished()) Frame();
}

std::int64_t DriveSession::FrameCount() const {
    return _shell.FramesRun();
}

Vector2 DriveSession::ToScreen(float x, float y) const {
    return {x, static_cast<float>(Screen::Height()) - y};
}

nlohmann::json DriveSession::State() const {
    // The defaults keep these keys in the answer even when no reporter fills them. Reporters run
    // last, after "scene" and "consent" are set, so their values have the final say.
    nlohmann::json state = {
        {"state", nullptr},
        {"window", nullptr},
        {"popup", nullptr},
        {"panels", nlohmann::json::array()},
        {"locked", false},
        {"audio",
         {{"music", nullptr}, {"musicOn", false}, {"soundsOn", false}, {"muted", false}, {"lastSound", nullptr}}},
    };
    Scene* scene = SceneManager::GetActiveScene();
    state["scene"] = scene ? nlohmann::json(scene->Name()) : nlohmann::json(nullptr);
    const GameObject* consent = GameObject::Find("GDRPView");
    state["consent"] = consent != nullptr;
    if (_context.Reporters) _context.Reporters->Report(state);
    return state;
}

std::vector<TapTarget> DriveSession::Targets() const {
    std::vector<GameObject*> candidates;
    if (Scene* scene = SceneManager::GetActiveScene()) {
        for (GameObject* root : scene->GetRootGameObjects()) Collect(root, candidates);
    }
    struct Ranked {
        TapTarget target;
        std::tuple<int, int, int> order;
    };
    std::vector<Ranked> ranked;
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    for (GameObject* go : candidates) {
        RectTransform* rect = go->GetRectTransform();
        const Camera* camera = UI::RectTransformUtility::CameraFor(rect);
        // Inverted bounds, so the first corner replaces all four. Taking the extremes of every
        // corner gives an upright box even for a rotated object.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const Vector3& corner : rect->GetWorldCorners()) {
            Vector3 p = UI::RectTransformUtility::WorldToScreenPoint(camera, corner);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // The centre, kept inside the screen for objects that reach past its edge.
        const Vector2 centre{std::clamp((std::max(minX, 0.0f) + std::min(maxX, width)) * 0.5f, 0.0f, width - 1),
                             std::clamp((std::max(minY, 0.0f) + std::min(maxY, height)) * 0.5f, 0.0f, height - 1)};
        if (maxX <= 0 || maxY <= 0 || minX >= width || minY >= height) continue;
        // The probe goes through the middle of the visible part: a box from x -200 to 300 on a
        // screen 1000 wide is tested at 150, not at 50.
        auto hits = UI::EventSystem::Current().RaycastAll(centre);
        if (hits.empty()) continue;
        // The front hit must lead back to this object. It fails when something else covers the
        // centre, or when a child there handles taps itself and would get the press instead.
        if (Receiver(hits.front().gameObject.Get()) != go) continue;
        Ranked r;
        r.target.Name = go->Name();
        r.target.Path = go->Name();
        for (Transform* t = go->GetTransform()->Parent(); t; t = t->Parent())
            r.target.Path = t->GetGameObject()->Name() + "/" + r.target.Path;
        r.target.X = static_cast<int>(std::lround(minX));
        // The top edge is maxY in bottom-left coordinates: with a height of 720 and maxY 700, Y
        // becomes 20.
        r.target.Y = static_cast<int>(std::lround(height - maxY));
        r.target.W = static_cast<int>(std::lround(maxX - minX));
        r.target.H = static_cast<int>(std::lround(maxY - minY));
        r.target.Centre = {centre.x, height - centre.y};
        r.order = {hits.front().sortingLayer, hits.front().sortingOrder, hits.front().depth};
        ranked.push_back(std::move(r));
    }
    // Tuples compare sorting layer first, then sorting order, then depth, so a higher layer wins
    // whatever the depth. The stable sort leaves equal entries in the order Collect found them.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.order > b.order; });
    std::vector<TapTarget> out;
    out.reserve(ranked.size());
    for (auto& r : ranked) out.push_back(std::move(r.target));
    return out;
}

}  // namespace Game::Drive
