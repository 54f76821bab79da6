#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace Tool {

// The whole of `text` as a decimal whole number; false for anything else (signs
// other than a leading '-', spaces, trailing characters, out of range).
inline bool ParseInt(std::string_view text, std::int32_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// The whole of `text` as a finite decimal number.
inline bool ParseFloat(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace Tool
