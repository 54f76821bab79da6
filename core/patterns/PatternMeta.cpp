/*
 * Writes and reads the small record with a pattern's id and grid size as JSON. ToJson fixes the
 * key order, while FromJson finds the keys by name and so accepts them in another order.
 */
#include "core/patterns/PatternMeta.h"

#include "core/patterns/RecordJson.h"

namespace PixelArtCore {

std::string PatternMeta::ToJson() const {
    return RecordJsonWriter()
        .BeginObject()
        .Int("PatternId", PatternId)
        .Int("Width", Width)
        .Int("Height", Height)
        .EndObject()
        .Take();
}

std::shared_ptr<PatternMeta> PatternMeta::FromJson(std::string_view text, std::string* error) {
    auto object = RecordJsonReader::ParseObject(text, error);
    if (!object) return nullptr;
    auto meta = std::make_shared<PatternMeta>();
    // A missing or non-numeric value reads as 0 and does not make the call fail.
    meta->PatternId = RecordJsonReader::Int(*object, "PatternId");
    meta->Width = RecordJsonReader::Int(*object, "Width");
    meta->Height = RecordJsonReader::Int(*object, "Height");
    return meta;
}

}  // namespace PixelArtCore
