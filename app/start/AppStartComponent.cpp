/*
 * Sends the player to the game scene at once or after consent, with one stored number deciding
 * which; both routes end in the same LoadScene call.
 */
#include "app/start/AppStartComponent.h"

#include <cstdint>

#include "app/AppConstants.h"
#include "app/start/GDRPView.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/scenes/SceneManager.h"
#include "storage/StorageDataManager.h"

namespace Game {

AppStartComponent::AppStartComponent(GDRPView* gdrpView,
                                     std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage)
    : _gdrpView(gdrpView), _storage(std::move(storage)) {}

void AppStartComponent::Start() {
    Engine::Log::Info("App tracking permission status is not requested: the platform is not iOS");
    // Without storage the policy reads as 0, so the consent view is shown; only exactly 1 skips
    // it.
    const std::int32_t policy = _storage ? _storage->Get<std::int32_t>(AppConstants::kPolicyKey, 0) : 0;
    if (policy == 1) {
        Engine::SceneManager::LoadScene(kGameSceneIndex);
        return;
    }
    if (GDRPView* view = _gdrpView.Get()) view->Show([this] { Accept(); });
}

void AppStartComponent::Accept() {
    // Stored before the scene change, so that the next start reads 1 and goes straight on.
    if (_storage) _storage->Set<std::int32_t>(AppConstants::kPolicyKey, 1);
    Engine::SceneManager::LoadScene(kGameSceneIndex);
}

}  // namespace Game
