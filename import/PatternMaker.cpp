/*
 * Takes a picture from file to saved pattern. LoadPicture decodes it at a scale suited to the
 * grid, Check refuses unusable settings, and Make quantizes the picture and hands the result to
 * Save. Save builds the meta, data and progress records, encodes them with the preview and leaves
 * the writing to PatternFolder. GridHeight is shared by loading, checking and making, so that they
 * agree on the grid's shape.
 */
#include "import/PatternMaker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternFolder.h"
#include "import/quantization/Filters.h"
#include "platform/engine/core/Log.h"

namespace ImageQuantization {

using PixelArtCore::FileUtil;
using PixelArtCore::PatternFolder;
using PixelArtCore::PatternData;
using PixelArtCore::PatternMeta;
using PixelArtCore::ProgressData;

std::int32_t PatternMaker::GridHeight(std::int32_t gridWidth, std::int32_t pictureWidth, std::int32_t pictureHeight) {
    if (gridWidth <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return 0;
    // A grid 50 wide over a 300x200 picture has aspect 1.5, and 50 / 1.5 = 33.3 gives 33 rows.
    const float aspect = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
    const float height = static_cast<float>(gridWidth) / aspect;
    // Converting a float outside the integer's range is undefined, so a very tall picture is
    // capped here and Check then refuses it for its cell count.
    if (height >= 2147483520.0f) return 2147483647;  // the largest float below 2^31
    return static_cast<std::int32_t>(height);
}

std::string PatternMaker::Check(const Engine::Image& picture, const PatternSettings& settings) {
    if (settings.PatternId < 0) return "the pattern id must be 0 or more, not " + std::to_string(settings.PatternId);
    if (picture.Empty()) return "the picture has no pixels";
    if (settings.Size < kMinSize || settings.Size > kMaxSize) {
        return "the size must be " + std::to_string(kMinSize) + " to " + std::to_string(kMaxSize) + ", not " +
               std::to_string(settings.Size);
    }
    if (settings.Colors < kMinColors || settings.Colors > kMaxColors) {
        return "the number of colours must be " + std::to_string(kMinColors) + " to " + std::to_string(kMaxColors) +
               ", not " + std::to_string(settings.Colors);
    }
    // NaN fails both range comparisons, so it has to be caught by isfinite.
    if (!std::isfinite(settings.Contrast) || settings.Contrast < kMinContrast || settings.Contrast > kMaxContrast) {
        std::ostringstream given;
        given << settings.Contrast;
        return "the contrast must be " + std::to_string(static_cast<int>(kMinContrast)) + " to " +
               std::to_string(static_cast<int>(kMaxContrast)) + ", not " + given.str();
    }
    const std::int32_t height = GridHeight(settings.Size, picture.width, picture.height);
    // The fraction is dropped, so 10 columns over an 1100x100 picture give 10 / 11 = 0.9, which is
    // 0 rows.
    if (height < 1) {
        return "a " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
               " picture is too wide for a grid of " + std::to_string(settings.Size) + " columns";
    }
    // The product is taken in 64 bits because the height may be the capped 2147483647. At 200
    // columns, 655 rows (131000 cells) pass and 656 (131200) do not.
    if (static_cast<std::int64_t>(settings.Size) * height > kMaxCells) {
        return "a " + std::to_string(settings.Size) + "x" + std::to_string(height) + " grid has more than " +
               std::to_string(kMaxCells) + " cells";
    }
    return {};
}

Engine::Image PatternMaker::ContrastPreview(const QuantizeHelper& helper, float contrast) {
    Engine::Image preview(helper.GetWidth(), helper.GetHeight());
    // The adjusted colours go into a new image and the helper is left as it was, so Save can still
    // take the colours from before the contrast.
    preview.pixels = Filters::ChangeContrast(helper.GetColors32(), 0.0f, contrast);
    return preview;
}

std::string PatternMaker::Folder(std::int32_t patternId) {
    return FileUtil::PersistentDataPath() + "/Patterns/" + std::to_string(patternId) + "/";
}

void PatternMaker::Save(std::int32_t patternId, const Engine::Image& preview, const QuantizeHelper& helper,
                        SavedCallback onSaved) {
    Save(patternId, preview, helper.GetColors32(), helper.GetWidth(), helper.GetHeight(), std::move(onSaved));
}

void PatternMaker::Save(std::int32_t patternId, const Engine::Image& preview,
                        const std::vector<Engine::Color32>& quantized, std::int32_t width, std::int32_t height,
                        SavedCallback onSaved) {
    // The signs are tested first because a negative side would turn into a huge unsigned number in
    // the product. Later steps rely on one colour per cell.
    if (width <= 0 || height <= 0 || quantized.size() != static_cast<std::size_t>(width) * height) {
        Engine::Log::Error("Cannot save pattern " + std::to_string(patternId) + ": its colours do not fill a " +
                           std::to_string(width) + "x" + std::to_string(height) + " grid");
        return;
    }
    // The preview at the pattern's size (an exact copy when it already is).
    const Engine::Image copy = QuantizeHelper::ResizeTexture(preview, width, height);
    std::string error;
    const auto png = Engine::ImageCodec::EncodePng(copy, &error);
    if (!png) {
        Engine::Log::Error("Cannot encode the preview of pattern " + std::to_string(patternId) + ": " + error);
        return;
    }

    MadePattern made;
    // The copy was resized to width x height, so the meta, data and progress records all get the
    // same grid as the quantized colours.
    made.Meta = std::make_shared<PatternMeta>(patternId, copy.width, copy.height);
    Engine::Image colors(made.Meta->Width, made.Meta->Height);
    colors.pixels = quantized;
    made.Data = std::make_shared<PatternData>(PatternData::FromImage(colors));
    made.Progress = std::make_shared<ProgressData>(made.Meta->Width, made.Meta->Height);

    auto bytes = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    std::vector<PatternFolder::File> files;
    files.push_back({std::string(PatternFolder::kPreviewFileName) + ".png", *png});
    files.push_back({std::string(PatternData::kFileName) + ".json", bytes(made.Data->ToJson())});
    files.push_back({std::string(ProgressData::kFileName) + ".json", bytes(made.Progress->ToJson())});
    files.push_back({std::string(PatternMeta::kFileName) + ".json", bytes(made.Meta->ToJson())});
    // The callback holds its own copy of the three record pointers, which keeps the records alive
    // until the background replacement is done. An empty onSaved is allowed.
    PatternFolder::ReplaceAsync(patternId, std::move(files), [made, onSaved] {
        if (onSaved) onSaved(made);
    });
}

std::optional<Engine::Image> PatternMaker::LoadPicture(const std::string& path, std::int32_t size, std::string* error) {
    const auto bytes = Engine::ImageCodec::ReadFile(path, error);
    if (!bytes) return std::nullopt;
    const auto header = Engine::ImageCodec::ReadSize(*bytes, error);
    if (!header) return std::nullopt;
    Engine::ImageCodec::DecodeHint hint;
    // Any other size leaves the hint at its defaults. The upper limit also keeps the products
    // below small.
    if (size > 0 && size <= kMaxSize) {
        hint.minWidth = size * kPixelsPerCell;
        // For size 100 and a 4000x3000 picture the grid is 100x75, so the hint asks for at least
        // 400x300 pixels. The clamp turns a height of 0 into 1 and holds the product to 4194304,
        // well inside 32 bits.
        hint.minHeight = std::clamp(GridHeight(size, header->width, header->height), 1, 1 << 20) * kPixelsPerCell;
    }
    return Engine::ImageCodec::Decode(*bytes, hint, error);
}

bool PatternMaker::Make(const Engine::Image& picture, const PatternSettings& settings, SavedCallback onSaved,
                        std::string* error) {
    // Check must come first: it ensures that the grid height passed to Quantize is at least 1 and
    // that the grid stays within kMaxCells.
    std::string reason = Check(picture, settings);
    if (!reason.empty()) {
        if (error) *error = std::move(reason);
        return false;
    }
    QuantizeHelper helper;
    helper.Quantize(picture, settings.Colors, settings.Size, GridHeight(settings.Size, picture.width, picture.height));
    // The helper ends with this call, which is fine because Save copies its colours into the
    // records before the background work starts.
    Save(settings.PatternId, ContrastPreview(helper, settings.Contrast), helper, std::move(onSaved));
    // True means that the settings were accepted, not that the folder has been written; onSaved
    // reports that.
    return true;
}

}  // namespace ImageQuantization
