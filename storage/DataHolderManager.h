#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/core/Event.h"
#include "storage/BaseData.h"

namespace MetaEngine::DataHolder {

// The in-memory holder of the game's shared records for this run: one record
// per record class, replaced whole when new data arrives. Main thread only.
class DataHolderManager {
public:
    // Raised with the new record after every SetData, listeners in
    // subscription order; they look at the record's class themselves.
    Engine::Event<std::shared_ptr<BaseData>> EventUpdateData;

    // Stores `data` under its own run-time class, replacing the record held for it.
    void SetData(std::shared_ptr<BaseData> data);

    // The record held for class T, or none (logged).
    template <class T>
    std::shared_ptr<T> GetData() const {
        auto it = _allData.find(std::type_index(typeid(T)));
        if (it == _allData.end()) {
            LogMissing(typeid(T));
            return nullptr;
        }
        return std::static_pointer_cast<T>(it->second);
    }

private:
    static void LogMissing(const std::type_info& type);

    std::unordered_map<std::type_index, std::shared_ptr<BaseData>> _allData;
};

}  // namespace MetaEngine::DataHolder
