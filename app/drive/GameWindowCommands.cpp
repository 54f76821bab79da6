#include <cmath>
#include <string>

#include "app/drive/DriveMode.h"
#include "core/controller/PixelArtController.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/engine/scene/GameObject.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/game/GameWindowView.h"

namespace Game::Drive {
namespace {

constexpr int kMaxTaps = 100000;
constexpr int kMaxSettleFrames = 240;
constexpr int kMaxIdleTaps = 4;
constexpr int kStillFrames = 3;

GameWindowView* OpenGameWindow() {
    Engine::GameObject* root = Engine::GameObject::Find(ToString(WindowId::GameWindow));
    return root && root->ActiveInHierarchy() ? root->GetComponent<GameWindowView>() : nullptr;
}

// Lets a fly-to or zoom end: the pattern stays put for a few frames.
bool Same(const Engine::Rect& a, const Engine::Rect& b) {
    return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f && std::abs(a.width - b.width) < 0.01f &&
           std::abs(a.height - b.height) < 0.01f;
}

// `settled`: where the pattern stood when it last came to rest; a pattern still there and not
// moving needs no more frames.
void Settle(DriveSession& s, Engine::Rect& settled) {
    if (GameWindowView* view = OpenGameWindow(); view && !view->IsMoving() && Same(view->PatternOnWindow(), settled))
        return;
    int still = 0;
    Engine::Rect last{};
    for (int i = 0; i < kMaxSettleFrames && still < kStillFrames; ++i) {
        GameWindowView* view = OpenGameWindow();
        if (!view) return;
        const Engine::Rect now = view->PatternOnWindow();
        still = (!view->IsMoving() && Same(now, last)) ? still + 1 : 0;
        last = now;
        s.Frame();
    }
    settled = last;
}

}  // namespace

void AddGameWindowCommands(DriveMode& mode) {
    // Paints through real taps, one a cell: the cells still needing the selected colour, or
    // with "all" colour after colour until the pattern is finished. The field flies to a
    // cell first when none is in view (or zoomed too far out for a tap to paint).
    mode.AddCommand({"paint", "paint [all]", [](DriveSession& s, const DriveMode::Args& a) {
                         if (a.size() > 1 || (a.size() == 1 && a[0] != "all"))
                             throw DriveError{"wants nothing or 'all' (got '" + a[0] + "')"};
                         const bool all = a.size() == 1;
                         GameWindowView* view = OpenGameWindow();
                         auto* controller = view ? view->PixelArtController() : nullptr;
                         if (!controller || !controller->TaskCompleted())
                             return nlohmann::json{{"ok", false}, {"error", "no game window with an open pattern"}};
                         const std::int32_t firstColour = controller->CurrentColorId();
                         int taps = 0, idle = 0;
                         Engine::Rect settled{};
                         while (taps < kMaxTaps && idle < kMaxIdleTaps) {
                             Settle(s, settled);
                             view = OpenGameWindow();
                             controller = view ? view->PixelArtController() : nullptr;
                             if (!controller || controller->GameCompleted()) break;
                             if (!all && controller->CurrentColorId() != firstColour) break;
                             // A cell out of view, or a zoom at which taps zoom in: fly there first, as a hint does.
                             const auto cells = view->CellsToPaintOnWindow();
                             if (cells.empty() || !view->TapPaints()) {
                                 const auto next = view->NextCellToPaint();
                                 if (!next) break;
                                 view->FlyToCell(*next);
                                 ++idle;
                                 continue;
                             }
                             const std::int32_t before = controller->CorrectPixels();
                             s.Input().Tap(s.ToScreen(cells.front().x, cells.front().y));
                             s.PlayInput();
                             ++taps;
                             view = OpenGameWindow();
                             controller = view ? view->PixelArtController() : nullptr;
                             idle = controller && controller->CorrectPixels() == before ? idle + 1 : 0;
                         }
                         nlohmann::json answer = {{"ok", idle < kMaxIdleTaps}, {"taps", taps}, {"frame", s.FrameCount()}};
                         if (idle >= kMaxIdleTaps) answer["error"] = "taps on the field paint nothing";
                         if ((view = OpenGameWindow()) && (controller = view->PixelArtController()))
                             answer["percents"] = controller->Percents();
                         return answer;
                     }});
}

}  // namespace Game::Drive
