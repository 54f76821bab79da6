/*
 * Compares the installed version with the one given by the server and raises the update prompt
 * when the installed one is older. CheckVersion parses both texts into number lists, compares them
 * with IsOlder, and fills the prompt with UpdateText. A version that cannot be parsed is logged
 * and treated as needing no update, so a malformed value does not bring up the prompt.
 */
#include "services/small/VersionCheck.h"

#include "platform/device/ILinkOpener.h"
#include "platform/di/Container.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/scene/GameObject.h"
#include "services/prompts/PromptPresenter.h"
#include "services/prompts/PromptViews.h"
#include "services/small/GameVersion.h"
#include "services/small/ServicesSettings.h"

namespace Game {

VersionCheck::VersionCheck(std::shared_ptr<PromptPresenter> prompts, std::shared_ptr<Platform::ILinkOpener> links,
                           std::string storeUrl, std::string installedVersion)
    : _prompts(std::move(prompts)),
      _links(std::move(links)),
      _storeUrl(std::move(storeUrl)),
      _installedVersion(std::move(installedVersion)) {}

VersionCheck::VersionCheck(Platform::Container& container)
    : VersionCheck(container.Resolve<PromptPresenter>(), container.TryResolve<Platform::ILinkOpener>(),
                   container.HasBinding<ServicesSettings>() ? container.Resolve<ServicesSettings>()->StoreUrl
                                                            : std::string(),
                   kAppVersion) {}

// Cuts the text at each dot and converts the pieces one by one. "1.2." and "1..2" are refused
// because they contain an empty piece, and "1.2b" because of the letter.
std::optional<std::vector<long long>> VersionCheck::Parse(const std::string& version) {
    std::vector<long long> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = version.find('.', start);
        std::string part = version.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // At most nine digits keeps each component at 999999999 or below, so the multiplication
        // below cannot overflow.
        if (part.empty() || part.size() > 9) return std::nullopt;
        long long value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        parts.push_back(value);
        if (parts.size() > 4) return std::nullopt;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (parts.size() < 2) return std::nullopt;
    return parts;
}

bool VersionCheck::IsOlder(const std::vector<long long>& installed, const std::vector<long long>& server) {
    std::size_t common = std::min(installed.size(), server.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (installed[i] != server[i]) return installed[i] < server[i];
    }
    // Reached when the shared components are equal: 1.2 is older than 1.2.0, while two identical
    // versions are not older.
    return installed.size() < server.size();
}

std::string VersionCheck::Format(const std::vector<long long>& version) {
    std::string text;
    for (std::size_t i = 0; i < version.size(); ++i) {
        if (i) text += '.';
        text += std::to_string(version[i]);
    }
    return text;
}

std::string VersionCheck::UpdateText(const std::string& installedVersion, const std::string& serverVersion) {
    return "Your current app version <b>" + installedVersion + "</b> is out of date!\nThere is a newer version <b>" +
           serverVersion + "</b>.\n\nPlease update the app to keep using it.";
}

bool VersionCheck::CheckVersion(const std::string& serverVersion) {
    auto installed = Parse(_installedVersion);
    auto server = Parse(serverVersion);
    if (!installed) {
        Engine::Log::Warning("[VersionCheck] the installed version '" + _installedVersion + "' is not readable");
        return false;
    }
    if (!server) {
        Engine::Log::Warning("[VersionCheck] the server's version '" + serverVersion +
                             "' is not readable; no update assumed");
        return false;
    }
    if (!IsOlder(*installed, *server)) return false;
    Engine::GameObject* prompt = _prompts->Show(VersionCheckView::kTemplateName, kStateName);
    if (prompt)
        if (auto* view = prompt->GetComponent<VersionCheckView>()) {
            // The handler captures copies of the opener and the address instead of this, so the
            // button works even if this object is gone by then.
            std::shared_ptr<Platform::ILinkOpener> links = _links;
            std::string url = _storeUrl;
            // The server's version is shown rebuilt from its numbers, so "1.02" reads "1.2"; the
            // installed version is shown as it was given.
            view->Bind(UpdateText(_installedVersion, Format(*server)), [links, url] {
                if (links) links->OpenURL(url);
            });
        }
    // The result reports the comparison alone: it is also true when the presenter returned no
    // prompt.
    return true;
}

}  // namespace Game
