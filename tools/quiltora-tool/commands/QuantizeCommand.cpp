/*
 * Turns a picture into a colour palette and one palette index per pixel, printed as a single JSON
 * object on stdout. RunQuantize checks the arguments first, then loads the picture, packs its
 * pixels into integers and lets the quantizer reduce them. The registration object at the end ties
 * that function to the command name and help text. Messages about an unreadable picture go to
 * stderr, so stdout then stays empty.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "import/quantization/Quantize.h"
#include "import/quantization/QuantizeHelper.h"
#include "platform/engine/image/Image.h"
#include "tools/quiltora-tool/ToolArguments.h"
#include "tools/quiltora-tool/ToolCommand.h"
#include "tools/quiltora-tool/ToolText.h"

namespace {

using Tool::ParseInt;
using Tool::Shown;
constexpr const char* kName = "quantize";
constexpr std::int32_t kMaxColors = 1 << 24;

int RunQuantize(const std::vector<std::string>& args) {
    std::string imagePath;
    std::string colorsText;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--colors") {
            if (i + 1 >= args.size()) return Tool::UsageError(kName, "--colors needs a number");
            // Stepping i past the value keeps it from being read as the picture path; a repeated
            // option overwrites the earlier value.
            colorsText = args[++i];
        } else if (args[i].starts_with("--")) {
            return Tool::UsageError(kName, "unknown option '" + Shown(args[i]) + "'");
        } else if (imagePath.empty()) {
            imagePath = args[i];
        } else {
            return Tool::UsageError(kName, "takes one picture, got also '" + Shown(args[i]) + "'");
        }
    }
    if (imagePath.empty()) return Tool::UsageError(kName, "which picture? Give IMAGE");
    if (colorsText.empty()) return Tool::UsageError(kName, "--colors N is required");
    std::int32_t colors = 0;
    // ParseInt runs first, so the range test sees only a parsed number: 16777216 passes, 16777217
    // does not.
    if (!ParseInt(colorsText, colors) || colors < 1 || colors > kMaxColors) {
        return Tool::UsageError(kName, "--colors must be a whole number from 1 to " + std::to_string(kMaxColors) +
                                           ", not '" + Shown(colorsText) + "'");
    }

    std::string error;
    const auto picture = Engine::ImageCodec::Load(imagePath, &error);
    if (!picture) {
        std::cerr << "quiltora-tool " << kName << ": cannot read " << Shown(imagePath) << ": " << Shown(error, 1000)
                  << "\n";
        return 1;
    }

    std::vector<std::int32_t> pixels = ImageQuantization::QuantizeHelper::PackPixels(*picture);
    ImageQuantization::Quantize quantize;
    // pixels goes in as packed colours and comes back holding palette indices, which the second
    // loop prints.
    const auto palette = quantize.QuantizeImage(pixels, colors);

    std::string out;
    // The longest palette entry, "[255,255,255],", takes 14 characters; an index of up to three
    // digits plus its comma takes 4.
    out.reserve(32 + palette.size() * 14 + pixels.size() * 4);
    out += "{\"palette\":[";
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if (i) out += ',';
        out += '[';
        // Red sits in bits 16 to 23, so 0x336699 prints as [51,102,153].
        out += std::to_string((palette[i] >> 16) & 0xFF);
        out += ',';
        out += std::to_string((palette[i] >> 8) & 0xFF);
        out += ',';
        out += std::to_string(palette[i] & 0xFF);
        out += ']';
    }
    out += "],\"indices\":[";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(pixels[i]);
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    // A failed flush becomes exit code 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

Tool::Registration registration(
    {kName, "reduce a picture to a palette with the octree quantizer",
     "usage: quiltora-tool quantize IMAGE --colors N\n\n"
     "Quantizes the picture's own pixels (PNG or JPEG, no scaling) to at most N colours\n"
     "and prints {\"palette\":[[r,g,b],...],\"indices\":[...]}: one palette index per pixel\n"
     "in cell-index order, row 0 being the picture's bottom row.\n",
     &RunQuantize});

}  // namespace
