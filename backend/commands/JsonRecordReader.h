#pragma once

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/engine/core/Log.h"
#include "storage/binaryjson/JsonConversion.h"

namespace Game::Commands {

// The plain JSON object reader of backend records: members matched to fields
// by exact name, missing members keep their defaults, unknown ones are
// ignored. Text that is not such a record is logged (naming `what`) and
// gives none.
template <class T>
std::optional<T> ReadJsonRecord(const std::string& text, const std::string& what) {
    try {
        auto json = nlohmann::ordered_json::parse(text);
        MetaEngine::StorageData::JsonOptions options;
        options.RejectUnknownFields = false;
        return MetaEngine::StorageData::JsonConversion::FromJson<T>(json, options);
    } catch (const std::exception& e) {
        Engine::Log::Error(what + " cannot be read, its defaults are used: " + e.what());
        return std::nullopt;
    }
}

}  // namespace Game::Commands
