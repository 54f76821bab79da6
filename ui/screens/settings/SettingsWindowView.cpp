/*
 * Turns button clicks into events for whoever owns the window, and paints the model's state onto
 * the parts the template supplied. Parts are handed over first; setting the model then wires the
 * buttons and fills the id and login buttons, while the toggle icons are polled from the model on
 * each update. Credits are handled entirely inside the view: the first opening loads the lines and
 * builds their labels, and later openings reuse them.
 */
#include "ui/screens/settings/SettingsWindowView.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/VerticalLayoutGroup.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "ui/framework/ScreenKit.h"

namespace Game {

namespace Kit = Game::ScreenKit;
namespace UI = Engine::UI;

// Must run before the model is set, since OnModelSet wires whatever parts are stored by then. The
// credits panel is also kept as a weak reference, which the credits methods check before each use.
void SettingsWindowView::SetParts(const Parts& parts) {
    _parts = parts;
    _creditsPanel = parts.CreditsPanel;
}

// The handler holds the event by reference, so the event has to outlive the subscription; the
// events are members of this view and OnDestroy drops the subscriptions. A missing button is
// skipped.
void SettingsWindowView::Bind(UI::Button* button, Engine::Event<>& event) {
    if (!button) return;
    _subscriptions.Add(button->EventOnClick.Subscribe([&event] { event.Invoke(); }));
}

void SettingsWindowView::OnModelSet() {
    Bind(_parts.CloseButton, EventOnClose);
    Bind(_parts.DailyButton, EventDaily);
    Bind(_parts.LikeUsButton, EventLikeUs);
    Bind(_parts.MusicButton, EventMusic);
    Bind(_parts.SoundsButton, EventSounds);
    Bind(_parts.VibrationButton, EventVibration);
    Bind(_parts.SupportButton, EventSupport);
    Bind(_parts.SignOutButton, EventSignOut);
    Bind(_parts.AppleLoginButton, EventAppleLogin);
    Bind(_parts.FacebookLoginButton, EventFacebookLogin);
    if (_parts.CreditsButton) _subscriptions.Add(_parts.CreditsButton->EventOnClick.Subscribe([this] { OpenCredits(); }));
    if (_parts.CreditsBackButton)
        _subscriptions.Add(_parts.CreditsBackButton->EventOnClick.Subscribe([this] { CloseCredits(); }));

    // Clicks are already wired here, so without a model the buttons still raise their events and
    // only the id and visibility stay untouched.
    const auto& model = GetModel();
    if (!model) return;
    if (_parts.UserIdText) _parts.UserIdText->SetText(kUserIdPrefix + model->UserId);
    if (_parts.SignOutButton) _parts.SignOutButton->GetGameObject()->SetActive(model->IsLoggedIn);
    if (_parts.FacebookLoginButton) _parts.FacebookLoginButton->GetGameObject()->SetActive(!model->IsLoggedIn);
    if (_parts.AppleLoginButton) _parts.AppleLoginButton->GetGameObject()->SetActive(false);
    // Sets the icons at once instead of leaving the template's state until the next update.
    Update();
}

// Calls SetActive only on a change, as this runs on every update. With on = true, icon 0 is
// activated if hidden and icon 1 hidden if active; either may be null.
void SettingsWindowView::ShowIcons(const IconPair& icons, bool on) {
    if (icons[0] && icons[0]->ActiveSelf() != on) icons[0]->SetActive(on);
    if (icons[1] && icons[1]->ActiveSelf() == on) icons[1]->SetActive(!on);
}

void SettingsWindowView::Update() {
    const auto& model = GetModel();
    if (!model) return;
    ShowIcons(_parts.MusicIcons, model->Music.Value());
    ShowIcons(_parts.SoundsIcons, model->Sounds.Value());
    ShowIcons(_parts.VibrationIcons, model->Vibration.Value());
}

// Both icons active counts as undecided too, and gives -1 just like neither.
int SettingsWindowView::ShownIcon(const IconPair& icons) {
    const bool on = icons[0] && icons[0]->ActiveSelf();
    const bool off = icons[1] && icons[1]->ActiveSelf();
    if (on == off) return -1;
    return on ? 0 : 1;
}

std::string SettingsWindowView::UserIdText() const {
    return _parts.UserIdText ? _parts.UserIdText->GetText() : std::string();
}

bool SettingsWindowView::Shown(UI::Button* button) const {
    return button && button->GetGameObject()->ActiveInHierarchy();
}

// The scroll position is reset on every opening, so the place reached last time is not kept.
void SettingsWindowView::OpenCredits() {
    Engine::GameObject* panel = _creditsPanel.Get();
    if (!panel) return;
    if (!_creditsBuilt) BuildCredits();
    panel->SetActive(true);
    if (auto* scroll = _parts.CreditsScroll) scroll->SetVerticalNormalizedPosition(1);
}

void SettingsWindowView::CloseCredits() {
    if (Engine::GameObject* panel = _creditsPanel.Get()) panel->SetActive(false);
}

bool SettingsWindowView::CreditsOpen() const {
    const Engine::GameObject* panel = _creditsPanel.Get();
    return panel && panel->ActiveSelf();
}

void SettingsWindowView::BuildCredits() {
    // Set before the content check, so the build is attempted once even when there is no scroll
    // content.
    _creditsBuilt = true;
    UI::ScrollView* scroll = _parts.CreditsScroll;
    Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content) return;
    _creditsLines = Settings::CreditsText::Load(_creditsFile.empty() ? Settings::CreditsText::FindCreditsFile()
                                                                     : _creditsFile);
    auto* layout = content->GetGameObject()->AddComponent<UI::VerticalLayoutGroup>();
    layout->SetPadding({8, 8, 12, 48});
    layout->SetSpacing(14);
    layout->SetChildControlSize(true, true);
    layout->SetChildForceExpand(true, false);
    content->GetGameObject()->AddComponent<UI::ContentSizeFitter>()->SetVerticalFit(
        UI::ContentSizeFitter::FitMode::PreferredSize);

    using Kind = Settings::CreditsLine::LineKind;
    // Counts labels, not spacers: Title, Heading, Paragraph become CreditsLine_0, CreditsSpace_1,
    // CreditsLine_1, CreditsLine_2.
    int index = 0;
    for (const auto& line : _creditsLines) {
        int size = 30;
        Engine::Color color = Kit::kInk;
        auto family = UI::FontLibrary::kDefaultFamily;
        auto style = UI::FontStyle::Normal;
        // A copy, so the bullet and quote marks added below stay out of the lines CreditsLines()
        // returns.
        std::string text = line.Text;
        switch (line.Kind) {
            case Kind::Title:
                size = 52;
                family = UI::FontLibrary::kTitleFamily;
                style = UI::FontStyle::Bold;
                break;
            case Kind::Heading:
                size = 38;
                color = Kit::kAccent;
                family = UI::FontLibrary::kTitleFamily;
                style = UI::FontStyle::Bold;
                break;
            case Kind::Bullet: text = "•  " + text; break;
            case Kind::Quote: color = Engine::Color::Hex(0x5E7D6B); text = "\u201C" + text + "\u201D"; break;
            case Kind::Row: size = 26; color = Kit::kMuted; break;
            case Kind::Paragraph: break;
        }
        // A heading on the very first line gets no spacer. Elsewhere the spacer is a layout child
        // with spacing on both sides, so the gap is 14 + 22 + 14 = 50 instead of 14.
        if (line.Kind == Kind::Heading && index > 0) {
            // Air above a heading, so the sections read apart.
            Engine::GameObject* space = Kit::Node("CreditsSpace_" + std::to_string(index), content);
            space->AddComponent<UI::LayoutElement>()->SetPreferredHeight(22);
        }
        UI::Text* label = Kit::Label(content, text, size, color, UI::TextAnchor::UpperLeft, family, style);
        label->GetGameObject()->SetName("CreditsLine_" + std::to_string(index++));
        label->SetHorizontalOverflow(UI::HorizontalWrapMode::Wrap);
    }
    // Lays out now rather than in a later pass, because OpenCredits sets the scroll position right
    // after and that depends on the content's height.
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
}

// Subscriptions go before the base teardown, since their handlers refer to this view and its
// events.
void SettingsWindowView::OnDestroy() {
    _subscriptions.Dispose();
    ModuleView::OnDestroy();
}

}  // namespace Game
