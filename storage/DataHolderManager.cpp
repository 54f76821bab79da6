/*
 * Files each record under its run-time class before announcing it, so a listener that calls
 * GetData already finds the new record.
 */
#include "storage/DataHolderManager.h"

#include "platform/engine/core/Log.h"
#include "storage/binaryjson/TypeDescription.h"

namespace MetaEngine::DataHolder {

void DataHolderManager::SetData(std::shared_ptr<BaseData> data) {
    if (!data) {
        Engine::Log::Error("[DataHolderManager] SetData needs a record");
        return;
    }
    // Applied to a reference to a polymorphic base, typeid gives the derived class; applied to the
    // pointer it would not.
    const BaseData& record = *data;
    _allData[std::type_index(typeid(record))] = data;
    if (EventUpdateData.SubscriberCount() > 0) EventUpdateData.Invoke(data);
}

void DataHolderManager::LogMissing(const std::type_info& type) {
    Engine::Log::Error("<color=red> Data " + StorageData::DemangledName(type) + " not exist </color>");
}

}  // namespace MetaEngine::DataHolder
