#include "storage/prefs/FilePrefs.h"

#include <algorithm>

#include "platform/engine/core/Log.h"
#include "storage/binaryjson/BinaryValue.h"

namespace MetaEngine::StorageData {

namespace {

// The files whose queue this thread is running right now; a callback that
// reads one of them must not wait for its own run to end.
thread_local std::vector<const FilePrefs*> tDraining;

}  // namespace

FilePrefs::FilePrefs(std::string path, std::shared_ptr<IFileStore> files)
    : _path(std::move(path)), _files(std::move(files)) {}

bool FilePrefs::Exits() {
    {
        std::lock_guard lock(_cacheSync);
        if (_hasCache) return true;
        if (_pendingDeletes > 0) return false;
    }
    std::string error;
    bool exists = _files->Exists(_path, error);
    if (!error.empty()) Engine::Log::Error("[FilePrefs] " + error);
    return exists;
}

void FilePrefs::LogReadFailure(const std::exception& e) const {
    Engine::Log::Error("[FilePrefs] cannot read " + _path + ": " + e.what());
}

std::optional<StoredValue> FilePrefs::CachedValue() {
    std::lock_guard lock(_cacheSync);
    if (_hasCache) return _cache;
    return std::nullopt;
}

std::optional<StoredValue> FilePrefs::ReadStored(const TypeInfo& type) {
    std::uint64_t version = 0;
    auto look = [&]() -> std::optional<std::optional<StoredValue>> {
        std::lock_guard lock(_cacheSync);
        if (_hasCache) return std::optional<StoredValue>(_cache);
        if (_pendingDeletes > 0) return std::optional<StoredValue>();  // deleted: nothing to read
        version = _cacheVersion;
        return std::nullopt;
    };
    if (auto answer = look()) return *answer;

    bool pending = false;
    {
        std::lock_guard lock(_sync);
        pending = _queue.Count() != 0;
    }
    if (pending && !IsDrainingOnThisThread()) WaitForIdle();
    if (auto answer = look()) return *answer;  // a run that ended meanwhile filled the cache

    auto bytes = Read();
    if (!bytes) return std::nullopt;
    auto decoded = FileAction<>::Deserialize(type, *bytes);
    if (!decoded) return std::nullopt;

    std::lock_guard lock(_cacheSync);
    if (_hasCache) return _cache;  // written meanwhile: the newer value wins
    if (_cacheVersion != version || _pendingDeletes > 0) return std::nullopt;  // deleted meanwhile
    _cache = *decoded;
    _hasCache = true;
    ++_cacheVersion;
    return decoded;
}

void FilePrefs::WriteStored(StoredValue value) {
    {
        std::lock_guard lock(_cacheSync);
        _cache = value;
        _hasCache = true;
        ++_cacheVersion;
    }
    {
        std::lock_guard lock(_sync);
        // A write still waiting is overtaken: the new one stores the newest value anyway.
        if (_queue.Count() != 0 && _queue.Peek()->Status == FileStatus::Write) _queue.Dequeue();
        auto action = std::make_shared<FileAction<>>(FileStatus::Write);
        action->Data = std::move(value);
        _queue.Enqueue(std::move(action));
    }
    RunQueue();
}

void FilePrefs::Delete() {
    {
        // The cache is emptied together with queueing, so that no run can
        // slip between them and no newer write is undone by this delete.
        std::lock_guard lock(_sync);
        {
            std::lock_guard cacheLock(_cacheSync);
            _cache = {};
            _hasCache = false;
            ++_cacheVersion;
            ++_pendingDeletes;
        }
        _queue.Enqueue(std::make_shared<FileAction<>>(FileStatus::Delete));
    }
    RunQueue();
}

void FilePrefs::Enqueue(std::shared_ptr<FileAction<>> action) {
    std::lock_guard lock(_sync);
    _queue.Enqueue(std::move(action));
}

void FilePrefs::RunQueue() {
    for (;;) {
        {
            std::lock_guard lock(_runSync);
            if (_isRun) return;  // the running thread also runs what was just queued
            _isRun = true;
        }
        tDraining.push_back(this);
        RunQueueBackground();
        tDraining.pop_back();
        {
            std::lock_guard lock(_runSync);
            _isRun = false;
            ++_runsEnded;
        }
        _resetEvent.notify_all();
        // An action queued after the last look but before the flag was
        // cleared found the flag set and left it to us: run it too.
        std::lock_guard lock(_sync);
        if (_queue.Count() == 0) return;
    }
}

void FilePrefs::RunQueueBackground() {
    for (;;) {
        std::shared_ptr<FileAction<>> read;
        StoredValue result;
        {
            std::lock_guard lock(_sync);
            if (_queue.Count() == 0) return;
            auto action = _queue.Dequeue();
            try {
                switch (action->Status) {
                    case FileStatus::Read:
                        read = action;
                        result = action->DefaultValue;
                        result = ReadInternal(*action);
                        break;
                    case FileStatus::Write:
                        WriteInternal(*action);
                        break;
                    case FileStatus::Delete:
                        DeleteInternal(*action);
                        break;
                }
            } catch (const std::exception& e) {
                Engine::Log::Error("[FilePrefs] " + _path + ": " + e.what());
            }
        }
        // Outside the lock, so that the callback may use this file again.
        if (read) {
            try {
                read->InvokeCallback(result);
            } catch (const std::exception& e) {
                Engine::Log::Error("[FilePrefs] a read callback of " + _path + " failed: " + e.what());
            }
        }
    }
}

void FilePrefs::WaitForIdle() {
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(_runSync);
            seen = _runsEnded;
        }
        {
            // Holding _sync also means no action is running.
            std::lock_guard lock(_sync);
            if (_queue.Count() == 0) return;
        }
        // Whoever runs the pending actions ends a run after `seen` was taken,
        // so this wait cannot miss it.
        std::unique_lock lock(_runSync);
        _resetEvent.wait(lock, [&] { return _runsEnded != seen; });
    }
}

bool FilePrefs::IsDrainingOnThisThread() const {
    return std::find(tDraining.begin(), tDraining.end(), this) != tDraining.end();
}

StoredValue FilePrefs::ReadInternal(FileAction<>& action) {
    std::uint64_t version = 0;
    {
        std::lock_guard lock(_cacheSync);
        if (_hasCache) return _cache;
        if (_pendingDeletes > 0) return action.DefaultValue;  // a later delete already emptied it
        version = _cacheVersion;
    }
    auto bytes = Read();
    if (!bytes) return action.DefaultValue;
    auto decoded = action.TryToDeserialize(*bytes);
    if (!decoded) return action.DefaultValue;

    std::lock_guard lock(_cacheSync);
    if (_hasCache) return _cache;
    if (_cacheVersion != version || _pendingDeletes > 0) return action.DefaultValue;
    _cache = *decoded;
    _hasCache = true;
    ++_cacheVersion;
    return *decoded;
}

void FilePrefs::WriteInternal(FileAction<>&) {
    StoredValue value;
    {
        std::lock_guard lock(_cacheSync);
        // A delete that came after this write has emptied the cache: nothing to store.
        if (!_hasCache) return;
        value = _cache;
    }
    auto bytes = Serialize(value);
    if (!bytes) return;
    std::string error;
    if (!_files->Replace(_path, *bytes, error)) Engine::Log::Error("[FilePrefs] " + error);
}

void FilePrefs::DeleteInternal(FileAction<>&) {
    std::string error;
    if (!_files->Remove(_path, error)) Engine::Log::Error("[FilePrefs] " + error);
    std::lock_guard lock(_cacheSync);
    --_pendingDeletes;
}

std::optional<std::vector<std::uint8_t>> FilePrefs::Read() {
    std::string error;
    auto bytes = _files->ReadAll(_path, error);
    if (!error.empty()) Engine::Log::Error("[FilePrefs] " + error);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> FilePrefs::Serialize(const StoredValue& value) {
    try {
        if (!value.Type) return std::vector<std::uint8_t>{BinaryValue::NULL_VALUE};
        return BinaryJSON::Write(*value.Type, value.Value.get());
    } catch (const std::exception& e) {
        Engine::Log::Error("[FilePrefs] cannot encode the value of " + _path + ": " + e.what());
        return std::nullopt;
    }
}

}  // namespace MetaEngine::StorageData
