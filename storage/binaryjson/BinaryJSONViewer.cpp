/*
 * Walks encoded bytes recursively, letting each leading tag decide how the payload becomes JSON.
 * ToJson opens one cursor and every nested ReadValue call moves it on, so parts must be consumed
 * in their stored order. Bytes after the first complete value are ignored.
 */
#include "storage/binaryjson/BinaryJSONViewer.h"

#include "storage/binaryjson/BinaryValue.h"
#include "storage/binaryjson/ByteBuffer.h"
#include "storage/binaryjson/JsonConversion.h"
#include "storage/binaryjson/Utf8.h"

namespace MetaEngine::StorageData {

namespace {

using Json = nlohmann::ordered_json;

Json NumberJson(const Number& n, std::uint8_t tag) {
    if (n.From == Number::Source::Char) {
        std::string text;
        Utf8::AppendCodeUnit(text, n.CharValue);
        return text;
    }
    // FLOAT and DOUBLE both arrive as floating Numbers, so the tag is needed to tell them apart.
    return JsonConversion::NumberToJson(n, tag == BinaryValue::FLOAT);
}

Json ReadValue(ByteReader& buffer) {
    NestingGuard guard(buffer);
    // Taken before the tag is read, so the error below names the tag's own byte.
    std::size_t at = buffer.Position();
    std::uint8_t tag = buffer.ReadByte();
    if (BinaryValue::IsNumber(tag)) return NumberJson(buffer.ReadNumber(tag), tag);
    switch (tag) {
        case BinaryValue::STRING:
            return buffer.ReadString();
        case BinaryValue::NULL_VALUE:
            return nullptr;
        case BinaryValue::ENUM: {
            // An enumeration is a second tag and its number: bytes 19, 6, 2, 0, 0, 0 give 2.
            std::uint8_t inner = buffer.ReadByte();
            if (!BinaryValue::IsNumber(inner))
                throw BinaryJsonError("an enumeration holds tag " + std::to_string(inner) + " instead of a number");
            return NumberJson(buffer.ReadNumber(inner), inner);
        }
        case BinaryValue::ARRAY: {
            auto count = buffer.ReadCount("element count");
            Json array = Json::array();
            // Nothing is reserved from count, so an overstated count simply runs into the end of
            // the input and throws.
            for (std::int32_t i = 0; i < count; ++i) array.push_back(ReadValue(buffer));
            return array;
        }
        case BinaryValue::OBJECT: {
            auto count = buffer.ReadCount("field count");
            Json object = Json::object();
            for (std::int32_t i = 0; i < count; ++i) {
                // Field names carry no tag. A repeated name overwrites the earlier value, unlike a
                // repeated dictionary key.
                std::string name = buffer.ReadString();
                object[name] = ReadValue(buffer);
            }
            return object;
        }
        case BinaryValue::DICTIONARY: {
            auto count = buffer.ReadCount("entry count");
            // One tag covers all keys and is stored even when the dictionary has no entries.
            std::uint8_t keyTag = buffer.ReadByte();
            if (!BinaryValue::IsKey(keyTag)) throw BinaryJsonError("do not support type " + std::to_string(keyTag));
            Json object = Json::object();
            for (std::int32_t i = 0; i < count; ++i) {
                std::string key;
                if (keyTag == BinaryValue::STRING) {
                    key = buffer.ReadString();
                } else {
                    Json k = NumberJson(buffer.ReadNumber(keyTag), keyTag);
                    // Character keys are taken as plain text because dump would add quotes; the
                    // number 5 becomes "5".
                    key = k.is_string() ? k.get<std::string>() : k.dump();
                }
                if (object.contains(key)) throw BinaryJsonError("repeated dictionary key \"" + key + "\"");
                object[key] = ReadValue(buffer);
            }
            return object;
        }
        default:
            throw BinaryJsonError("unknown tag " + std::to_string(tag) + " at byte " + std::to_string(at));
    }
}

}  // namespace

Json BinaryJSONViewer::ToJson(std::span<const std::uint8_t> bytes) {
    ByteReader buffer(bytes);
    return ReadValue(buffer);
}

}  // namespace MetaEngine::StorageData
