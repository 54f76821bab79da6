#pragma once

#include <memory>
#include <string>

#include "platform/backend/CallTime.h"
#include "platform/backend/IBackendClient.h"
#include "platform/device/KeyStore.h"
#include "platform/di/Container.h"
#include "platform/social/IAppleSignInClient.h"
#include "platform/social/IFacebookClient.h"

namespace Game::Backend {

// What the backend layer runs on, on the desktop: the embedded backend in
// DataFolder (delay and failing calls from the environment, see
// EmbeddedBackendSettings), the desktop social clients and key store, the
// guest id from Platform::DeviceId unless one is given.
struct BackendPlatform {
    std::string DataFolder;
    Platform::Backend::WallClock Clock;  // the system's when empty
    std::string DeviceId;
};

// How the game scene's installer binds the backend layer, in its order:
//
//   BackendInstaller::BindPlatform(c, {dataFolder, clock});   // anywhere before 5 (no roles)
//   5.  c.BindInterfacesAndSelf<Managers::SessionManager>();
//   6.  c.BindInterfacesAndSelf<Managers::AuthenticationManager>();
//   7.  c.BindInterfaces<Net::NetCommandMapper, Net::INetCommandMapper, Platform::IInitializable>();
//   8.  c.BindInterfacesAndSelf<Net::NetHandler>();
//   16. c.Bind<Managers::LoaderManager>();
//   17. c.Bind<Managers::ServerRequestManager>();
//   19. c.Bind<Managers::CrossPromoManager>();
//
// (BindServices does 5 to 8 at once for a test or an installer that keeps
// nothing between them.) The signal bus with MainResponseReceivedSignal,
// the data holder, the storage, the window manager and, when there is one,
// the ads manager as IAdsManagerSetup come from the installer.
struct BackendInstaller final {
    // Binds IBackendClient, IFacebookClient, IAppleSignInClient, IKeyStore
    // and GameBackendSettings (tests bind their fakes under the same
    // interfaces instead). Returns the embedded client, for the drive mode's
    // settings.
    static std::shared_ptr<Platform::Backend::IBackendClient> BindPlatform(Platform::Container& container,
                                                                         BackendPlatform platform);
    static void BindServices(Platform::Container& container);
};

}  // namespace Game::Backend
