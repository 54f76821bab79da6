#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "storage/binaryjson/BinaryJSON.h"

namespace MetaEngine::StorageData {

// A value of any described type, as a preference keeps it: the declared type
// and the value on the heap (shared, so a stored record is handed back as the
// very same object). No type and no value stands for a bare null.
struct StoredValue {
    const TypeInfo* Type = nullptr;
    std::shared_ptr<void> Value;

    template <class T>
    static StoredValue Of(T value) {
        StoredValue stored;
        stored.Type = &BinaryJSON::TypeDescriptor().GetType<T>();
        if constexpr (!std::is_same_v<T, std::nullptr_t>) stored.Value = std::make_shared<T>(std::move(value));
        return stored;
    }

    bool IsNull() const { return !Value || (Type && Type->Nullable && Type->Adapter().IsNull(Value.get())); }
};

enum class StoredCast { Value, Null, Mismatch };

// The stored value as a T: the T itself, or a null for a T that can hold null.
// A null for any other T, or a value of another type, gives nothing.
template <class T>
StoredCast CastStored(const StoredValue& stored, T& out) {
    const TypeInfo& wanted = BinaryJSON::TypeDescriptor().GetType<T>();
    if (stored.Type == &wanted && stored.Value) {
        out = *static_cast<const T*>(stored.Value.get());
        return StoredCast::Value;
    }
    if (stored.IsNull()) {
        if (!wanted.Nullable) return StoredCast::Null;
        out = T{};
        return StoredCast::Value;
    }
    return StoredCast::Mismatch;
}

// Logs that `where` holds a value of another type than the one asked for.
void LogTypeMismatch(std::string_view where, const StoredValue& found, const TypeInfo& wanted);

// `found` as a T, or `defaultValue`; a value of another type is logged.
template <class T>
T StoredValueOr(const std::optional<StoredValue>& found, T defaultValue, std::string_view where) {
    if (!found) return defaultValue;
    T out{};
    switch (CastStored(*found, out)) {
        case StoredCast::Value:
            return out;
        case StoredCast::Null:
            return defaultValue;
        case StoredCast::Mismatch:
            break;
    }
    LogTypeMismatch(where, *found, BinaryJSON::TypeDescriptor().GetType<T>());
    return defaultValue;
}

}  // namespace MetaEngine::StorageData
