/*
 * Tells a queue run whether to read, write or delete.
 */
#pragma once

namespace MetaEngine::StorageData {

enum class FileStatus {
    Read = 0,
    Write = 1,
    Delete = 2,
};

}  // namespace MetaEngine::StorageData
