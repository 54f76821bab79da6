/*
 * Ties subscriptions to the lifetime of a component's game object. Both subscribe functions build
 * a handle and pass it to AddTo, which stores it in one BindingHolder per object, and the holder
 * disposes all its handles in OnDestroy. The callbacks also test a weak reference to the owning
 * component before they act.
 */
#include "app/content/Extensions.h"

#include <string>
#include <vector>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/rx/Observable.h"

namespace Game {
namespace {

// Holds the bindings of an object and lets go of them when it is destroyed.
class BindingHolder final : public Engine::Component {
public:
    BindingHolder() { SetReceivesFrameCalls(false); }
    void Add(Engine::DisposablePtr handle) { _handles.Add(std::move(handle)); }

protected:
    void OnDestroy() override { _handles.Dispose(); }

private:
    Engine::CompositeDisposable _handles;
};

}  // namespace

void Extensions::AddTo(Engine::DisposablePtr handle, Engine::Component* component) {
    // A null handle is ignored; a handle without an owner is disposed at once, so nothing stays
    // subscribed that no object could end.
    if (!handle) return;
    Engine::GameObject* go = component ? component->GetGameObject() : nullptr;
    if (!go) {
        handle->Dispose();
        return;
    }
    // The holder sits on the object, not on the component, so later bindings of any component
    // there share it.
    auto* holder = go->GetComponent<BindingHolder>();
    if (!holder) holder = go->AddComponent<BindingHolder>();
    holder->Add(std::move(handle));
}

void Extensions::SubscribeButton(Engine::UI::Button* currentButton, std::function<void()> clickAction,
                                 Engine::Component* component) {
    if (!currentButton || !clickAction) return;
    Engine::WeakRef<Engine::Component> owner(component);
    AddTo(currentButton->EventOnClick.Subscribe([owner, clickAction = std::move(clickAction)] {
              if (owner.IsAlive()) clickAction();
          }),
          component);
}

void Extensions::SubscribeText(Engine::UI::Text* currentText, const Platform::ObservableValue<int>& reactiveProperty,
                               Engine::Component* component, std::function<void()> clickAction) {
    if (!currentText) return;
    Engine::WeakRef<Engine::UI::Text> text(currentText);
    Engine::WeakRef<Engine::Component> owner(component);
    // The binding keeps only this address, so the observable value must outlive it.
    const Platform::ObservableValue<int>* property = &reactiveProperty;
    AddTo(Platform::Observable::ObserveEveryValueChanged<int>(
              [property] { return property->Value(); },
              [text, owner, clickAction = std::move(clickAction)](const int& value) {
                  // The owner can die while its object and the holder live on; the callback then
                  // does nothing.
                  if (!owner.IsAlive()) return;
                  if (auto* t = text.Get()) t->SetText(std::to_string(value));
                  if (clickAction) clickAction();
              }),
          component);
}

}  // namespace Game
