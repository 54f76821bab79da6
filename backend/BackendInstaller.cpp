/*
 * Fills a container with the backend layer in two steps. BindPlatform builds the embedded client,
 * the social clients, the key store and the settings itself and binds them as finished instances.
 * BindServices names only types and leaves the container to make the session, authentication and
 * network objects. The embedded backend and a guest id that was not given both come from the same
 * DataFolder.
 */
#include "backend/BackendInstaller.h"

#include "backend/managers/AuthenticationManager.h"
#include "backend/managers/SessionManager.h"
#include "backend/net/NetCommandMapper.h"
#include "backend/net/NetHandler.h"
#include "backend/records/GameBackendSettings.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/backend/EmbeddedBackendClient.h"
#include "platform/device/DeviceId.h"
#include "platform/social/DesktopSocialClients.h"

namespace Game::Backend {

namespace {

// The container binds instances of classes it could make itself; this one
// is always bound as an instance.
class EmbeddedClientBinding final : public Platform::Backend::EmbeddedBackendClient {
public:
    // Gives the container a way to construct the class without arguments; the client that
    // BindPlatform binds is made with the other constructor.
    EmbeddedClientBinding() : EmbeddedBackendClient(nullptr) {}
    EmbeddedClientBinding(std::shared_ptr<Platform::Backend::BackendService> service,
                          Platform::Backend::EmbeddedBackendSettings settings)
        : EmbeddedBackendClient(std::move(service), std::move(settings)) {}
};

}  // namespace

std::shared_ptr<Platform::Backend::IBackendClient> BackendInstaller::BindPlatform(Platform::Container& c,
                                                                                  BackendPlatform platform) {
    Platform::Backend::EmbeddedBackendSettings clientSettings;
    clientSettings.ApplyEnvironment();
    // Set after ApplyEnvironment, so the caller's clock is the one the client gets.
    clientSettings.Clock = platform.Clock;
    auto client = std::make_shared<EmbeddedClientBinding>(Platform::Backend::EmbeddedBackend::Open(platform.DataFolder),
                                                          std::move(clientSettings));
    auto settings = std::make_shared<GameBackendSettings>();
    // A given id wins, which lets a caller fix the guest identity; the device is asked only when
    // it is empty.
    settings->DeviceId = platform.DeviceId.empty() ? Platform::DeviceId::Get(platform.DataFolder) : platform.DeviceId;

    c.BindInterfaces<EmbeddedClientBinding, Platform::Backend::IBackendClient>(client);
    c.BindInterfaces<Platform::Social::DesktopFacebookClient, Platform::Social::IFacebookClient>(
        std::make_shared<Platform::Social::DesktopFacebookClient>());
    c.BindInterfaces<Platform::Social::DesktopAppleSignInClient, Platform::Social::IAppleSignInClient>(
        std::make_shared<Platform::Social::DesktopAppleSignInClient>());
    c.BindInterfaces<Platform::KeyStore, Platform::IKeyStore>(std::make_shared<Platform::KeyStore>());
    c.Bind<GameBackendSettings>(settings);
    return client;
}

void BackendInstaller::BindServices(Platform::Container& c) {
    c.BindInterfacesAndSelf<Managers::SessionManager>();
    c.BindInterfacesAndSelf<Managers::AuthenticationManager>();
    // Bound under its two interfaces only, so users resolve it as INetCommandMapper and not by its
    // class.
    c.BindInterfaces<Net::NetCommandMapper, Net::INetCommandMapper, Platform::IInitializable>();
    c.BindInterfacesAndSelf<Net::NetHandler>();
}

}  // namespace Game::Backend
