/*
 * Makes the fields of a type findable by name, and keeps at most one remembered layout, which is
 * published by an atomic exchange and freed with the description.
 */
#include "storage/binaryjson/TypeInfo.h"

#include <stdexcept>

namespace MetaEngine::StorageData {

TypeInfo::~TypeInfo() {
    delete _parsedFields.load();
}

const FieldInfo* TypeInfo::GetField(std::string_view name) const {
    auto it = _fields.find(name);
    return it == _fields.end() ? nullptr : &Fields[it->second];
}

void TypeInfo::RememberLayout(std::vector<const FieldInfo*> layout) const {
    auto* fresh = new std::vector<const FieldInfo*>(std::move(layout));
    const std::vector<const FieldInfo*>* expected = nullptr;
    if (!_parsedFields.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) delete fresh;
}

void TypeInfo::AddField(FieldInfo field) {
    if (_fields.count(field.Name))
        throw std::logic_error("field " + field.Name + " of " + Name + " is described twice");
    // The size before the push is the index the new field will get. Indexes, unlike pointers, stay
    // right when the vector reallocates.
    _fields.emplace(field.Name, Fields.size());
    Fields.push_back(std::move(field));
}

}  // namespace MetaEngine::StorageData
