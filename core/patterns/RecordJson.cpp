/*
 * Writes the pattern records as compact JSON text and reads them back leniently. The writer
 * appends to one string, with `_needComma` telling Key whether a member came before. On the
 * reading side ParseObject comes first, and its object is then handed to Int, IntArray and
 * Palette, which turn numbers into bounded values through ToInt32 and ToChannel.
 */
#include "core/patterns/RecordJson.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace PixelArtCore {

RecordJsonWriter& RecordJsonWriter::BeginObject() {
    _text.push_back('{');
    // The first key after an opening brace takes no comma; Key sets the flag again for those that
    // follow.
    _needComma = false;
    return *this;
}

RecordJsonWriter& RecordJsonWriter::EndObject() {
    _text.push_back('}');
    _needComma = true;
    return *this;
}

void RecordJsonWriter::Key(std::string_view key) {
    // Writing Width 4 and then Height 3 gives {"Width":4,"Height":3}: only the second key finds
    // the flag set.
    if (_needComma) _text.push_back(',');
    // Keys are our own field names: plain ASCII that needs no escaping.
    _text.push_back('"');
    _text.append(key);
    _text.append("\":");
    _needComma = true;
}

void RecordJsonWriter::Number(std::int64_t value) {
    // The longest 64-bit value, with its sign, has 20 characters, so the conversion cannot run out
    // of room and `ec` needs no check.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    _text.append(buffer, end);
}

RecordJsonWriter& RecordJsonWriter::Int(std::string_view key, std::int64_t value) {
    Key(key);
    Number(value);
    return *this;
}

RecordJsonWriter& RecordJsonWriter::IntArray(std::string_view key, const std::vector<std::int32_t>& values) {
    Key(key);
    // Three characters per entry suit "-1," or a two-digit id with its comma, and two more are for
    // the brackets. It is only an estimate; the string still grows when ids are longer.
    _text.reserve(_text.size() + values.size() * 3 + 2);
    _text.push_back('[');
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) _text.push_back(',');
        Number(values[i]);
    }
    _text.push_back(']');
    return *this;
}

RecordJsonWriter& RecordJsonWriter::Palette(std::string_view key, const std::vector<Engine::Color32>& colors) {
    Key(key);
    _text.push_back('[');
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (i) _text.push_back(',');
        // The channels are written in the order r, g, b, a, so opaque red becomes
        // {"r":255,"g":0,"b":0,"a":255}.
        _text.append("{\"r\":");
        Number(colors[i].r);
        _text.append(",\"g\":");
        Number(colors[i].g);
        _text.append(",\"b\":");
        Number(colors[i].b);
        _text.append(",\"a\":");
        Number(colors[i].a);
        _text.push_back('}');
    }
    _text.push_back(']');
    return *this;
}

namespace {

// A JSON number as int32; fractions are cut toward zero, other kinds and
// values outside the int32 range read as zero.
std::int32_t ToInt32(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned. Reading them as such keeps a value
        // above the signed 64-bit range from wrapping to a negative one; 3000000000 is too large
        // and gives 0.
        if (value.is_number_unsigned()) {
            auto v = value.get<std::uint64_t>();
            return v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                       ? static_cast<std::int32_t>(v)
                       : 0;
        }
        auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return 0;
        return static_cast<std::int32_t>(v);
    }
    if (value.is_number_float()) {
        // Cutting comes before the range test: 2.9 gives 2, -2.9 gives -2, and 2147483647.5 still
        // fits. The test must precede the cast, which is undefined for a double outside the range.
        double v = std::trunc(value.get<double>());
        if (!std::isfinite(v) || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return 0;
        return static_cast<std::int32_t>(v);
    }
    return 0;
}

std::uint8_t ToChannel(const nlohmann::json& object, const char* key, bool& inRange) {
    auto it = object.find(key);
    // A missing or non-numeric channel reads as 0 and does not count as damage.
    if (it == object.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    // 255.9 passes and is cut to 255, while 256 and -1 clear the flag. The flag is never set back
    // to true here, so one variable can collect the result of all four channels.
    if (!(v >= 0.0 && v < 256.0)) {
        inRange = false;
        return 0;
    }
    return static_cast<std::uint8_t>(ToInt32(*it));
}

}  // namespace

std::optional<nlohmann::json> RecordJsonReader::ParseObject(std::string_view text, std::string* error) {
    // Tolerate a byte-order mark written by other tools.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    // The last argument turns exceptions off, so bad text comes back as a discarded value that is
    // tested next.
    auto parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    return parsed;
}

std::int32_t RecordJsonReader::Int(const nlohmann::json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? 0 : ToInt32(*it);
}

std::vector<std::int32_t> RecordJsonReader::IntArray(const nlohmann::json& object, std::string_view key) {
    std::vector<std::int32_t> out;
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return out;
    out.reserve(it->size());
    // An entry of the wrong kind becomes 0 but keeps its place, so later cells do not shift:
    // [3,"x",1.9] reads as 3, 0, 1.
    for (const auto& item : *it) out.push_back(ToInt32(item));
    return out;
}

std::vector<Engine::Color32> RecordJsonReader::Palette(const nlohmann::json& object, std::string_view key,
                                                      std::string* error) {
    std::vector<Engine::Color32> out;
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return out;
    out.reserve(it->size());
    for (const auto& item : *it) {
        if (!item.is_object()) {
            // A default colour holds the place of an item that is not an object, because the
            // position in the list is the colour id.
            out.push_back({});
            continue;
        }
        bool inRange = true;
        out.push_back({ToChannel(item, "r", inRange), ToChannel(item, "g", inRange), ToChannel(item, "b", inRange),
                       ToChannel(item, "a", inRange)});
        // The colour is already appended at this point, so size - 1 is its index: a bad third
        // colour is reported as 2.
        if (!inRange) {
            if (error) *error = "palette colour " + std::to_string(out.size() - 1) + " has a channel outside 0 to 255";
            // The colours read so far are dropped. An empty result can also mean a missing
            // palette, so a caller that must tell them apart has to pass `error`, as
            // PatternData::FromJson does.
            return {};
        }
    }
    return out;
}

}  // namespace PixelArtCore
