/*
 * Parses thumbnail sizes from the command line, has the shared AtlasPacking code lay them out and
 * prints one line per slot. The sizes are all parsed before any layout, so one bad argument ends
 * the run with a usage error and no partial output. The command adds itself to the tool's list
 * through the static object at the end.
 */
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/textures/AtlasPacking.h"
#include "tools/quiltora-tool/ToolArguments.h"
#include "tools/quiltora-tool/ToolCommand.h"

namespace {

constexpr int kLargestSide = 100000;

bool ParseSide(std::string_view text, int& value) {
    return Tool::ParseInt(text, value) && value >= 1 && value <= kLargestSide;
}

bool ParseSize(const std::string& text, std::pair<int, int>& size) {
    // Splits at the first x: "120x80" gives "120" and "80". A second x stays in the right half, so
    // "120x80x2" fails in ParseInt, as does the empty half of "120x".
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    std::string_view view(text);
    return ParseSide(view.substr(0, x), size.first) && ParseSide(view.substr(x + 1), size.second);
}

int RunAtlas(const std::vector<std::string>& args) {
    if (args.empty()) return Tool::UsageError("atlas", "give at least one thumbnail size WxH");
    std::vector<std::pair<int, int>> sizes;
    for (const auto& arg : args) {
        std::pair<int, int> size;
        if (!ParseSize(arg, size))
            return Tool::UsageError("atlas", "\"" + arg + "\" is not a size WxH with whole numbers from 1 to " +
                                                 std::to_string(kLargestSide));
        sizes.push_back(size);
    }
    // The largest side that still fits once the packing offset is taken off the texture side. A
    // larger thumbnail only draws a note on standard error; it is still laid out and the status
    // stays 0.
    constexpr int kFits = PixelArtCore::AtlasPacking::kTextureSize - PixelArtCore::AtlasPacking::kOffset;
    for (const auto& [w, h] : sizes)
        if (w > kFits || h > kFits)
            std::cerr << "quiltora-tool atlas: note: " << w << "x" << h << " is larger than an atlas holds (" << kFits
                      << " per side); it is placed by the rules all the same\n";
    // Layout gets the sizes in argument order. Standard output carries nothing but these lines,
    // which keeps it easy to read from a script.
    for (const auto& slot : PixelArtCore::AtlasPacking::Layout(sizes))
        std::cout << slot.AtlasIndex << " " << slot.Rect.X << " " << slot.Rect.Y << " " << slot.Rect.Width << " "
                  << slot.Rect.Height << "\n";
    return 0;
}

Tool::Registration registration({"atlas", "print where thumbnails go in the thumbnail atlases",
                                 "usage: quiltora-tool atlas WxH [WxH ...]\n\n"
                                 "Places thumbnails of the given sizes, in order, into 512 x 512 atlases the way\n"
                                 "the lobby does and prints one line per thumbnail:\n\n"
                                 "  atlas x y w h\n\n"
                                 "atlas is the atlas index in creation order (from 0); x, y, w, h the thumbnail's\n"
                                 "rectangle in atlas pixels, origin at the bottom-left corner.\n",
                                 &RunAtlas});

}  // namespace
