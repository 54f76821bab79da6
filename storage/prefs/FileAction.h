#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "storage/prefs/FileStatus.h"
#include "storage/prefs/StoredValue.h"

namespace MetaEngine::StorageData {

template <class T = void>
class FileAction;

// One queued operation on a preference file. FileAction<> is the base;
// FileAction<T> is a read that hands its result to a callback.
template <>
class FileAction<void> {
public:
    explicit FileAction(FileStatus status) : Status(status) {}
    virtual ~FileAction() = default;

    FileStatus Status;
    StoredValue Data;          // the value given to a write
    StoredValue DefaultValue;  // the value a read falls back to

    virtual void InvokeCallback(const StoredValue&) {}
    virtual std::optional<StoredValue> TryToDeserialize(std::span<const std::uint8_t>) { return std::nullopt; }

    // Decodes `bytes` as a value of `type`; nothing on any failure (not
    // logged). A stored null is no value either: the reader's default stands.
    static std::optional<StoredValue> Deserialize(const TypeInfo& type, std::span<const std::uint8_t> bytes) {
        try {
            StoredValue stored;
            stored.Type = &type;
            stored.Value = type.Adapter().Create();
            if (!BinaryJSON::Read(type, bytes, stored.Value.get())) return std::nullopt;
            return stored;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    template <class U>
    static std::optional<U> Deserialize(const std::optional<std::vector<std::uint8_t>>& bytes) {
        if (!bytes) return std::nullopt;
        try {
            auto stored = Deserialize(BinaryJSON::TypeDescriptor().GetType<U>(), *bytes);
            if (!stored) return std::nullopt;
            return *static_cast<const U*>(stored->Value.get());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

template <class T>
class FileAction : public FileAction<void> {
public:
    FileAction() : FileAction<void>(FileStatus::Read) {}

    std::function<void(T)> CallBack;

    void InvokeCallback(const StoredValue& value) override {
        if (!CallBack) return;
        T fallback{};
        CastStored(DefaultValue, fallback);
        CallBack(StoredValueOr<T>(value, std::move(fallback), "a queued read"));
    }
    std::optional<StoredValue> TryToDeserialize(std::span<const std::uint8_t> data) override {
        return Deserialize(BinaryJSON::TypeDescriptor().GetType<T>(), data);
    }
};

}  // namespace MetaEngine::StorageData
