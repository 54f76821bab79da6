#include <algorithm>
#include <cmath>
#include <vector>

#include "app/drive/DriveMode.h"
#include "core/controller/PixelArtController.h"
#include "platform/engine/scene/GameObject.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/game/GameWindowView.h"

namespace Game::Drive {
namespace {

constexpr long long kDefaultRun = 8;

// The longest row of neighbouring cells in `cells` (window pixels): a drag along it paints each one.
std::vector<Engine::Vector2> LongestRow(std::vector<Engine::Vector2> cells, std::size_t most) {
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return std::lround(a.y) != std::lround(b.y) ? a.y < b.y : a.x < b.x;
    });
    // The cell pitch: the smallest step between two cells of one row.
    float pitch = 0;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const float dx = cells[i].x - cells[i - 1].x;
        if (std::fabs(cells[i].y - cells[i - 1].y) < 0.5f && dx > 0.5f && (pitch == 0 || dx < pitch)) pitch = dx;
    }
    std::vector<Engine::Vector2> best, run;
    for (const auto& cell : cells) {
        const bool next = !run.empty() && std::fabs(cell.y - run.back().y) < 0.5f &&
                          std::fabs(cell.x - run.back().x - pitch) < pitch * 0.25f;
        if (!next) run.clear();
        run.push_back(cell);
        if (run.size() > best.size()) best = run;
        if (best.size() >= most) break;
    }
    return best;
}

}  // namespace

void AddStrokeCommands(DriveMode& mode) {
    // Where a one-stroke drag paints: the longest row (at most N cells) of neighbouring cells that still
    // need the selected colour, in window pixels; a real-window test drags along it.
    mode.AddCommand({"stroke-cells", "stroke-cells [N]", [](DriveSession&, const DriveMode::Args& a) {
                         if (a.size() > 1) throw DriveError{"wants at most one argument"};
                         long long most = kDefaultRun;
                         if (a.size() == 1) {
                             char* end = nullptr;
                             most = std::strtoll(a[0].c_str(), &end, 10);
                             if (a[0].empty() || *end != '\0' || most < 1 || most > 1000)
                                 throw DriveError{"N wants a whole number from 1 to 1000 (got '" + a[0] + "')"};
                         }
                         Engine::GameObject* root = Engine::GameObject::Find(ToString(WindowId::GameWindow));
                         auto* view = root && root->ActiveInHierarchy() ? root->GetComponent<GameWindowView>() : nullptr;
                         auto* controller = view ? view->PixelArtController() : nullptr;
                         if (!controller || !controller->TaskCompleted())
                             return nlohmann::json{{"ok", false}, {"error", "no game window with an open pattern"}};
                         nlohmann::json cells = nlohmann::json::array();
                         for (const auto& c : LongestRow(view->CellsToPaintOnWindow(), static_cast<std::size_t>(most)))
                             cells.push_back({static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y))});
                         return nlohmann::json{{"ok", true},
                                               {"color", controller->CurrentColorId()},
                                               {"painted", controller->CorrectPixels()},
                                               {"cells", cells}};
                     }});
}

}  // namespace Game::Drive
