#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "storage/prefs/FileAction.h"
#include "storage/prefs/IFileStore.h"
#include "storage/prefs/LinkedQueue.h"
#include "storage/prefs/StoredValue.h"

namespace MetaEngine::StorageData {

// One preference file: caches its value and runs the file operations one at
// a time from a queue. Safe to use from any thread.
//
// Locks: _cacheSync guards the cached value, _sync guards the queue and is
// held while one action runs, _runSync guards the running flag (and is the
// lock of the end-of-run signal). _sync may be held while taking _cacheSync,
// never the other way round; _runSync is never held with another lock.
class FilePrefs {
public:
    explicit FilePrefs(std::string path, std::shared_ptr<IFileStore> files = IFileStore::Disk());
    FilePrefs(const FilePrefs&) = delete;
    FilePrefs& operator=(const FilePrefs&) = delete;

    const std::string& Path() const { return _path; }

    // Whether a value is cached or the file exists.
    bool Exits();

    template <class T>
    T ReadObject(T defaultValue) {
        try {
            return StoredValueOr<T>(ReadStored(BinaryJSON::TypeDescriptor().GetType<T>()), std::move(defaultValue),
                                    _path);
        } catch (const std::exception& e) {
            LogReadFailure(e);
            return defaultValue;
        }
    }

    // Hands the value to `callBack`: at once when it is cached, otherwise
    // after a queued read (on the thread that runs the queue).
    template <class T>
    void ReadObjectAsync(T defaultValue, std::function<void(T)> callBack) {
        if (auto cached = CachedValue()) {
            if (callBack) callBack(StoredValueOr<T>(cached, std::move(defaultValue), _path));
            return;
        }
        auto action = std::make_shared<FileAction<T>>();
        action->DefaultValue = StoredValue::Of(std::move(defaultValue));
        action->CallBack = std::move(callBack);
        Enqueue(std::move(action));
        RunQueue();
    }

    // The new value is visible to every reader at once; the file follows.
    template <class T>
    void Write(T value) {
        WriteStored(StoredValue::Of(std::move(value)));
    }
    void WriteStored(StoredValue value);
    void Delete();

    // The value from the cache or, once, from the file; nothing when there is
    // no value or the file does not decode as `type`.
    std::optional<StoredValue> ReadStored(const TypeInfo& type);

    // The file's bytes; nothing when it does not exist or cannot be read.
    std::optional<std::vector<std::uint8_t>> Read();
    // The encoded value; nothing (logged) when it cannot be encoded.
    std::optional<std::vector<std::uint8_t>> Serialize(const StoredValue& value);

private:
    std::optional<StoredValue> CachedValue();
    void LogReadFailure(const std::exception& e) const;
    void Enqueue(std::shared_ptr<FileAction<>> action);
    void RunQueue();
    void RunQueueBackground();
    void WaitForIdle();
    bool IsDrainingOnThisThread() const;

    StoredValue ReadInternal(FileAction<>& action);
    void WriteInternal(FileAction<>& action);
    void DeleteInternal(FileAction<>& action);

    const std::string _path;
    const std::shared_ptr<IFileStore> _files;

    std::mutex _cacheSync;
    StoredValue _cache;
    bool _hasCache = false;
    std::uint64_t _cacheVersion = 0;  // changes with every change of the cache
    int _pendingDeletes = 0;          // deletes queued but not yet run: the cache is already empty

    std::mutex _sync;
    LinkedQueue<std::shared_ptr<FileAction<>>> _queue;

    std::mutex _runSync;
    bool _isRun = false;
    std::uint64_t _runsEnded = 0;
    std::condition_variable _resetEvent;  // raised each time a queue run ends
};

}  // namespace MetaEngine::StorageData
