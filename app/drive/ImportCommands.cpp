#include <filesystem>
#include <string>

#include "app/drive/DriveMode.h"
#include "platform/engine/app/Application.h"

namespace Game::Drive {

void AddImportCommands(DriveMode& mode) {
    // A file dropped on the window, as a player dragging it from the file manager would.
    mode.AddCommand({"drop", "drop FILE", [](DriveSession& s, const DriveMode::Args& a) {
                         if (a.size() != 1) throw DriveError{"wants 1 argument(s)"};
                         std::error_code ec;
                         const std::string path = std::filesystem::absolute(a[0], ec).string();
                         Engine::Application::DropFile(ec ? a[0] : path);
                         s.Frame();
                         return nlohmann::json{{"ok", true}, {"frame", s.FrameCount()}, {"file", ec ? a[0] : path}};
                     }});
}

}  // namespace Game::Drive
