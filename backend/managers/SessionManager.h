#pragma once

#include <any>
#include <map>
#include <string>
#include <string_view>

#include "platform/di/Container.h"

namespace Game::Managers {

// Settings that last for one run of the app ("show_import_ads" starts true).
// A stored value read as another type is a programming error
// (std::bad_any_cast). Main thread only.
class SessionManager final : public Platform::IInitializable, public Engine::IDisposable {
public:
    void Initialize() override;
    void Dispose() override { _sessionSettings.clear(); }

    template <class T>
    void SetSessionSetting(std::string_view key, T value) {
        _sessionSettings[std::string(key)] = std::move(value);
    }
    template <class T>
    T GetSessionSetting(std::string_view key, T defaultValue) const {
        auto it = _sessionSettings.find(std::string(key));
        if (it == _sessionSettings.end()) return defaultValue;
        return std::any_cast<T>(it->second);
    }

private:
    std::map<std::string, std::any> _sessionSettings;
};

}  // namespace Game::Managers
