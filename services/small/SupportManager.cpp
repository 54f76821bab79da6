/*
 * Builds a mailto link with device and game details and passes it to the link opener.
 * SendMessageToSupport asks SupportLink for the text, which percent-encodes each variable part
 * with MyEscapeURL. Without an opener nothing happens.
 */
#include "services/small/SupportManager.h"

#include "platform/device/DeviceFacts.h"
#include "platform/device/ILinkOpener.h"
#include "platform/di/Container.h"
#include "services/small/GameVersion.h"
#include "services/small/ServicesSettings.h"

namespace Game {

SupportManager::SupportManager(std::shared_ptr<Platform::ILinkOpener> links,
                               std::shared_ptr<Platform::IDeviceFacts> device, std::string supportMail)
    : _links(std::move(links)), _device(std::move(device)), _supportMail(std::move(supportMail)) {}

SupportManager::SupportManager(Platform::Container& container) : _links(container.TryResolve<Platform::ILinkOpener>()) {
    // These defaults stay in force when no settings are bound: the mail address is then empty, and
    // the product name still reaches the fallback device facts.
    ServicesSettings settings;
    if (container.HasBinding<ServicesSettings>()) settings = *container.Resolve<ServicesSettings>();
    _supportMail = settings.SupportMail;
    _device = container.TryResolve<Platform::IDeviceFacts>();
    if (!_device) _device = std::make_shared<Platform::DesktopDeviceFacts>(settings.ProductName, kAppVersion);
}

std::string SupportManager::MyEscapeURL(const std::string& url) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size() * 3);
    // Bytes are read as unsigned so that the shift below gives an index from 0 to 15 for non-ASCII
    // text too. For "é", the bytes C3 A9 become "%C3%A9".
    for (unsigned char c : url) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string SupportManager::SupportLink(const std::string& userId) const {
    std::string product = _device ? _device->ProductName() : std::string();
    std::string model = _device ? _device->DeviceModel() : std::string();
    std::string os = _device ? _device->OperatingSystem() : std::string();
    std::string version = _device ? _device->AppVersion() : std::string();
    std::string body = "\n\n" + product + "\nDevice model: " + model + "\nOperating system: " + os +
                       "\nGame version: " + version + "\n UserId: " + userId + "\n";
    // Encoding each part separately keeps the link's own "?", "&" and "=" as separators. An "&" in
    // the product name becomes "%26" and cannot start a new field, and each line break becomes
    // "%0A".
    return "mailto:" + MyEscapeURL(_supportMail) + "?subject=" + MyEscapeURL("Support") + "&body=" + MyEscapeURL(body);
}

void SupportManager::SendMessageToSupport(const std::string& userId) {
    if (_links) _links->OpenURL(SupportLink(userId));
}

}  // namespace Game
