#pragma once

namespace MetaEngine::DataHolder {

// The base of every record the data holder keeps: one record per class.
class BaseData {
public:
    BaseData() = default;
    BaseData(const BaseData&) = default;
    BaseData& operator=(const BaseData&) = default;
    virtual ~BaseData() = default;
};

}  // namespace MetaEngine::DataHolder
