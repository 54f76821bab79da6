#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace MetaEngine::StorageData::Utf8 {

// True when `text` is well-formed UTF-8.
bool IsValid(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD, so that decoded and
// encoded strings are always valid UTF-8.
std::string Sanitize(std::string_view text);

// Appends one UTF-16 code unit as UTF-8 (1 to 3 bytes); a lone surrogate has no
// encoding of its own and becomes U+FFFD.
void AppendCodeUnit(std::string& out, char16_t unit);

// Decodes one UTF-16 code unit from the start of `bytes` (1 to 3 bytes of
// UTF-8). Returns the number of bytes used, or 0 when the bytes are not one
// well-formed character of the Basic Multilingual Plane.
std::size_t DecodeCodeUnit(const std::uint8_t* bytes, std::size_t size, char16_t& unit);

// The ASCII form of a UTF-8 text: one byte per UTF-16 code unit, "?" for every
// unit outside 7-bit ASCII (a character beyond the Basic Multilingual Plane is
// two units and so two "?").
std::string ToAscii(std::string_view text, bool* changed = nullptr);

}  // namespace MetaEngine::StorageData::Utf8
