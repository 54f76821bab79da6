/*
 * Finds fonts by family name in a process-wide map, and loads the built-in families from their
 * system paths the first time they are asked for. Get looks in the map before the built-in table,
 * so a font registered under a built-in name takes its place. CheckInstalled goes through Get, so
 * it also loads the fonts it checks.
 */
#include "platform/engine/ui/FontLibrary.h"

#include <map>
#include <set>

#include "platform/engine/core/Log.h"

namespace Engine::UI {
namespace {

struct Known {
    const char* family;
    const char* regular;
    const char* bold;
    const char* package;
};

// Debian's install locations of the font packages the setup script installs.
constexpr Known kKnown[] = {
    {"Quicksand", "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf",
     "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf", "fonts-quicksand"},
    {"Comfortaa", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
     "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", "fonts-comfortaa"},
    {"FontAwesome", "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf", "", "fonts-font-awesome"},
};

struct State {
    std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    std::set<std::string, std::less<>> reported;
};

State& TheState() {
    // Allocated once and never deleted, so the fonts held here are not torn down by static
    // destruction at exit.
    static auto* state = new State();
    return *state;
}

}  // namespace

std::shared_ptr<Font> FontLibrary::Get(std::string_view family) {
    auto& state = TheState();
    auto it = state.fonts.find(family);
    if (it != state.fonts.end()) return it->second;
    for (const auto& known : kKnown) {
        if (family != known.family) continue;
        std::string error;
        auto font = Font::Load(known.family, known.regular, known.bold, &error);
        if (!font) {
            // insert reports whether the name is new, which limits the log to one message per
            // family; the load itself is tried again on each call.
            if (state.reported.insert(std::string(family)).second) {
                Log::Error("Font '" + std::string(family) + "' is missing: " + error + " (Debian package " +
                           known.package + "; scripts/setup.sh installs it)");
            }
            return nullptr;
        }
        state.fonts.emplace(std::string(family), font);
        return font;
    }
    if (state.reported.insert(std::string(family)).second) {
        Log::Error("Font '" + std::string(family) + "' is not known to the font library");
    }
    return nullptr;
}

void FontLibrary::Register(std::string family, std::shared_ptr<Font> font) {
    // Holders of a replaced font keep it alive through their own shared_ptr; only later Get calls
    // return the new one.
    TheState().fonts.insert_or_assign(std::move(family), std::move(font));
}

bool FontLibrary::CheckInstalled(std::string* error) {
    for (const auto& known : kKnown) {
        if (!Get(known.family)) {
            if (error)
                *error = std::string("font '") + known.family + "' is missing (Debian package " + known.package + ")";
            return false;
        }
    }
    return true;
}

}  // namespace Engine::UI
