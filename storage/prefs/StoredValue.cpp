/*
 * Writes the log line for a preference that holds another type than the one asked for.
 */
#include "storage/prefs/StoredValue.h"

#include "platform/engine/core/Log.h"

namespace MetaEngine::StorageData {

void LogTypeMismatch(std::string_view where, const StoredValue& found, const TypeInfo& wanted) {
    std::string message = "[FilePrefs] ";
    // Type may be null, so it is tested before its name is read.
    message.append(where).append(" holds ").append(found.Type ? found.Type->Name : std::string("null"));
    message.append(", not ").append(wanted.Name);
    Engine::Log::Error(message);
}

}  // namespace MetaEngine::StorageData
