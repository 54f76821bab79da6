#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"
#include "import/quantization/QuantizeHelper.h"
#include "platform/engine/image/Image.h"

namespace ImageQuantization {

// What the player chose for a new pattern.
struct PatternSettings {
    std::int32_t PatternId = 0;
    std::int32_t Size = 0;    // grid width in cells
    std::int32_t Colors = 0;  // largest palette
    float Contrast = 0.0f;    // shapes the preview picture only
};

// The three records of a newly written pattern.
struct MadePattern {
    std::shared_ptr<PixelArtCore::PatternMeta> Meta;
    std::shared_ptr<PixelArtCore::PatternData> Data;
    std::shared_ptr<PixelArtCore::ProgressData> Progress;
};

// Makes a pattern from a picture and writes its folder: PreviewQ.png,
// Data.json, Progress.json and Meta.json under
// "<persistent data folder>/Patterns/<id>/".
class PatternMaker {
public:
    static constexpr std::int32_t kMinSize = 10;
    static constexpr std::int32_t kMaxSize = 200;
    static constexpr std::int32_t kMinColors = 2;
    // The number overlay's glyph sheet holds the numbers 1 to 36.
    static constexpr std::int32_t kMaxColors = 36;
    static constexpr float kMinContrast = -100.0f;
    static constexpr float kMaxContrast = 100.0f;
    // The octree's weighted counts stay exact below 131072 pixels.
    static constexpr std::int64_t kMaxCells = 131071;

    using SavedCallback = std::function<void(const MadePattern&)>;

    // Grid height for a grid gridWidth cells wide over the picture: gridWidth
    // divided by the picture's aspect ratio in single precision, fraction dropped.
    static std::int32_t GridHeight(std::int32_t gridWidth, std::int32_t pictureWidth, std::int32_t pictureHeight);

    // Empty when a pattern can be made from the picture with these settings,
    // otherwise a sentence saying why not.
    static std::string Check(const Engine::Image& picture, const PatternSettings& settings);

    // The contrast step: the helper's quantized colours through
    // Filters::ChangeContrast (brightness 0), as an image of the helper's size.
    static Engine::Image ContrastPreview(const QuantizeHelper& helper, float contrast);

    // The saving steps once the picture is quantized; the pattern settings
    // window's play button calls this. `preview` is the picture the player
    // sees (after contrast); the helper's own colours, before contrast,
    // become the pattern. PreviewQ.png, Meta.json, Data.json and
    // Progress.json are encoded now and replace the pattern's folder as a
    // whole in the background (PatternFolder::Replace): a crash or a full
    // disk leaves the old pattern or the new one, never a mix. onSaved runs
    // on the main thread once all are written; a failure is logged and makes
    // no call.
    static void Save(std::int32_t patternId, const Engine::Image& preview, const QuantizeHelper& helper,
                     SavedCallback onSaved);
    static void Save(std::int32_t patternId, const Engine::Image& preview,
                     const std::vector<Engine::Color32>& quantized, std::int32_t width, std::int32_t height,
                     SavedCallback onSaved);

    // Scales, quantizes, applies the contrast and saves, after Check. False
    // (reason in `error`, nothing written) when Check refuses.
    static bool Make(const Engine::Image& picture, const PatternSettings& settings, SavedCallback onSaved,
                     std::string* error = nullptr);

    // Reads a picture for a grid `size` cells wide. A large JPEG is decoded at
    // a reduced scale that still gives every cell at least kPixelsPerCell
    // pixels each way, which is far quicker and smaller and makes the same
    // grid (the reduction keeps the picture's shape exactly).
    static constexpr int kPixelsPerCell = 4;
    static std::optional<Engine::Image> LoadPicture(const std::string& path, std::int32_t size,
                                                    std::string* error = nullptr);

    // The pattern's folder: the persistent data folder + "/Patterns/<id>/".
    static std::string Folder(std::int32_t patternId);
};

}  // namespace ImageQuantization
