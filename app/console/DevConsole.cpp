/*
 * Collects log lines from any thread and shows them on a panel. The log sink made in Awake passes
 * each line to Add, which stores it under _sync and sets _dirty; Update, on the main thread, reads
 * the key and rebuilds the text only when the panel is shown and something changed.
 */
#include "app/console/DevConsole.h"

#include "app/UiKit.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Text.h"

namespace Game {
using namespace Engine;

GameObject* DevConsole::Build(Transform* parent) {
    GameObject* root = UiKit::Node("DevConsole", parent);
    UiKit::Stretch(root);
    GameObject* panel = UiKit::Node("ConsolePanel", root->GetTransform());
    RectTransform* p = panel->GetRectTransform();
    p->SetAnchors({0, 0.55f}, {1, 1});
    p->SetOffsetMin({24, 0});
    p->SetOffsetMax({-24, -24});
    UiKit::Panel(panel, UiKit::kInk.WithAlpha(0.86f), 28)->SetRaycastTarget(false);
    panel->AddComponent<UI::CanvasGroup>()->SetBlocksRaycasts(false);
    UI::Text* text = UiKit::Label(panel->GetTransform(), "", 24, Color::Hex(0xF6F1EA), UI::TextAnchor::LowerLeft);
    UiKit::Stretch(text->GetGameObject(), 28, 20, 28, 20);
    text->SetHorizontalOverflow(UI::HorizontalWrapMode::Wrap);
    panel->SetActive(false);
    // The component sits on the root, not on the panel it hides, so Update can still read the key
    // while the panel is inactive.
    auto* console = root->AddComponent<DevConsole>();
    console->_panel = panel;
    console->_text = text;
    return root;
}

void DevConsole::Awake() {
    _sink = Log::AddSink([this](LogLevel level, const std::string& message) {
        const char* prefix = level == LogLevel::Error ? "! " : level == LogLevel::Warning ? "? " : "";
        Add(prefix + message);
    });
}

// The oldest line makes room for the newest: with kLines at 18, the 19th line pushes out the
// first.
void DevConsole::Add(const std::string& line) {
    std::lock_guard lock(_sync);
    _lines.push_back(line);
    while (_lines.size() > kLines) _lines.pop_front();
    _dirty = true;
}

void DevConsole::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::BackQuote)) Toggle();
    // While hidden, _dirty stays set, so lines that arrive meanwhile are drawn once the panel
    // opens.
    if (!IsShown()) return;
    std::string joined;
    {
        std::lock_guard lock(_sync);
        if (!_dirty) return;
        _dirty = false;
        for (const auto& line : _lines) {
            if (!joined.empty()) joined += '\n';
            joined += line;
        }
    }
    // Set after the lock is released: a line logged from inside SetText would come back to Add,
    // and std::mutex can't be locked twice by one thread.
    if (UI::Text* text = _text.Get()) text->SetText(joined);
}

void DevConsole::Toggle() {
    GameObject* panel = _panel.Get();
    if (!panel) return;
    panel->SetActive(!panel->ActiveSelf());
    std::lock_guard lock(_sync);
    _dirty = true;
}

bool DevConsole::IsShown() const {
    GameObject* panel = _panel.Get();
    return panel && panel->ActiveInHierarchy();
}

std::deque<std::string> DevConsole::Lines() const {
    std::lock_guard lock(_sync);
    return _lines;
}

void DevConsole::OnDestroy() {
    // The sink's lambda holds this, so it must be removed before the component goes away.
    if (_sink) _sink->Dispose();
}

}  // namespace Game
