#pragma once

#include <memory>
#include <string>

namespace Platform {
class Container;
class IDeviceFacts;
class ILinkOpener;
}  // namespace Platform

namespace Game {

// The support mail: opens the player's mail program with the support
// address, the subject "Support" and a body telling the device, the game's
// version and the player's id. Main thread only.
class SupportManager {
public:
    SupportManager(std::shared_ptr<Platform::ILinkOpener> links, std::shared_ptr<Platform::IDeviceFacts> device,
                   std::string supportMail);
    // Resolves ILinkOpener, IDeviceFacts and ServicesSettings when bound (the desktop's facts otherwise).
    explicit SupportManager(Platform::Container& container);

    void SendMessageToSupport(const std::string& userId);
    // The mail link SendMessageToSupport opens.
    std::string SupportLink(const std::string& userId) const;
    // Percent-encodes a URL component (UTF-8; letters, digits and "-._~"
    // kept); a space becomes "%20", never "+".
    static std::string MyEscapeURL(const std::string& url);

private:
    std::shared_ptr<Platform::ILinkOpener> _links;
    std::shared_ptr<Platform::IDeviceFacts> _device;
    std::string _supportMail;
};

}  // namespace Game
