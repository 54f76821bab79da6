#pragma once

#include <optional>
#include <string>
#include <vector>

namespace MetaEngine::StorageData {

// The game's persistent data folder: pattern folders, preference files,
// notifications and the embedded backend's database live here.
//
// Chosen, first that applies: Set (for example from --data-dir), the
// QUILTORA_DATA_DIR environment variable, $XDG_DATA_HOME/quiltora,
// $HOME/.local/share/quiltora.
class DataFolder {
public:
    static constexpr const char* kArgument = "--data-dir";
    static constexpr const char* kEnvironmentVariable = "QUILTORA_DATA_DIR";

    // Overrides the folder for the rest of the run; an empty path goes back to
    // the environment's choice.
    static void Set(const std::string& path);
    // The folder, created when missing (a failure is logged).
    static std::string Get();
    // The folder the environment chooses now, without creating it.
    static std::string Resolve();
    // The value of "--data-dir PATH" or "--data-dir=PATH" among program arguments.
    static std::optional<std::string> FromArguments(const std::vector<std::string>& arguments);
};

}  // namespace MetaEngine::StorageData
