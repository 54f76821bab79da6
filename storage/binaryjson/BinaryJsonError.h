#pragma once

#include <stdexcept>
#include <string>

namespace MetaEngine::StorageData {

// Every encoding or decoding failure. The codec only reports; callers decide
// whether to log and fall back.
class BinaryJsonError : public std::runtime_error {
public:
    explicit BinaryJsonError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace MetaEngine::StorageData
