/*
 * Turns a key into one file in the directory in use and passes reads, writes and deletes to that
 * file's FilePrefs object. GetStored, SetStored, Has, Delete and the header's SetAsync all go
 * through GetFile, which checks the key, builds the path and caches the object by full path. The
 * chosen sub-path is static and read by each constructor, while an existing instance moves only
 * through its own ChangeSubPath. _sync covers the cache and the directory, and is released before
 * a file object is used.
 */
#include "storage/prefs/PlayerPrefsFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/engine/core/Log.h"

namespace MetaEngine::StorageData {

namespace {

// Trailing slashes, then trailing backslashes, removed; the root stays the root.
std::string TrimDirectory(const std::string& directory) {
    std::string trimmed = directory;
    // When nothing but slashes is found, find_last_not_of gives npos, and npos + 1 wraps to 0,
    // which empties the string. "save//" has its last other character at 3 and is cut to 4.
    trimmed.resize(trimmed.find_last_not_of('/') + 1);
    trimmed.resize(trimmed.find_last_not_of('\\') + 1);
    if (trimmed.empty() && !directory.empty() && directory.front() == '/') trimmed.push_back('/');
    return trimmed;
}

std::string Join(const std::string& directory, std::string_view name) {
    // Without this case an empty directory would turn a relative name into one at the root.
    if (directory.empty()) return std::string(name);
    if (directory.back() == '/') return directory + std::string(name);
    return directory + "/" + std::string(name);
}

// A sub-path stays inside the base directory: relative, without "..".
bool IsSafeSubPath(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return false;
    // Whole components are compared, so "a/../b" is refused while "a..b" passes. An empty path has
    // no components and passes too.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

void CreateDirectory(const std::string& directory) {
    if (directory.empty()) return;
    // With an error code the call reports a failure instead of throwing; a directory that already
    // exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) Engine::Log::Error("[PlayerPrefsFile] cannot create " + directory + ": " + ec.message());
}

}  // namespace

std::mutex& PlayerPrefsFile::SubPathSync() {
    static std::mutex sync;
    return sync;
}

std::string& PlayerPrefsFile::SubPath() {
    static std::string subPath;
    return subPath;
}

PlayerPrefsFile::PlayerPrefsFile(std::string storageDirectory, std::shared_ptr<IFileStore> files)
    : _originalStorageDirectory(TrimDirectory(storageDirectory)), _files(std::move(files)) {
    // Copied in its own scope because ChangeSubPath locks SubPathSync again, and std::mutex must
    // not be locked twice by one thread.
    std::string subPath;
    {
        std::lock_guard lock(SubPathSync());
        subPath = SubPath();
    }
    ChangeSubPath(subPath);
}

void PlayerPrefsFile::ChangeSubPath(const std::string& path) {
    if (!IsSafeSubPath(path)) {
        Engine::Log::Error("[PlayerPrefsFile] the sub-path \"" + path + "\" leaves the storage directory");
        return;
    }
    {
        // The two locks are taken one after the other, never nested, so they need no common order.
        std::lock_guard lock(SubPathSync());
        SubPath() = path;
    }
    std::string directory = path.empty() ? _originalStorageDirectory : Join(_originalStorageDirectory, path);
    {
        std::lock_guard lock(_sync);
        _storageDirectory = directory;
    }
    CreateDirectory(directory);
}

std::string PlayerPrefsFile::StorageDirectory() {
    std::lock_guard lock(_sync);
    return _storageDirectory;
}

bool PlayerPrefsFile::IsValidKey(std::string_view key) {
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    // Separators are refused because they would point the path at another directory.
    return key.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// The caller holds _sync, since _storageDirectory is read here. Key "settings" gives
// "prefs_settings.bytes".
std::string PlayerPrefsFile::BuildPath(std::string_view key) const {
    // One reusable buffer per thread for the file names.
    thread_local std::string buffer;
    buffer.clear();
    buffer.append(kFilePrefix).append(key).append(kFileExtension);
    return Join(_storageDirectory, buffer);
}

std::string PlayerPrefsFile::GetFilePath(std::string_view key) {
    std::lock_guard lock(_sync);
    return BuildPath(key);
}

std::shared_ptr<FilePrefs> PlayerPrefsFile::GetFile(std::string_view key) {
    if (!IsValidKey(key)) {
        Engine::Log::Error("[PlayerPrefsFile] the key \"" + std::string(key) + "\" cannot name a file");
        return nullptr;
    }
    std::lock_guard lock(_sync);
    std::string path = BuildPath(key);
    // The first lookup inserts a null pointer, filled on the next line. As the full path is the
    // cache key, the same preference key gets another object after a change of directory.
    auto& file = _fileCache[path];
    if (!file) file = std::make_shared<FilePrefs>(path, _files);
    return file;
}

std::optional<StoredValue> PlayerPrefsFile::GetStored(std::string_view key, const TypeInfo& type) {
    auto file = GetFile(key);
    if (!file) return std::nullopt;
    // A read that throws counts as no value, so Get falls back to its default.
    try {
        return file->ReadStored(type);
    } catch (const std::exception& e) {
        Engine::Log::Error("[FilePrefs] cannot read " + file->Path() + ": " + e.what());
        return std::nullopt;
    }
}

void PlayerPrefsFile::SetStored(std::string_view key, StoredValue value) {
    if (auto file = GetFile(key)) file->WriteStored(std::move(value));
}

bool PlayerPrefsFile::Has(std::string_view key) {
    auto file = GetFile(key);
    return file && file->Exits();
}

bool PlayerPrefsFile::Delete(std::string_view key) {
    auto file = GetFile(key);
    if (!file || !file->Exits()) return false;
    file->Delete();
    return true;
}

void PlayerPrefsFile::Clear() {
    std::string directory = StorageDirectory();
    std::vector<std::string> keys;

    // Files of this directory that follow the preference pattern; other files are left alone.
    std::error_code ec;
    if (std::filesystem::is_directory(directory, ec)) {
        std::filesystem::directory_iterator it(directory, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            // Prefix and extension take 6 characters each, so a name of 12 or fewer has no key
            // between them.
            if (name.size() <= kFilePrefix.size() + kFileExtension.size()) continue;
            if (!name.starts_with(kFilePrefix) || !name.ends_with(kFileExtension)) continue;
            // A separate error code, so that one unreadable entry does not end the listing.
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) continue;
            // "prefs_settings.bytes" has 20 characters; 20 - 6 - 6 leaves the 8 of "settings".
            keys.push_back(name.substr(kFilePrefix.size(), name.size() - kFilePrefix.size() - kFileExtension.size()));
        }
    }
    if (ec) Engine::Log::Error("[PlayerPrefsFile] cannot list " + directory + ": " + ec.message());

    // Values written in this run whose file is missing (a failed or pending write) go too.
    {
        std::lock_guard lock(_sync);
        std::string prefix = Join(directory, kFilePrefix);
        for (const auto& [path, file] : _fileCache) {
            if (!path.starts_with(prefix) || !path.ends_with(kFileExtension)) continue;
            std::string key = path.substr(prefix.size(), path.size() - prefix.size() - kFileExtension.size());
            // A slash marks a file further down: with prefix "/data/prefs_", the path
            // "/data/prefs_x/prefs_a.bytes" would give "x/prefs_a".
            if (key.find('/') == std::string::npos) keys.push_back(std::move(key));
        }
    }
    // A key found both on disk and in the cache is listed twice, and unique drops only neighbours,
    // hence the sort.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Runs after the lock is released, because Delete takes _sync again through GetFile.
    for (const auto& key : keys) Delete(key);
}

}  // namespace MetaEngine::StorageData
