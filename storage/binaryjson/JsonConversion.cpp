/*
 * Turns memory described by a TypeInfo into an ordered JSON tree and fills such memory from one.
 * ToJsonValue and FromJsonValue mirror each other: both peel off nullable layers, switch on the
 * TypeValue and recurse into elements, entries and fields. Numbers pass through Number in both
 * directions, and the adapter decides on storing whether one fits. The reading side also carries a
 * path and a depth down the recursion, for the error messages and the nesting limit.
 */
#include "storage/binaryjson/JsonConversion.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "storage/binaryjson/Utf8.h"

namespace MetaEngine::StorageData {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw JsonConversionError((path.empty() ? std::string("value") : path) + ": " + message);
}

std::string CharText(char16_t unit) {
    std::string text;
    Utf8::AppendCodeUnit(text, unit);
    return text;
}

// JSON member names are text, so a key that is not a string is turned into it. A char key gives
// its character, not its number, and a float key goes through NumberToJson for its short digits,
// so 0.1f gives 0.1. StoreParsedKey is the reading side, so a change of format here needs one
// there.
std::string KeyText(const TypeInfo& keyType, const void* key) {
    if (keyType.TypeValue == TypeValue::String) return *static_cast<const std::string*>(key);
    Number n = keyType.Adapter().LoadNumber(key);
    if (n.From == Number::Source::Char) return CharText(n.CharValue);
    if (keyType.Primitive == PrimitiveKind::Float) return JsonConversion::NumberToJson(n, true).dump();
    return n.ToString();
}

bool IsFloating(const TypeInfo& type) {
    return type.TypeValue == TypeValue::Primitive &&
           (type.Primitive == PrimitiveKind::Float || type.Primitive == PrimitiveKind::Double);
}

// Accepts the names NumberToJson writes, by exact spelling. On false n is left as it was, so the
// caller's else-if chain can go on to its other cases.
bool NonFinite(const std::string& text, Number& n) {
    if (text == "NaN") {
        n = Number::OfFloating(std::numeric_limits<double>::quiet_NaN());
    } else if (text == "Infinity" || text == "-Infinity") {
        n = Number::OfFloating(text[0] == '-' ? -std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::infinity());
    } else {
        return false;
    }
    return true;
}

bool ParseCharacter(const std::string& text, char16_t& unit) {
    auto size = Utf8::DecodeCodeUnit(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), unit);
    // The decoder must use up the whole text: "A" passes, while "AB" leaves a byte over and is
    // refused. An empty text is refused too.
    return size != 0 && size == text.size();
}

void StoreParsedKey(const TypeInfo& keyType, const std::string& text, void* key, const std::string& path) {
    if (keyType.TypeValue == TypeValue::String) {
        *static_cast<std::string*>(key) = text;
        return;
    }
    Number n;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    bool parsed = false;
    switch (keyType.Primitive) {
        case PrimitiveKind::Bool:
            parsed = text == "true" || text == "false";
            n = Number::OfBool(text == "true");
            break;
        case PrimitiveKind::Char: {
            char16_t unit = 0;
            parsed = ParseCharacter(text, unit);
            n = Number::OfChar(unit);
            break;
        }
        case PrimitiveKind::Float:
        case PrimitiveKind::Double: {
            double d = 0;
            auto r = std::from_chars(begin, end, d);
            parsed = r.ec == std::errc() && r.ptr == end;
            n = Number::OfFloating(d);
            break;
        }
        default: {
            // The sign picks the parser: the unsigned one covers values above the signed maximum,
            // such as 18446744073709551615, but takes no minus sign, so negative text goes to the
            // signed one.
            if (!text.empty() && text[0] == '-') {
                std::int64_t v = 0;
                auto r = std::from_chars(begin, end, v);
                parsed = r.ec == std::errc() && r.ptr == end;
                n = Number::OfSigned(v);
            } else {
                std::uint64_t v = 0;
                auto r = std::from_chars(begin, end, v);
                parsed = r.ec == std::errc() && r.ptr == end;
                n = Number::OfUnsigned(v);
            }
        }
    }
    if (!parsed || !keyType.Adapter().StoreNumber(key, n))
        Fail(path, "the key \"" + text + "\" is not a " + keyType.Name);
}

Json ToJsonValue(const TypeInfo& info, const void* value) {
    const TypeInfo* type = &info;
    // A null at any nullable level ends in a plain JSON null, so with nested nullables the result
    // does not tell which level was empty.
    while (type->Nullable) {
        if (!value || type->Adapter().IsNull(value)) return nullptr;
        value = type->Adapter().Deref(value);
        type = type->NullableInner;
    }
    if (!value || type->TypeValue == TypeValue::Null) return nullptr;
    const auto& adapter = type->Adapter();
    switch (type->TypeValue) {
        case TypeValue::Primitive: {
            Number n = adapter.LoadNumber(value);
            if (n.From == Number::Source::Char) return CharText(n.CharValue);
            return JsonConversion::NumberToJson(n, type->Primitive == PrimitiveKind::Float);
        }
        case TypeValue::Enum:
            return JsonConversion::NumberToJson(adapter.LoadNumber(value), false);
        case TypeValue::String:
            return *static_cast<const std::string*>(value);
        case TypeValue::Array:
        case TypeValue::List: {
            Json array = Json::array();
            adapter.ForEachElement(value, [&](const void* e) { array.push_back(ToJsonValue(*type->ElementType, e)); });
            return array;
        }
        case TypeValue::Dictionary: {
            Json object = Json::object();
            adapter.ForEachEntry(value, [&](const void* k, const void* v) {
                object[KeyText(*type->KeyType, k)] = ToJsonValue(*type->ValueType, v);
            });
            return object;
        }
        case TypeValue::Object: {
            Json object = Json::object();
            for (const auto& field : type->Fields) object[field.Name] = ToJsonValue(*field.FieldType, field.Get(value));
            return object;
        }
        case TypeValue::Null:
            break;
    }
    return nullptr;
}

void FromJsonValue(const TypeInfo& info, const Json& json, void* value, const JsonConversion::Options& options,
                   const std::string& path, int depth) {
    // The root is at depth 0 and only elements, entries and fields add one, so nullable layers do
    // not count. The limit keeps deeply nested input from exhausting the stack.
    if (depth > kMaxNestingDepth) Fail(path, "nested too deeply");
    const TypeInfo* type = &info;
    // A JSON null empties the outermost nullable level and ends there. Otherwise Emplace gives the
    // storage of the inner value and value moves on to it, so the code below works on the
    // innermost type.
    while (type->Nullable) {
        if (json.is_null()) {
            type->Adapter().SetNull(value);
            return;
        }
        value = type->Adapter().Emplace(value);
        type = type->NullableInner;
    }
    if (type->TypeValue == TypeValue::Null) {
        if (!json.is_null()) Fail(path, "expected null");
        return;
    }
    if (json.is_null()) Fail(path, type->Name + " cannot be null");
    const auto& adapter = type->Adapter();
    switch (type->TypeValue) {
        case TypeValue::Primitive:
        case TypeValue::Enum: {
            Number n;
            // An enum also has its underlying kind in Primitive, so TypeValue is tested as well:
            // an enum over bool or char goes on to the number cases below.
            if (type->Primitive == PrimitiveKind::Bool && type->TypeValue == TypeValue::Primitive) {
                if (!json.is_boolean()) Fail(path, "expected true or false");
                n = Number::OfBool(json.get<bool>());
            } else if (type->Primitive == PrimitiveKind::Char && type->TypeValue == TypeValue::Primitive) {
                char16_t unit = 0;
                if (!json.is_string() || !ParseCharacter(json.get<std::string>(), unit))
                    Fail(path, "expected a string of one character");
                n = Number::OfChar(unit);
            } else if (json.is_string() && IsFloating(*type) && NonFinite(json.get<std::string>(), n)) {
                // "NaN", "Infinity", "-Infinity", as ToJson shows them
            } else if (json.is_number_unsigned()) {
                n = Number::OfUnsigned(json.get<std::uint64_t>());
            } else if (json.is_number_integer()) {
                n = Number::OfSigned(json.get<std::int64_t>());
            } else if (json.is_number_float()) {
                double d = json.get<double>();
                bool integral = type->Primitive != PrimitiveKind::Float && type->Primitive != PrimitiveKind::Double;
                // 3.0 passes and 3.5 fails. ConvertNumber rounds floating input for integer
                // targets, so a fraction has to be caught before the number is stored.
                if (integral && std::trunc(d) != d) Fail(path, "expected a whole number for " + type->Name);
                n = Number::OfFloating(d);
            } else {
                Fail(path, "expected a number for " + type->Name);
            }
            if (!adapter.StoreNumber(value, n)) Fail(path, n.ToString() + " does not fit " + type->Name);
            return;
        }
        case TypeValue::String:
            if (!json.is_string()) Fail(path, "expected a string");
            *static_cast<std::string*>(value) = Utf8::Sanitize(json.get<std::string>());
            return;
        case TypeValue::Array:
        case TypeValue::List: {
            if (!json.is_array()) Fail(path, "expected an array");
            adapter.Clear(value, json.size());
            std::size_t index = 0;
            for (const auto& item : json) {
                // The adapter hands out the storage of the new element and the callback fills it
                // in place. The index goes into the path, so an error in the third element of
                // items is reported at items[2].
                adapter.Append(value, [&](void* e) {
                    FromJsonValue(*type->ElementType, item, e, options, path + "[" + std::to_string(index) + "]",
                                  depth + 1);
                });
                ++index;
            }
            return;
        }
        case TypeValue::Dictionary: {
            if (!json.is_object()) Fail(path, "expected an object");
            adapter.Clear(value, 0);
            for (auto it = json.begin(); it != json.end(); ++it) {
                std::string itemPath = path + "[\"" + it.key() + "\"]";
                bool added = adapter.Insert(value, [&](void* k, void* v) {
                    StoreParsedKey(*type->KeyType, it.key(), k, itemPath);
                    FromJsonValue(*type->ValueType, it.value(), v, options, itemPath, depth + 1);
                });
                // Different member names can mean the same key: "1" and "01" both parse to 1 when
                // the keys are integers. The second one is an error, not a silent overwrite.
                if (!added) Fail(itemPath, "repeated key");
            }
            return;
        }
        case TypeValue::Object: {
            if (!json.is_object()) Fail(path, "expected an object");
            // Reset comes before the members are read, so a field missing from the JSON ends up as
            // Reset leaves it.
            adapter.Reset(value);
            for (auto it = json.begin(); it != json.end(); ++it) {
                const FieldInfo* field = type->GetField(it.key());
                std::string fieldPath = path.empty() ? it.key() : path + "." + it.key();
                if (!field) {
                    if (options.RejectUnknownFields) Fail(fieldPath, type->Name + " has no such field");
                    continue;
                }
                FromJsonValue(*field->FieldType, it.value(), field->Get(value), options, fieldPath, depth + 1);
            }
            return;
        }
        case TypeValue::Null:
            return;
    }
}

}  // namespace

Json JsonConversion::NumberToJson(const Number& n, bool isFloat) {
    switch (n.From) {
        case Number::Source::Bool:
            return n.BoolValue;
        case Number::Source::Signed:
            return n.SignedValue;
        case Number::Source::Unsigned:
            return n.UnsignedValue;
        case Number::Source::Char:
            return static_cast<std::uint64_t>(n.CharValue);
        case Number::Source::Decimal:
            // A decimal can hold up to 29 digits and a double about 17, so long decimals come out
            // rounded.
            return n.DecimalValue.ToDouble();
        case Number::Source::Floating: {
            // JSON has no NaN or infinity (a JSON writer turns them into null,
            // which reads as the NULL value): they are shown by name instead.
            if (std::isnan(n.FloatingValue)) return "NaN";
            if (std::isinf(n.FloatingValue)) return n.FloatingValue > 0 ? "Infinity" : "-Infinity";
            if (!isFloat) return n.FloatingValue;
            // The float's shortest digits, so 0.1f shows as 0.1 and not 0.10000000149.
            char buffer[32];
            // to_chars on a float gives the shortest text that reads back as that float. Parsing
            // this text as a double gives the double nearest to 0.1, where widening the float
            // would keep its error.
            auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(n.FloatingValue));
            double d = 0;
            std::from_chars(buffer, r.ptr, d);
            return d;
        }
    }
    return nullptr;
}

Json JsonConversion::ToJson(const TypeInfo& type, const void* value) {
    return ToJsonValue(type, value);
}

void JsonConversion::FromJson(const TypeInfo& type, const Json& json, void* value, Options options) {
    // The empty path and depth 0 mark the root. The value is filled while the JSON is being read,
    // so an exception can leave it partly filled.
    FromJsonValue(type, json, value, options, "", 0);
}

}  // namespace MetaEngine::StorageData
