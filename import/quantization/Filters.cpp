#include "import/quantization/Filters.h"

namespace ImageQuantization {

std::int32_t Filters::Truncate(float color) {
    if (!(color > 0.0f)) return 0;  // also NaN, whose conversion would be undefined
    if (color >= 255.0f) return 255;
    return static_cast<std::int32_t>(color);
}

std::vector<Engine::Color32> Filters::ChangeContrast(const std::vector<Engine::Color32>& colors, float brightness,
                                                     float contrast) {
    const float factor = (contrast + 255.0f) * 259.0f / ((259.0f - contrast) * 255.0f);

    // Only 256 channel values exist, so the formula is evaluated once per value.
    std::uint8_t table[256];
    for (std::int32_t v = 0; v < 256; ++v) {
        const float shifted = factor * static_cast<float>(v - 128) + 128.0f + brightness;
        table[v] = static_cast<std::uint8_t>(Truncate(shifted));
    }

    std::vector<Engine::Color32> result;
    result.reserve(colors.size());
    for (const Engine::Color32& c : colors) result.push_back({table[c.r], table[c.g], table[c.b], 255});
    return result;
}

}  // namespace ImageQuantization
