#pragma once

#include <map>
#include <vector>

#include "platform/engine/scene/Transform.h"
#include "ui/framework/AUILayer.h"

namespace MetaEngine {

// Where the panels of one priority are parented (filled when the scene is built).
struct PanelPriorityLayerListEntry {
    PanelPriority Priority = PanelPriority::None;
    Engine::Transform* TargetParent = nullptr;
};

// The priority containers of the panels layer; at most one entry per priority.
class PanelPriorityLayerList {
public:
    std::vector<PanelPriorityLayerListEntry> paraLayers;

    // Rebuilt from the list when absent or empty.
    const std::map<PanelPriority, Engine::Transform*>& ParaLayerLookup() {
        if (_lookup.empty()) {
            for (const auto& entry : paraLayers) _lookup.emplace(entry.Priority, entry.TargetParent);
        }
        return _lookup;
    }
    void Reset() { _lookup.clear(); }

private:
    std::map<PanelPriority, Engine::Transform*> _lookup;
};

// The panels: overlays independent of the window stack, parented by
// priority. Main thread only.
template <class T>
class PanelsLayer : public AUILayer<IPanelController<T>, T> {
public:
    using Screen = IPanelController<T>;

    PanelPriorityLayerList priorityLayers;

    void ShowScreen(Screen* screen, bool addToHistory) override {
        (void)addToHistory;
        screen->Show();
    }
    void HideScreen(Screen* screen) override { screen->Hide(true); }

    bool IsPanelVisible(T id) const {
        Screen* screen = this->GetScreen(id);
        return screen && screen->IsVisible();
    }
    // The panels shown now, in registration order.
    std::vector<T> VisiblePanels() const {
        std::vector<T> ids;
        for (T id : this->RegisteredIds())
            if (IsPanelVisible(id)) ids.push_back(id);
        return ids;
    }

    void SetContainer(Screen* controller, Engine::Transform* transform) override {
        if (!transform) return;
        Engine::Transform* parent = this->GetTransform();
        if (controller) {
            const auto& lookup = priorityLayers.ParaLayerLookup();
            auto it = lookup.find(controller->Priority());
            if (it != lookup.end() && it->second) parent = it->second;
        }
        transform->SetParent(parent, false);
    }
};

}  // namespace MetaEngine
