#pragma once

#include <memory>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace MetaEngine::StorageData {
class StorageDataManager;
}

namespace Game {
class GDRPView;

// The consent gate of the start scene. At its start: with the stored
// "policy" equal to 1 the game scene loads; otherwise the consent view shows
// and nothing else happens until it is accepted, which stores 1 and loads
// the game scene. Main thread only.
class AppStartComponent final : public Engine::Behaviour {
public:
    static constexpr int kGameSceneIndex = 1;

    AppStartComponent(GDRPView* gdrpView, std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage);

protected:
    void Start() override;

private:
    void Accept();

    Engine::WeakRef<GDRPView> _gdrpView;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> _storage;
};

}  // namespace Game
