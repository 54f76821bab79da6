#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/image/Image.h"

namespace PixelArtCore {

// Compact JSON of the pattern records, written by hand so that the key order
// and the absence of whitespace are exactly what the stored files use.
class RecordJsonWriter {
public:
    RecordJsonWriter() { _text.reserve(64); }

    RecordJsonWriter& BeginObject();
    RecordJsonWriter& EndObject();
    RecordJsonWriter& Int(std::string_view key, std::int64_t value);
    RecordJsonWriter& IntArray(std::string_view key, const std::vector<std::int32_t>& values);
    RecordJsonWriter& Palette(std::string_view key, const std::vector<Engine::Color32>& colors);

    std::string Take() { return std::move(_text); }

private:
    void Key(std::string_view key);
    void Number(std::int64_t value);

    std::string _text;
    bool _needComma = false;
};

// Lenient reading: keys are matched by name, unknown keys are ignored, a
// missing key or a value of the wrong kind reads as zero (numbers) or empty (arrays).
class RecordJsonReader {
public:
    // The parsed object, or nothing (with the reason in `error`) for text that is not a JSON object.
    static std::optional<nlohmann::json> ParseObject(std::string_view text, std::string* error = nullptr);

    static std::int32_t Int(const nlohmann::json& object, std::string_view key);
    static std::vector<std::int32_t> IntArray(const nlohmann::json& object, std::string_view key);
    // A channel outside 0 to 255 is not clamped: the palette is then damaged,
    // said in `error` (the record cannot be trusted, so it is not read).
    static std::vector<Engine::Color32> Palette(const nlohmann::json& object, std::string_view key,
                                                std::string* error = nullptr);
};

}  // namespace PixelArtCore
