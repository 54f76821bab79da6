#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace PixelArtCore {

// Which pattern a folder holds and its grid size (file Meta.json).
struct PatternMeta {
    static constexpr std::string_view kFileName = "Meta";

    std::int32_t PatternId = 0;  // also the name of its folder
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    PatternMeta() = default;
    PatternMeta(std::int32_t id, std::int32_t width, std::int32_t height)
        : PatternId(id), Width(width), Height(height) {}

    std::string ToJson() const;
    // Nothing for text that is not a JSON object (reason in `error`).
    static std::shared_ptr<PatternMeta> FromJson(std::string_view text, std::string* error = nullptr);

    friend bool operator==(const PatternMeta&, const PatternMeta&) = default;
};

}  // namespace PixelArtCore
