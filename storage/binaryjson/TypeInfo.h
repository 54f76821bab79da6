#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "storage/binaryjson/FunctionRef.h"
#include "storage/binaryjson/Number.h"
#include "storage/binaryjson/TypeValue.h"

namespace MetaEngine::StorageData {

class TypeDescription;
class TypeInfo;

// What the codec needs to do with a value of one C++ type, behind void
// pointers. Each described type has one, made from a template.
class TypeAdapter {
public:
    virtual ~TypeAdapter() = default;

    // A new value with its constructed contents, on the heap.
    virtual std::shared_ptr<void> Create() const = 0;
    // Gives the value back its constructed contents.
    virtual void Reset(void* value) const = 0;

    // Nullable holders (std::optional, std::shared_ptr).
    virtual bool IsNull(const void*) const { return false; }
    virtual const void* Deref(const void* value) const { return value; }
    // Makes the holder hold a new constructed value and returns it.
    virtual void* Emplace(void* value) const { return value; }
    virtual void SetNull(void*) const {}

    // Numbers and enumerations.
    virtual Number LoadNumber(const void*) const { return {}; }
    virtual bool StoreNumber(void*, const Number&) const { return false; }

    // Lists and dictionaries.
    virtual std::size_t Count(const void*) const { return 0; }
    virtual void Clear(void*, std::size_t /*expected*/) const {}
    virtual void ForEachElement(const void*, FunctionRef<void(const void*)>) const {}
    // Appends one element, filled by `fill` before it is added.
    virtual void Append(void*, FunctionRef<void(void*)>) const {}
    virtual void ForEachEntry(const void*, FunctionRef<void(const void* key, const void* value)>) const {}
    // Adds one entry filled by `fill`; false when the key is already there.
    virtual bool Insert(void*, FunctionRef<void(void* key, void* value)>) const { return false; }
};

// One stored field of a record type: its name and declared type.
struct FieldInfo {
    std::string Name;
    const TypeInfo* FieldType = nullptr;
    std::function<void*(void*)> Access;  // the field inside an object of the owning type

    void* Get(void* object) const { return Access(object); }
    const void* Get(const void* object) const { return Access(const_cast<void*>(object)); }
};

// The description of one type, built once per type by its TypeDescription.
class TypeInfo {
public:
    TypeInfo() = default;
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;
    ~TypeInfo();

    TypeDescription* TypeDescriptions = nullptr;
    std::optional<std::type_index> Type;  // none for the null description
    std::string Name;
    MetaEngine::StorageData::TypeValue TypeValue = MetaEngine::StorageData::TypeValue::Null;

    // A nullable holder (std::optional<U>, std::shared_ptr<U>) is described by
    // the kind of U and points at U's description; null is written as NULL.
    bool Nullable = false;
    const TypeInfo* NullableInner = nullptr;

    // Primitive: its kind. Enum: the kind of its underlying integer type.
    PrimitiveKind Primitive = PrimitiveKind::Int32;
    const TypeInfo* EnumUnderlyingType = nullptr;
    // List: the element type. Dictionary: key and value types.
    const TypeInfo* ElementType = nullptr;
    const TypeInfo* KeyType = nullptr;
    const TypeInfo* ValueType = nullptr;
    // Object: the stored fields in declaration order.
    std::vector<FieldInfo> Fields;

    const FieldInfo* GetField(std::string_view name) const;
    const TypeAdapter& Adapter() const { return *_adapter; }

    // The field layout of the first object of this type that was decoded:
    // one entry per stored field, none where the type has no such field.
    const std::vector<const FieldInfo*>* ParsedFields() const { return _parsedFields.load(std::memory_order_acquire); }
    // Keeps `layout` unless another decode has already remembered one.
    void RememberLayout(std::vector<const FieldInfo*> layout) const;

    // Used while the description is built.
    void SetAdapter(std::unique_ptr<TypeAdapter> adapter) { _adapter = std::move(adapter); }
    void AddField(FieldInfo field);

private:
    std::unique_ptr<TypeAdapter> _adapter;
    std::map<std::string, std::size_t, std::less<>> _fields;
    mutable std::atomic<const std::vector<const FieldInfo*>*> _parsedFields{nullptr};
};

}  // namespace MetaEngine::StorageData
