/*
 * Holds the stitched colour ids of a pattern and converts them to and from JSON. The sized
 * constructor starts an empty grid, Map reads one cell, and FromJson takes Percents as stored
 * without computing it from the cells.
 */
#include "core/patterns/ProgressData.h"

#include "core/patterns/RecordJson.h"

namespace PixelArtCore {

ProgressData::ProgressData(std::int32_t width, std::int32_t height) : Width(width), Height(height) {
    // CellCount gives 0 for a zero or negative side, so such a size yields an empty list and not a
    // huge allocation.
    Pixels.assign(static_cast<std::size_t>(CellCount()), -1);
}

std::int32_t ProgressData::Map(std::int32_t x, std::int32_t y) const {
    if (x < 0 || x >= Width || y < 0) return -1;
    // With Width 4, cell (1, 2) is index 1 + 2 * 4 = 9. The 64-bit sum keeps large coordinates
    // from overflowing before the size test.
    auto index = static_cast<std::int64_t>(x) + static_cast<std::int64_t>(y) * Width;
    if (index >= static_cast<std::int64_t>(Pixels.size())) return -1;
    return Pixels[static_cast<std::size_t>(index)];
}

std::string ProgressData::ToJson() const {
    return RecordJsonWriter()
        .BeginObject()
        .IntArray("Pixels", Pixels)
        .Int("Width", Width)
        .Int("Height", Height)
        .Int("Percents", Percents)
        .EndObject()
        .Take();
}

std::shared_ptr<ProgressData> ProgressData::FromJson(std::string_view text, std::string* error) {
    auto object = RecordJsonReader::ParseObject(text, error);
    if (!object) return nullptr;
    auto progress = std::make_shared<ProgressData>();
    progress->Pixels = RecordJsonReader::IntArray(*object, "Pixels");
    progress->Width = RecordJsonReader::Int(*object, "Width");
    progress->Height = RecordJsonReader::Int(*object, "Height");
    progress->Percents = RecordJsonReader::Int(*object, "Percents");
    return progress;
}

}  // namespace PixelArtCore
