#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "storage/prefs/StoredValue.h"

namespace MetaEngine::StorageData {

// A key-value store of described values.
class IPlayerPrefs {
public:
    virtual ~IPlayerPrefs() = default;

    // The stored value, or `defaultValue` when there is none or it is not a T.
    template <class T>
    T Get(std::string_view key, T defaultValue) {
        return StoredValueOr<T>(GetStored(key, BinaryJSON::TypeDescriptor().GetType<T>()), std::move(defaultValue),
                                key);
    }

    // The value under `key` decoded as `type`; nothing when there is none.
    virtual std::optional<StoredValue> GetStored(std::string_view key, const TypeInfo& type) = 0;
    virtual bool Has(std::string_view key) = 0;
    virtual void Clear() = 0;
    virtual bool Delete(std::string_view key) = 0;
};

}  // namespace MetaEngine::StorageData
