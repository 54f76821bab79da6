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
constexpr int kZoomFrames = 60;

GameWindowView* OpenGameWindow() {
    Engine::GameObject* root = Engine::GameObject::Find(ToString(WindowId::GameWindow));
    return root && root->ActiveInHierarchy() ? root->GetComponent<GameWindowView>() : nullptr;
}

}  // namespace

void AddGameWindowCommands(DriveMode& mode) {
    // Paints through real taps, one a cell: the cells still needing the selected colour, or
    // with "all" colour after colour until the pattern is finished. The whole pattern is
    // zoomed into view first.
    mode.AddCommand({"paint", "paint [all]", [](DriveSession& s, const DriveMode::Args& a) {
                         if (a.size() > 1 || (a.size() == 1 && a[0] != "all"))
                             throw DriveError{"wants nothing or 'all' (got '" + a[0] + "')"};
                         const bool all = a.size() == 1;
                         GameWindowView* view = OpenGameWindow();
                         auto* controller = view ? view->PixelArtController() : nullptr;
                         if (!controller || !controller->TaskCompleted())
                             return nlohmann::json{{"ok", false}, {"error", "no game window with an open pattern"}};
                         if (view->ShowWholePattern()) s.Frames(kZoomFrames);
                         int taps = 0;
                         while (taps < kMaxTaps) {
                             view = OpenGameWindow();
                             controller = view ? view->PixelArtController() : nullptr;
                             if (!controller || controller->GameCompleted()) break;
                             const auto cells = view->CellsToPaintOnWindow();
                             if (cells.empty()) break;
                             // One colour at a time: the controller moves on by itself when it is done.
                             const std::int32_t colour = controller->CurrentColorId();
                             const std::int32_t before = controller->CorrectPixels();
                             for (const auto& cell : cells) {
                                 s.Input().Tap(s.ToScreen(cell.x, cell.y));
                                 s.PlayInput();
                                 ++taps;
                                 if (!OpenGameWindow() || controller->CurrentColorId() != colour) break;
                             }
                             if (!OpenGameWindow() || controller->CorrectPixels() == before) break;  // taps that paint nothing
                             if (!all && controller->CurrentColorId() != colour) break;
                         }
                         nlohmann::json answer = {{"ok", true}, {"taps", taps}, {"frame", s.FrameCount()}};
                         if ((view = OpenGameWindow()) && (controller = view->PixelArtController()))
                             answer["percents"] = controller->Percents();
                         return answer;
                     }});
}

}  // namespace Game::Drive
