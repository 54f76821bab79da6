#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {
class Container;
class ILinkOpener;
}

namespace Game {

class PromptPresenter;

// The version check of every lobby visit: when the installed version is
// older than the server's, the update prompt ("VersionCheckCanvas") goes up
// and stays; its button opens the store page. A server version that is not
// a dotted version (two to four non-negative whole numbers) means no update.
// Main thread only.
class VersionCheck {
public:
    static constexpr const char* kStateName = "VersionCheck";

    VersionCheck(std::shared_ptr<PromptPresenter> prompts, std::shared_ptr<Platform::ILinkOpener> links,
                 std::string storeUrl, std::string installedVersion);
    // Resolves PromptPresenter, and ILinkOpener and ServicesSettings when bound; this build's version.
    explicit VersionCheck(Platform::Container& container);

    // True (after showing the prompt) when the installed version is older than `serverVersion`.
    bool CheckVersion(const std::string& serverVersion);

    // "1.2.0" -> {1, 2, 0}; none unless two to four components of digits.
    static std::optional<std::vector<long long>> Parse(const std::string& version);
    // Component by component; with all present ones equal, the shorter one is older.
    static bool IsOlder(const std::vector<long long>& installed, const std::vector<long long>& server);
    static std::string Format(const std::vector<long long>& version);
    static std::string UpdateText(const std::string& installedVersion, const std::string& serverVersion);

private:
    std::shared_ptr<PromptPresenter> _prompts;
    std::shared_ptr<Platform::ILinkOpener> _links;
    std::string _storeUrl;
    std::string _installedVersion;
};

}  // namespace Game
