/*
 * Covers the screen with a "No connection" card when the reachability check fails. Create builds
 * the hidden cover and a separate holder object for the component, then Setup connects them and
 * subscribes the reconnect button. Start either shows the cover at once or registers Step with the
 * loop, and Step repeats the check on a timer. The cover's active flag is the shared state: while
 * it is set, Step does nothing.
 */
#include "services/small/InternetConnectionComponent.h"

#include "platform/device/Reachability.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/loop/ILoopSystem.h"
#include "platform/engine/ui/widgets/Button.h"
#include "services/prompts/PromptKit.h"

namespace Game {

using namespace PromptKit;
using Engine::UI::FontLibrary;
using Engine::UI::FontStyle;
using Engine::UI::TextAnchor;

InternetConnectionView* InternetConnectionView::Build(Engine::Transform* parent) {
    Engine::GameObject* root = Node("InternetConnectionView", parent);
    Stretch(root);
    Engine::GameObject* backdrop = Node("Backdrop", root->GetTransform());
    Stretch(backdrop);
    backdrop->AddComponent<Engine::UI::Image>()->SetColor(kInk.WithAlpha(0.55f));
    Engine::GameObject* card = Card(root->GetTransform(), {820, 760});
    Engine::Transform* body = card->GetTransform();
    Engine::UI::Text* icon = Label(body, Utf8(0xF1EB), 110, kMuted, TextAnchor::MiddleCenter, FontLibrary::kIconFamily);
    Place(icon->GetGameObject(), {0.5f, 1}, {200, 160}, {0, -70}, {0.5f, 1});
    Engine::UI::Text* title =
        Label(body, "No connection", 60, kInk, TextAnchor::MiddleCenter, FontLibrary::kTitleFamily, FontStyle::Bold);
    Place(title->GetGameObject(), {0.5f, 1}, {740, 90}, {0, -250}, {0.5f, 1});
    Engine::UI::Text* text = Label(body, "The game cannot reach its server. Check your connection and try again.",
                                   38, kMuted, TextAnchor::UpperCenter);
    Place(text->GetGameObject(), {0.5f, 1}, {680, 150}, {0, -355}, {0.5f, 1});
    Engine::GameObject* button =
        PillButton("ReconnectButton", body, "Reconnect", 0xF021, kAccent, Engine::Color::White(), 44);
    Place(button, {0.5f, 0}, {520, 120}, {0, 70}, {0.5f, 0});
    // The view is added to the root once the button exists, because it keeps a weak reference to
    // that button for Setup to subscribe to.
    auto* view = root->AddComponent<InternetConnectionView>();
    view->_reconnectButton = button->GetComponent<Engine::UI::Button>();
    // Hidden only after the whole tree is built; Show later just flips this flag.
    root->SetActive(false);
    return view;
}

void InternetConnectionView::Show() { GetGameObject()->SetActive(true); }

bool InternetConnectionView::IsShown() const { return GetGameObject()->ActiveSelf(); }

// Has to run before Start, which reads the reachability, loop and view stored here. A null view or
// a view without a button is accepted and simply leaves nothing to subscribe to.
void InternetConnectionComponent::Setup(std::shared_ptr<Platform::IReachability> reachability,
                                        MetaEngine::ILoopSystem* loop, InternetConnectionView* connectionView,
                                        std::function<void()> reload) {
    _reachability = std::move(reachability);
    _loop = loop;
    _connectionView = connectionView;
    _reload = std::move(reload);
    if (connectionView && connectionView->ReconnectButton()) {
        // The click handler holds its own copy of the callback rather than the component, so it
        // does not reach into this object's fields when clicked.
        std::function<void()> r = _reload;
        _reconnectSubscription = connectionView->ReconnectButton()->EventOnClick.Subscribe([r] {
            if (r) r();
        });
    }
}

InternetConnectionComponent* InternetConnectionComponent::Create(Engine::Transform* parent,
                                                                 std::shared_ptr<Platform::IReachability> reachability,
                                                                 MetaEngine::ILoopSystem* loop,
                                                                 std::function<void()> reload) {
    InternetConnectionView* view = InternetConnectionView::Build(parent);
    Engine::GameObject* holder = Node("InternetConnection", parent);
    auto* component = holder->AddComponent<InternetConnectionComponent>();
    component->Setup(std::move(reachability), loop, view, std::move(reload));
    return component;
}

// A missing reachability service counts as no connection. Since the loop is joined only past this
// test, Step can use _reachability without a null check.
void InternetConnectionComponent::Start() {
    InternetConnectionView* view = _connectionView.Get();
    if (!_reachability || !_reachability->IsReachable()) {
        if (view) view->Show();
        return;
    }
    _timer = 0;
    // The callback captures this, so the returned handle must be disposed before the component
    // goes away; OnDestroy does that.
    if (_loop) _disposable = _loop->Start([this] { Step(); });
}

void InternetConnectionComponent::Step() {
    InternetConnectionView* view = _connectionView.Get();
    // Returning before the timer advances means no further reachability checks while the cover is
    // up, although the loop keeps calling Step.
    if (view && view->IsShown()) return;
    _timer += Engine::Time::deltaTime();
    if (_timer < kCheckConnectionInterval) return;
    // Restarts from zero and drops the overshoot. With frames of 0.4 s the check comes at 5.2 s,
    // and the next one 5.2 s after that.
    _timer = 0;
    if (!_reachability->IsReachable()) {
        if (view) view->Show();
    }
}

// Ends both subscriptions. The loop handle is also cleared, so IsChecking turns false; it is null
// when Start found no connection.
void InternetConnectionComponent::OnDestroy() {
    if (_disposable) {
        _disposable->Dispose();
        _disposable = nullptr;
    }
    if (_reconnectSubscription) _reconnectSubscription->Dispose();
}

}  // namespace Game
