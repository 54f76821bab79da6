#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace MetaEngine {

// Something that adds its part to the drive mode's `state` line, under its
// own keys (for example "ads" or "lobby").
class IStateReporter {
public:
    virtual ~IStateReporter() = default;
    virtual void ReportState(nlohmann::json& state) const = 0;
};

// The reporters of the running game scene. A service adds itself when it
// starts and removes itself when it is disposed; a screen's controller while
// the screen shows. Bound in the container as its own type. Main thread only.
class StateReporters {
public:
    void Add(const IStateReporter* reporter) {
        if (std::find(_reporters.begin(), _reporters.end(), reporter) == _reporters.end()) {
            _reporters.push_back(reporter);
        }
    }
    void Remove(const IStateReporter* reporter) {
        _reporters.erase(std::remove(_reporters.begin(), _reporters.end(), reporter), _reporters.end());
    }
    // Every reporter in the order they were added.
    void Report(nlohmann::json& state) const {
        for (const IStateReporter* reporter : _reporters) reporter->ReportState(state);
    }
    std::size_t Count() const { return _reporters.size(); }

private:
    std::vector<const IStateReporter*> _reporters;
};

}  // namespace MetaEngine
