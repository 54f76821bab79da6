/*
 * Turns a picture into a grid of palette ids and moves that grid to and from JSON text. FromImage
 * numbers the colours in order of first appearance, and GetPixel looks a cell up by column and
 * row. Pixels refers to Palette by index, so neither may be reordered alone.
 */
#include "core/patterns/PatternData.h"

#include <unordered_map>

#include "core/patterns/CellPosition.h"
#include "core/patterns/RecordJson.h"

namespace PixelArtCore {

std::int32_t PatternData::GetPixel(std::int32_t x, std::int32_t y) const {
    // An x past the row end would land in the next row: with Width 4, (5, 0) gives index 5, which
    // is cell (1, 1). The size of Pixels, not Height, bounds y.
    if (x < 0 || x >= Width || y < 0) return -1;
    auto index = static_cast<std::int64_t>(x) + static_cast<std::int64_t>(y) * Width;
    if (index >= static_cast<std::int64_t>(Pixels.size())) return -1;
    return Pixels[static_cast<std::size_t>(index)];
}

PatternData PatternData::FromImage(const Engine::Image& image) {
    PatternData data;
    data.Width = image.width;
    data.Height = image.height;
    if (image.Empty()) return data;
    data.Pixels.reserve(image.pixels.size());
    std::unordered_map<std::uint32_t, std::int32_t> ids;
    for (const auto& pixel : image.pixels) {
        if (pixel.a == 0) {
            data.Pixels.push_back(-1);
            continue;
        }
        std::uint32_t key = (std::uint32_t{pixel.r} << 24) | (std::uint32_t{pixel.g} << 16) |
                            (std::uint32_t{pixel.b} << 8) | std::uint32_t{pixel.a};
        // The palette size before the append is the id a new colour gets: red, blue, red gives ids
        // 0, 1, 0 and a palette of two.
        auto [it, added] = ids.try_emplace(key, static_cast<std::int32_t>(data.Palette.size()));
        if (added) data.Palette.push_back(pixel);
        data.Pixels.push_back(it->second);
    }
    return data;
}

std::string PatternData::ToJson() const {
    return RecordJsonWriter()
        .BeginObject()
        .Palette("Palette", Palette)
        .Int("Width", Width)
        .Int("Height", Height)
        .IntArray("Pixels", Pixels)
        .EndObject()
        .Take();
}

std::shared_ptr<PatternData> PatternData::FromJson(std::string_view text, std::string* error) {
    auto object = RecordJsonReader::ParseObject(text, error);
    if (!object) return nullptr;
    auto data = std::make_shared<PatternData>();
    std::string paletteError;
    data->Palette = RecordJsonReader::Palette(*object, "Palette", &paletteError);
    // A damaged palette rejects the whole record, while a missing size or pixel list only reads as
    // zero or empty.
    if (!paletteError.empty()) {
        if (error) *error = std::move(paletteError);
        return nullptr;
    }
    data->Width = RecordJsonReader::Int(*object, "Width");
    data->Height = RecordJsonReader::Int(*object, "Height");
    data->Pixels = RecordJsonReader::IntArray(*object, "Pixels");
    return data;
}

}  // namespace PixelArtCore
