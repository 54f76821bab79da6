/*
 * Builds a repeatable test pattern in memory and saves it as a pattern folder the benchmarks can
 * open. The constructor fills the palette, cells and progress and empties the folder on disk.
 * Write saves the fields as they stand, so a caller may edit them between the two.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"

namespace BenchSupport {

// A 300 x 300 pattern of 30 soft colour blobs with a few empty cells, a quarter of it
// stitched. Its folder, benchName/Patterns/300 in the temporary folder, starts empty;
// Write puts the records there.
struct BlobPattern {
    static constexpr int kSide = 300;
    static constexpr int kColors = 30;
    static constexpr std::int32_t kId = 300;

    std::vector<Engine::Color32> Palette;
    std::vector<std::int32_t> Pixels;
    PixelArtCore::ProgressData Progress{kSide, kSide};
    std::filesystem::path Folder;

    explicit BlobPattern(const std::string& benchName) {
        // At the last index, 29, the channels are 243, 55 and 203, so no cast to a byte wraps.
        for (int i = 0; i < kColors; ++i)
            Palette.push_back({static_cast<std::uint8_t>(40 + i * 7), static_cast<std::uint8_t>(200 - i * 5),
                               static_cast<std::uint8_t>(90 + (i * 37) % 150), 255});
        Pixels.resize(kSide * kSide);
        // The fixed seed gives the same cells on every run, which keeps timings comparable.
        std::mt19937 random(7);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Cell (50, 40) gives 2 * 7 + 2 * 3 = 20, plus 0 or 1 of noise.
                const int blob = ((x / 23) * 7 + (y / 19) * 3 + static_cast<int>(random() % 2)) % kColors;
                Pixels[static_cast<std::size_t>(x + y * kSide)] = (x + y) % 97 == 0 ? -1 : blob;
            }
        // An empty cell copies its -1. As 300 divides by 4, the stitches form whole columns.
        for (std::size_t i = 0; i < Pixels.size(); i += 4) Progress.Pixels[i] = Pixels[i];
        Folder = std::filesystem::temp_directory_path() / benchName / "Patterns" / std::to_string(kId);
        // Removes the whole benchName folder, so each benchmark needs its own name.
        std::filesystem::remove_all(Folder.parent_path().parent_path());
        std::filesystem::create_directories(Folder);
    }

    // Meta.json, Data.json and Progress.json; the folder.
    std::string Write() const {
        using PixelArtCore::FileUtil;
        const std::string dir = Folder.string();
        FileUtil::WriteFile(PixelArtCore::PatternMeta(kId, kSide, kSide), dir, "Meta");
        FileUtil::WriteFile(PixelArtCore::PatternData(Pixels, Palette, kSide, kSide), dir, "Data");
        FileUtil::WriteFile(Progress, dir, "Progress");
        return dir;
    }
};

}  // namespace BenchSupport
