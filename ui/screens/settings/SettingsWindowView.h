#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Object.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/settings/CreditsText.h"
#include "ui/screens/settings/SettingsWindowModel.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class Button;
class ScrollView;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Game {

// The settings popup: the account id ("User Id: " and the id), the music,
// sounds and vibration toggles (icon 0 while on, icon 1 while off, re-read
// every frame), daily reward, like us, support, credits, and at the bottom
// sign out (shown exactly when logged in) or the Facebook login (exactly
// when not); the Apple login is always hidden. Credits opens a scrolling
// panel over the window with the content pack's credits; its back button
// closes it. Main thread only.
class SettingsWindowView final : public MetaEngine::ModuleView<SettingsWindowModel> {
public:
    static constexpr const char* kUserIdPrefix = "User Id: ";

    Engine::Event<> EventOnClose;
    Engine::Event<> EventDaily;
    Engine::Event<> EventLikeUs;
    Engine::Event<> EventMusic;
    Engine::Event<> EventSounds;
    Engine::Event<> EventVibration;
    Engine::Event<> EventSupport;
    Engine::Event<> EventSignOut;
    Engine::Event<> EventAppleLogin;
    Engine::Event<> EventFacebookLogin;

    // A toggle's pair of icons: index 0 on, index 1 off.
    using IconPair = std::array<Engine::GameObject*, 2>;

    // Template data.
    struct Parts {
        Engine::UI::Button* CloseButton = nullptr;
        Engine::UI::Button* DailyButton = nullptr;
        Engine::UI::Button* LikeUsButton = nullptr;
        Engine::UI::Button* MusicButton = nullptr;
        Engine::UI::Button* SoundsButton = nullptr;
        Engine::UI::Button* VibrationButton = nullptr;
        Engine::UI::Button* SupportButton = nullptr;
        Engine::UI::Button* SignOutButton = nullptr;
        Engine::UI::Button* AppleLoginButton = nullptr;
        Engine::UI::Button* FacebookLoginButton = nullptr;
        Engine::UI::Button* CreditsButton = nullptr;
        Engine::UI::Text* UserIdText = nullptr;
        IconPair MusicIcons{};
        IconPair SoundsIcons{};
        IconPair VibrationIcons{};
        // The credits panel: hidden until the credits button is pressed.
        Engine::GameObject* CreditsPanel = nullptr;
        Engine::UI::Button* CreditsBackButton = nullptr;
        Engine::UI::ScrollView* CreditsScroll = nullptr;
    };
    void SetParts(const Parts& parts);

    // The credits file the panel reads (the pack's when empty); before the panel first opens.
    void SetCreditsFile(std::string path) { _creditsFile = std::move(path); }
    void OpenCredits();
    void CloseCredits();
    bool CreditsOpen() const;
    // The lines shown, once the panel was opened.
    const std::vector<Settings::CreditsLine>& CreditsLines() const { return _creditsLines; }

    // The index of the icon a toggle shows now (0 on, 1 off); -1 when neither.
    static int ShownIcon(const IconPair& icons);
    const Parts& GetParts() const { return _parts; }
    std::string UserIdText() const;
    bool Shown(Engine::UI::Button* button) const;

protected:
    void OnModelSet() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Bind(Engine::UI::Button* button, Engine::Event<>& event);
    void ShowIcons(const IconPair& icons, bool on);
    void BuildCredits();

    Parts _parts;
    std::vector<Engine::WeakRef<Engine::UI::Button>> _buttonRefs;
    Engine::WeakRef<Engine::GameObject> _creditsPanel;
    std::string _creditsFile;
    std::vector<Settings::CreditsLine> _creditsLines;
    bool _creditsBuilt = false;
    Engine::CompositeDisposable _subscriptions;
};

}  // namespace Game
