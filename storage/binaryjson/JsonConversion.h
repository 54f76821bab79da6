#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "storage/binaryjson/BinaryJSON.h"
#include "storage/binaryjson/TypeInfo.h"

namespace MetaEngine::StorageData {

class JsonConversionError : public std::runtime_error {
public:
    explicit JsonConversionError(const std::string& message) : std::runtime_error(message) {}
};

struct JsonOptions {
    bool RejectUnknownFields = true;  // otherwise members without a field are ignored
};

// Converts described values to and from JSON with the same field
// descriptions the byte encoding uses: objects by field name in declaration
// order, lists as arrays, dictionaries as objects keyed by the key's text,
// enumerations as their numbers, null as null.
class JsonConversion {
public:
    using Options = JsonOptions;

    static nlohmann::ordered_json ToJson(const TypeInfo& type, const void* value);
    // Fills `value` (a value of `type`) from `json`; throws JsonConversionError
    // naming the place of the first problem.
    static void FromJson(const TypeInfo& type, const nlohmann::ordered_json& json, void* value, Options options);
    static void FromJson(const TypeInfo& type, const nlohmann::ordered_json& json, void* value) {
        FromJson(type, json, value, Options{});
    }

    template <class T>
    static nlohmann::ordered_json ToJson(const T& value) {
        return ToJson(BinaryJSON::TypeDescriptor().GetType<T>(), &value);
    }
    template <class T>
    static T FromJson(const nlohmann::ordered_json& json, Options options = {}) {
        T value{};
        FromJson(BinaryJSON::TypeDescriptor().GetType<T>(), json, &value, options);
        return value;
    }

    // A number as JSON; a float keeps its own shortest digits.
    static nlohmann::ordered_json NumberToJson(const Number& number, bool isFloat);
};

}  // namespace MetaEngine::StorageData
