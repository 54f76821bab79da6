#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/ui/Font.h"

namespace Engine::UI {

// The fonts that come with the system packages the setup script installs,
// by family name:
//   "Quicksand"   fonts-quicksand   (regular, bold) - the default text face
//   "Comfortaa"   fonts-comfortaa   (regular, bold) - rounded display face for titles
//   "FontAwesome" fonts-font-awesome (icons at their Font Awesome 4 code points)
// A missing file is written to the log with the package that provides it;
// Get then returns nullptr and text using it draws nothing.
class FontLibrary {
public:
    static constexpr std::string_view kDefaultFamily = "Quicksand";
    static constexpr std::string_view kTitleFamily = "Comfortaa";
    static constexpr std::string_view kIconFamily = "FontAwesome";

    static std::shared_ptr<Font> Get(std::string_view family);
    static std::shared_ptr<Font> Default() { return Get(kDefaultFamily); }
    // Adds or replaces a family (for fonts of the game's own).
    static void Register(std::string family, std::shared_ptr<Font> font);
    // Whether every built-in family's files are present; the first missing one in `error`.
    static bool CheckInstalled(std::string* error = nullptr);
};

}  // namespace Engine::UI
