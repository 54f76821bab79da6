/*
 * Builds paths under the data folder, replaces and reads whole record files, and loads pictures
 * through a cache on disk. Every write ends in WriteAtomic, which reports its stages to the
 * installed hook. The asynchronous calls move their data into a worker task and post the result to
 * the main thread; when the work fails they log it and drop the callback. Picture loads by id
 * choose between the cached file and the content store, then share FetchPicture. The hook is the
 * one piece of changeable state kept here, and its mutex is needed because workers read it.
 */
#include "core/patterns/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>

#include "platform/engine/core/Log.h"
#include "platform/net/ContentStore.h"
#include "platform/net/WebRequest.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "storage/DataFolder.h"

namespace PixelArtCore {
namespace fs = std::filesystem;
namespace {

struct FileUtilState {
    std::mutex mutex;
    FileUtil::WriteHook writeHook;
};

FileUtilState& State() {
    static FileUtilState state;
    return state;
}

// Drops a trailing separator so that "a/b/" and "a/b" read the same.
std::string Normalized(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // "a/b/" has an empty file name, so its parent "a/b" is taken. The root "/" has no relative
    // part and is left as it is.
    if (normal.has_relative_path() && !normal.has_filename()) normal = normal.parent_path();
    return normal.string();
}

bool CallHook(FileUtil::WriteStage stage, const std::string& target) {
    // The hook is copied under the lock and called after it is released, so a hook may itself call
    // SetWriteHook without a deadlock. With no hook set, the write goes on.
    FileUtil::WriteHook hook;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        hook = state.writeHook;
    }
    return !hook || hook(stage, target);
}

std::string Reason(int error) {
    return std::strerror(error);
}

// Pattern records and pictures are plain files others may read.
bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
    MetaEngine::StorageData::AtomicFile::ReplaceOptions options;
    options.mode = 0644;
    options.stageHook = [&path](FileUtil::WriteStage stage) { return CallHook(stage, path); };
    std::string error;
    if (MetaEngine::StorageData::AtomicFile::Replace(path, bytes, error, options)) return true;
    Engine::Log::Error("Cannot write " + path + ": " + error);
    return false;
}

bool CreateFolder(const fs::path& folder) {
    // A bare file name has an empty parent path: there is nothing to create, which counts as
    // success.
    if (folder.empty()) return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The error code decides, not the return value: create_directories also returns false when the
    // folder already exists.
    if (ec) {
        Engine::Log::Error("Cannot create the folder " + folder.string() + ": " + ec.message());
        return false;
    }
    return true;
}

// Reads the whole file into out, replacing its contents. On failure error holds the errno value;
// out is untouched if the open failed but may hold a partial file if a later read did.
bool ReadBytes(const std::string& path, std::string& out, int& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    out.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR) continue;
            // Saved before the close below, which could overwrite errno.
            error = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

// A content id becomes a folder and a file name; anything that could step out of them is refused.
bool IsSafeContentId(const std::string& id) {
    if (id.empty() || id == "." || id == "..") return false;
    // The unsigned type matters: as signed chars, the bytes of UTF-8 letters would be negative and
    // fail the test against 0x20.
    for (unsigned char c : id)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

// Downloads or reads the picture on a web worker, decodes it there and stores the bytes if asked,
// so that only making the texture is left for the main thread. The callback runs once on success
// and not at all if both the address and its fallback fail.
void FetchPicture(std::string url, std::string filePath, bool useCache, std::string fallbackUrl,
                  PictureCallback callback) {
    Platform::WebRequest::Initialize();
    Platform::WebRequest::Workers().Run([url = std::move(url), filePath = std::move(filePath), useCache,
                                         fallbackUrl = std::move(fallbackUrl),
                                         callback = std::move(callback)]() mutable {
        auto response = Platform::WebRequest::Get(url);
        std::optional<Engine::Image> image;
        if (response.Succeeded()) {
            std::string error;
            image = Engine::ImageCodec::Decode(response.Bytes, &error);
            if (!image) {
                // A decoding failure is written into the response so that it is logged and falls
                // back just as a failed request does.
                response.Result = Platform::WebRequestResult::DataProcessingError;
                response.Error = error;
            }
        }
        if (!image) {
            Engine::Log::Error(response.FailureLine());
            if (!fallbackUrl.empty()) {
                // A cached copy that cannot be read is dropped and fetched again.
                std::error_code ec;
                fs::remove(filePath, ec);
                // The second attempt has no fallback of its own, so there is at most one retry,
                // and useCache is false so that the fresh bytes replace the removed file.
                FetchPicture(std::move(fallbackUrl), std::move(filePath), false, {}, std::move(callback));
            }
            return;
        }
        if (!filePath.empty()) {
            CreateFolder(fs::path(filePath).parent_path());
            // With useCache set nothing is written: for a cached load the bytes have just come
            // from this very file.
            if (!useCache) {
                // A picture that cannot be cached is still shown; the next load downloads it again.
                WriteAtomic(filePath, response.Bytes);
            }
        }
        // Textures are made on the main thread only.
        auto pixels = std::make_shared<Engine::Image>(std::move(*image));
        // The task shares the pixels by pointer, so copying it does not copy the picture. Running
        // it moves the pixels out, so it must run only once.
        Engine::MainThreadDispatcher::Post([callback = std::move(callback), pixels] {
            if (callback) callback(Picture::FromImage(std::move(*pixels)));
        });
    });
}

void LoadCachedPicture(const std::string& folder, const std::string& contentId, ImageTypes type,
                       const std::string& baseUrl, PictureCallback callback) {
    if (!IsSafeContentId(contentId)) {
        Engine::Log::Error("Refused the picture id \"" + contentId + "\": it is not a plain name");
        return;
    }
    std::string fileName = contentId + "." + std::string(ImageTypeName(type));
    // Each id has its own folder: "Patterns", id "7" and jpg give Patterns/7/7.jpg in the data
    // folder, while the remote name is just 7.jpg after the base address.
    std::string cachePath = FileUtil::GetFullPath(folder + "/" + contentId, fileName, "");
    std::string remoteUrl = baseUrl + Platform::WebRequest::EscapeComponent(fileName);
    if (FileUtil::FileExists(cachePath)) {
        // The cached file is read through the same request path, with the remote address as
        // fallback in case it no longer decodes.
        FetchPicture(Platform::WebRequest::FileUrl(cachePath), cachePath, true, remoteUrl, std::move(callback));
    } else {
        FetchPicture(remoteUrl, cachePath, false, {}, std::move(callback));
    }
}

}  // namespace

std::string FileUtil::PersistentDataPath() {
    return MetaEngine::StorageData::DataFolder::Resolve();
}

void FileUtil::SetPersistentDataPath(std::string path) {
    MetaEngine::StorageData::DataFolder::Set(path);
}

std::string FileUtil::GetDirectoryPath(std::string_view directory) {
    // Joining with an absolute directory discards the left side, which is how absolute paths pass
    // through unchanged.
    return Normalized(fs::path(PersistentDataPath()) / fs::path(directory));
}

std::string FileUtil::GetFullPath(std::string_view directory, std::string_view fileName, std::string_view format) {
    // The format is appended rather than swapped for an extension, so a dot in the name survives:
    // "a.b" with ".json" becomes "a.b.json".
    std::string name(fileName);
    name += format;
    return Normalized(fs::path(GetDirectoryPath(directory)) / name);
}

void FileUtil::RemoveFile(std::string_view directory, std::string_view fileName, std::string_view format) {
    std::error_code ec;
    if (!fs::is_directory(GetDirectoryPath(directory), ec)) return;
    std::string path = GetFullPath(directory, fileName, format);
    if (!fs::exists(path, ec)) return;
    // If the file vanished after the check above, remove returns false with no error, and that is
    // not logged.
    if (!fs::remove(path, ec) && ec) Engine::Log::Error("Cannot remove " + path + ": " + ec.message());
}

void FileUtil::LoadImageAsync(std::int32_t contentId, ImageTypes type, PictureCallback callback) {
    LoadImageAsync(std::to_string(contentId), type, std::move(callback));
}

void FileUtil::LoadImageAsync(const std::string& contentId, ImageTypes type, PictureCallback callback) {
    LoadCachedPicture("Patterns", contentId, type, Platform::ContentStore::PatternBaseUrl(), std::move(callback));
}

void FileUtil::LoadCrossPromoAsync(const std::string& contentId, ImageTypes type, PictureCallback callback) {
    LoadCachedPicture("CrossPromos", contentId, type, Platform::ContentStore::CrossPromoBaseUrl(), std::move(callback));
}

void FileUtil::GetTextureAsync(std::string url, std::string filePath, bool useCache, PictureCallback callback) {
    FetchPicture(std::move(url), std::move(filePath), useCache, {}, std::move(callback));
}

// Does not create the folder; it must exist already, as PrepareWrite ensures for records.
bool FileUtil::WriteTextAtomic(const std::string& path, std::string_view text) {
    return WriteAtomic(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool FileUtil::WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!CreateFolder(fs::path(path).parent_path())) return false;
    return WriteAtomic(path, bytes);
}

void FileUtil::WriteBytesAsync(std::string path, std::vector<std::uint8_t> bytes, std::function<void()> callback) {
    // The folder is made on the calling thread; if that fails, no task starts and the callback is
    // dropped.
    if (!CreateFolder(fs::path(path).parent_path())) return;
    // Held by pointer so that copying the task does not copy the bytes.
    auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    Engine::TaskPool::Shared().Run([path = std::move(path), shared, callback = std::move(callback)] {
        if (!WriteAtomic(path, *shared)) return;
        if (callback) Engine::MainThreadDispatcher::Post(callback);
    });
}

bool FileUtil::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Applies to all writes of the process; an empty hook removes it. Each stage looks the hook up
// afresh, so a write under way sees the change at its next stage.
void FileUtil::SetWriteHook(WriteHook hook) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.writeHook = std::move(hook);
}

std::string FileUtil::PrepareWrite(std::string_view directory, std::string_view fileName) {
    // The empty path tells WriteFile and WriteFileAsync to give up; the cause has been logged by
    // then.
    if (!CreateFolder(GetDirectoryPath(directory))) return {};
    return GetFullPath(directory, fileName, ".json");
}

void FileUtil::WriteTextAsync(std::string path, std::string text, std::function<void()> callback) {
    auto shared = std::make_shared<std::string>(std::move(text));
    Engine::TaskPool::Shared().Run([path = std::move(path), shared, callback = std::move(callback)] {
        if (!WriteTextAtomic(path, *shared)) return;
        if (callback) Engine::MainThreadDispatcher::Post(callback);
    });
}

FileUtil::ReadStatus FileUtil::ReadText(const std::string& path, std::string& text) {
    if (!FileExists(path)) return ReadStatus::Missing;
    int error = 0;
    if (!ReadBytes(path, text, error)) {
        // The file can disappear between the check and the open; that still counts as missing, not
        // as a failure.
        if (error == ENOENT) return ReadStatus::Missing;
        Engine::Log::Error("Cannot read " + path + ": " + Reason(error));
        return ReadStatus::Failed;
    }
    return ReadStatus::Read;
}

void FileUtil::ReadTextAsync(
    std::string path, std::function<std::function<void()>(const std::string& path, std::string text)> continuation) {
    Engine::TaskPool::Shared().Run([path = std::move(path), continuation = std::move(continuation)] {
        std::string text;
        int error = 0;
        if (!ReadBytes(path, text, error)) {
            if (error != ENOENT) {
                Engine::Log::Error("Cannot read " + path + ": " + Reason(error));
                return;
            }
            text.clear();  // removed since it was looked for: the same as missing
        }
        // The continuation runs here on the worker, so parsing stays off the main thread; only the
        // function it returns is posted.
        Engine::MainThreadDispatcher::Post(continuation(path, std::move(text)));
    });
}

void FileUtil::LogUnreadableRecord(const std::string& path, const std::string& error) {
    Engine::Log::Error("Cannot read the record " + path + ": " + error);
    KeepAside(path, error);
}

std::string FileUtil::KeepAside(const std::string& path, const std::string& reason) {
    if (!FileExists(path)) return {};
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // Workers can get here at the same time, so the variant with a caller's buffer is used; plain
    // gmtime shares one.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string aside = path + ".damaged-" + stamp;
    // Two records set aside within one second would share a name, so the second gets "-2", the
    // next "-3" and so on.
    for (int n = 2; FileExists(aside) && n < 1000; ++n) aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    std::error_code ec;
    // The new name is in the same folder, so this moves the file without copying its contents.
    fs::rename(path, aside, ec);
    if (ec) {
        Engine::Log::Error("Cannot keep the unreadable record " + path + " aside: " + ec.message());
        return {};
    }
    Engine::Log::Warning("Kept the unreadable record " + path + " aside as " + aside + ": " + reason);
    return aside;
}

}  // namespace PixelArtCore
