#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Object.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/import_panel/ImportPanelModel.h"

namespace Engine {
class GameObject;
class RectTransform;
namespace UI {
class Button;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Game {

// The import panel's controls: back, the import button with its ad icon
// (shown exactly while the model's ShowAds is true), and the imported photos
// as cards ("Photo_<id>"), newest last as imported, each showing the photo
// file of its pattern folder. Main thread only; photos are read on the
// worker pool.
class ImportPanelView final : public MetaEngine::ModuleView<ImportPanelModel> {
public:
    // The list's grid: kColumns cards of kCell, kGap apart.
    static constexpr int kColumns = 3;
    static constexpr float kCell = 250;
    static constexpr float kGap = 24;

    struct Parts {
        Engine::UI::Button* BackButton = nullptr;
        Engine::UI::Button* ImportButton = nullptr;
        Engine::GameObject* AdsIcon = nullptr;
        Engine::RectTransform* List = nullptr;  // the scroll view's content
        Engine::GameObject* EmptyHint = nullptr;
    };
    void SetParts(const Parts& parts) { _parts = parts; }
    const Parts& GetParts() const { return _parts; }

    Engine::Event<> EventOnBackClick;
    Engine::Event<> EventOnImportClick;
    Engine::Event<std::int32_t> EventOnItemClick;

    // Shows the model's category again (after an import).
    void RefreshItems();
    std::vector<std::int32_t> ShownItems() const { return _shown; }

protected:
    void OnModelSet() override;
    void OnDestroy() override;

private:
    Parts _parts;
    std::vector<std::int32_t> _shown;
    bool _built = false;
    Engine::CompositeDisposable _disposables;
    Engine::CompositeDisposable _itemClicks;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Game
