/*
 * Builds the daily reward popup in code and registers it. BuildDailyRewardWindow makes the card
 * with its header, a grid of seven day cards and a bottom strip holding two claim buttons and a
 * hidden line of text. DayCard builds each day and Gift each icon-and-count row inside it. The
 * pointers are gathered in a Parts value and given to the window view at the end; texts and
 * visibility set here are starting values.
 */
#include "ui/screens/daily_reward/DailyRewardTemplates.h"

#include <string>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/widgets/Button.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/WindowView.h"
#include "ui/screens/daily_reward/DailyRewardWindowController.h"
#include "ui/screens/daily_reward/DailyRewardWindowView.h"

namespace Game::DailyReward {

namespace Kit = Game::ScreenKit;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
namespace UI = Engine::UI;

namespace {

constexpr char32_t kIconBomb = 0xF1E2;
constexpr char32_t kIconHint = 0xF0EB;  // lightbulb-o
constexpr char32_t kIconCheck = 0xF00C;
constexpr char32_t kIconGift = 0xF06B;
constexpr char32_t kIconPlay = 0xF144;  // play-circle

constexpr float kCardWidth = 920;
constexpr float kCardHeight = 1220;
// Four day cards and three gaps make 4 * 200 + 3 * 20 = 860, which leaves 30 on each side of the
// 920 card. Wider days or gaps have to stay within that.
constexpr float kDayWidth = 200;
constexpr float kDayHeight = 290;
constexpr float kDayGap = 20;
// The claim buttons centre their labels.
const Kit::IconPillLayout kDayPill{44, 70, 100, UI::TextAnchor::MiddleCenter};

// One gift line: an icon and its count ("x2").
UI::Text* Gift(Transform* parent, const char* name, char32_t glyph, Color ink, float y) {
    GameObject* line = Kit::Node(name, parent);
    Kit::Place(line, {0.5f, 0.5f}, {170, 64}, {0, y});
    UI::Text* icon = Kit::Icon(line->GetTransform(), glyph, 44, ink);
    // The icon's box covers 8 to 72 from the left and the count's 76 to 172, so the count may run
    // 2 past the 170 line.
    Kit::Place(icon->GetGameObject(), {0, 0.5f}, {64, 64}, {40, 0});
    // The "x0" is a placeholder: the item view's Refresh writes the real count when a model
    // arrives.
    UI::Text* count = Kit::Label(line->GetTransform(), "x0", 40, Kit::kInk, UI::TextAnchor::MiddleLeft,
                                 UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Kit::Place(count->GetGameObject(), {0, 0.5f}, {96, 64}, {124, 0});
    return count;
}

// A day card at `position` (from the grid's top-left), `width` wide.
DailyRewardItemView* DayCard(Transform* parent, int day, Vector2 position, float width) {
    GameObject* card = Kit::Node("Day_" + std::to_string(day), parent);
    auto* rect = card->GetRectTransform();
    // Anchor and pivot are both the top-left corner, so the position is where the card's own
    // corner goes: x grows to the right, y is negative downwards, and a wider card extends to the
    // right only.
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({width, kDayHeight});
    rect->SetAnchoredPosition(position);
    UI::Image* fill = Kit::Panel(card, Color::Hex(0xFBF8F3), 36);
    fill->SetRaycastTarget(false);
    Kit::Shadow(card->GetTransform(), 36, 0.07f);

    UI::Text* title = Kit::Label(card->GetTransform(), "Day " + std::to_string(day), 36, Kit::kInk,
                                 UI::TextAnchor::MiddleCenter, UI::FontLibrary::kTitleFamily, UI::FontStyle::Bold);
    // Label takes no name, so the node is named afterwards; the same goes for the labels of the
    // window below.
    title->GetGameObject()->SetName("DayText");
    Kit::Place(title->GetGameObject(), {0.5f, 1}, {width, 60}, {0, -44});

    GameObject* reward = Kit::Node("RewardObject", card->GetTransform());
    // The inset of 80 at the top keeps the gifts clear of the day title, which ends at 74 (centre
    // 44, height 60). The claimed half uses the same inset, so both fill the same area and only
    // one should be active.
    Kit::Stretch(reward, 0, 0, 0, 80);
    UI::Text* bombs = Gift(reward->GetTransform(), "Bombs", kIconBomb, Kit::kInk, 38);
    UI::Text* hints = Gift(reward->GetTransform(), "Hints", kIconHint, Color::Hex(0xE0A93B), -40);

    GameObject* claimed = Kit::Node("ClaimedObject", card->GetTransform());
    Kit::Stretch(claimed, 0, 0, 0, 80);
    GameObject* badge = Kit::Node("Check", claimed->GetTransform());
    Kit::Place(badge, {0.5f, 0.5f}, {110, 110}, {0, 6});
    // The radius of 55 is half of the 110 box, which turns the panel into a circle. The gift badge
    // does the same with 85 and 170.
    Kit::Panel(badge, Kit::kSage, 55)->SetRaycastTarget(false);
    UI::Text* check = Kit::Icon(badge->GetTransform(), kIconCheck, 56, Color::White());
    Kit::Stretch(check->GetGameObject());
    // A new card starts in the open state, with the gift showing, until its model says otherwise.
    claimed->SetActive(false);

    auto* item = card->AddComponent<DailyRewardItemView>();
    // The braces fill Parts in declaration order. Bombs and hints have the same type, so swapping
    // them would still compile and show the wrong counts.
    item->SetParts({reward, claimed, bombs, hints, fill, title});
    return item;
}


}  // namespace

GameObject* BuildDailyRewardWindow(Transform* parent) {
    GameObject* root = Kit::Node(std::string(ToString(WindowId::DailyRewardWindow)), parent);
    Kit::Stretch(root);
    auto* window = root->AddComponent<WindowView>();
    window->SetIsPopup(true);
    MetaEngine::ScreenAnimations::AttachPopup(window);

    GameObject* card = Kit::Node("Card", root->GetTransform());
    Kit::Place(card, {0.5f, 0.5f}, {kCardWidth, kCardHeight});
    Kit::Panel(card, Kit::kCard, 64);
    Kit::Shadow(card->GetTransform(), 64, 0.18f);

    // The gift badge riding on the card's top edge.
    GameObject* badge = Kit::Node("GiftBadge", card->GetTransform());
    // Centred on the edge, the badge stands 85 above the card and 85 inside it; the title's box
    // starts at 100 and clears it.
    Kit::Place(badge, {0.5f, 1}, {170, 170}, {0, 0});
    Kit::Panel(badge, Kit::kAccent, 85)->SetRaycastTarget(false);
    Kit::Shadow(badge->GetTransform(), 85, 0.14f);
    UI::Text* gift = Kit::Icon(badge->GetTransform(), kIconGift, 84, Color::White());
    Kit::Stretch(gift->GetGameObject());

    UI::Text* title = Kit::Label(card->GetTransform(), "Daily reward", 72, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kTitleFamily, UI::FontStyle::Bold);
    title->GetGameObject()->SetName("Title");
    Kit::Place(title->GetGameObject(), {0.5f, 1}, {kCardWidth - 120, 100}, {0, -150});
    UI::Text* subtitle =
        Kit::Label(card->GetTransform(), "Come back every day: the gifts grow with your streak", 34, Kit::kMuted);
    subtitle->GetGameObject()->SetName("Subtitle");
    // At 760 wide the sentence may need a second line, and the 100 high box leaves room for it.
    // The box ends at 290, above the grid's start at 330.
    subtitle->SetHorizontalOverflow(UI::HorizontalWrapMode::Wrap);
    Kit::Place(subtitle->GetGameObject(), {0.5f, 1}, {kCardWidth - 160, 100}, {0, -240});

    UI::Button* close = Kit::IconButton("CloseButton", card->GetTransform(), Kit::kIconClose, 96, Kit::kTrack, Kit::kInk);
    Kit::Place(close->GetGameObject(), {1, 1}, {96, 96}, {-70, -70});

    // Days 1 to 4 on the first row; 5, 6 and the big day 7 on the second.
    GameObject* grid = Kit::Node("Days", card->GetTransform());
    const float gridWidth = 4 * kDayWidth + 3 * kDayGap;
    // Two rows and a gap are 600 high. Place works with the centre, so half of that is added to
    // the top at 330: the centre lies at -630 and the grid runs from 330 to 930 below the card's
    // top.
    Kit::Place(grid, {0.5f, 1}, {gridWidth, 2 * kDayHeight + kDayGap}, {0, -330 - (2 * kDayHeight + kDayGap) / 2});
    DailyRewardWindowView::Parts parts;
    for (int day = 1; day <= 7; ++day) {
        const int row = day <= 4 ? 0 : 1;
        // Day 4 gets column 3 and day 5 starts again at column 0 of the second row.
        const int column = day <= 4 ? day - 1 : day - 5;
        // Day 7 covers two columns and the gap between them, 420 in all. It starts at 440 in
        // column 2 and ends at 860, flush with day 4 above.
        const float width = day == 7 ? 2 * kDayWidth + kDayGap : kDayWidth;
        // Items are added in day order, so day n is at index n - 1.
        parts.Items.push_back(DayCard(grid->GetTransform(), day,
                                      {column * (kDayWidth + kDayGap), -row * (kDayHeight + kDayGap)}, width));
    }

    UI::Button* claim = Kit::IconPill("ClaimButton", card->GetTransform(), kIconGift, "Claim", Kit::kAccent,
                                      Color::White(), kDayPill);
    // The two buttons are 400 wide with centres 215 left and right of the middle, which leaves 30
    // between them.
    Kit::Place(claim->GetGameObject(), {0.5f, 0}, {400, 130}, {-215, 140});
    UI::Button* ads = Kit::IconPill("AdsButton", card->GetTransform(), kIconPlay, "Claim x2", Kit::kSage,
                                    Color::White(), kDayPill);
    Kit::Place(ads->GetGameObject(), {0.5f, 0}, {400, 130}, {215, 140});
    UI::Text* comeBack = Kit::Label(card->GetTransform(), "Taken for today. See you tomorrow!", 40, Kit::kMuted,
                                    UI::TextAnchor::MiddleCenter, UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    comeBack->GetGameObject()->SetName("ComeBack");
    Kit::Place(comeBack->GetGameObject(), {0.5f, 0}, {kCardWidth - 120, 130}, {0, 140});
    // This line lies across the same strip as the two buttons, so it starts hidden; showing it
    // with them would draw text over the buttons.
    comeBack->GetGameObject()->SetActive(false);

    parts.CloseButton = close;
    parts.ClaimButton = claim;
    parts.AdsButton = ads;
    parts.ComeBackObject = comeBack->GetGameObject();
    auto* view = root->AddComponent<DailyRewardWindowView>();
    // The view gets its parts only now, when all seven items and the buttons exist.
    view->SetParts(parts);
    return root;
}

void RegisterDailyRewardTemplate() {
    // Uses the same id text as the root's name and passes the builder itself; nothing is built at
    // this point.
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::DailyRewardWindow)), BuildDailyRewardWindow);
}

void RegisterDailyRewardModules(MetaEngine::ModuleManager& modules) {
    modules.Register<DailyRewardWindowView, DailyRewardWindowController>();
}

}  // namespace Game::DailyReward
