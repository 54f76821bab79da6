#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/patterns/ImageTypes.h"
#include "platform/engine/render/Texture.h"
#include "storage/AtomicFile.h"

namespace PixelArtCore {

// A record that FileUtil can store: compact JSON out, lenient JSON in.
template <class T>
concept JsonRecord = requires(const T& record, std::string_view text, std::string* error) {
    { record.ToJson() } -> std::convertible_to<std::string>;
    { T::FromJson(text, error) } -> std::convertible_to<std::shared_ptr<T>>;
};

// The picture handed to the callers of the picture loads: a texture made on
// the main thread from the decoded pixels.
using Picture = Engine::Texture2D;
using PictureCallback = std::function<void(std::shared_ptr<Picture>)>;

// Reads, writes and removes the pattern records and fetches pattern pictures.
//
// A directory is a folder relative to the persistent data folder (such as
// "Patterns/7"); an absolute directory is used unchanged, so
// PersistentDataPath() + "/Patterns/7/" names the same folder. A file name
// comes without its extension.
//
// Asynchronous operations start on the main thread, do their file and network
// work on the worker pool and call back on the main thread (through
// Engine::MainThreadDispatcher). Failures are logged; a failed operation does
// not call back. Every write goes to a file beside the target that is then
// renamed over it, so a crash never leaves a half-written record. A record
// that is there but cannot be read is kept aside (KeepAside) when it is
// loaded, so that the next write does not replace it.
class FileUtil {
public:
    // The persistent data folder: the storage's data folder (MetaEngine::StorageData::DataFolder),
    // which is --data-dir, else QUILTORA_DATA_DIR, else $XDG_DATA_HOME/quiltora, else
    // ~/.local/share/quiltora. Setting it sets the data folder; empty goes back to the default.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

    static std::string GetDirectoryPath(std::string_view directory);
    static std::string GetFullPath(std::string_view directory, std::string_view fileName, std::string_view format);

    // Writes the record to fileName + ".json" in directory, creating the folder; false on failure (logged).
    template <JsonRecord T>
    static bool WriteFile(const T& record, std::string_view directory, std::string_view fileName) {
        std::string path = PrepareWrite(directory, fileName);
        return !path.empty() && WriteTextAtomic(path, record.ToJson());
    }

    // Serializes and creates the folder now, writes on a worker, then calls back once on the main thread.
    template <JsonRecord T>
    static void WriteFileAsync(const T& record, std::string_view directory, std::string_view fileName,
                               std::function<void()> callback = {}) {
        std::string path = PrepareWrite(directory, fileName);
        if (path.empty()) return;
        WriteTextAsync(std::move(path), record.ToJson(), std::move(callback));
    }

    // The parsed record; nothing when the file is missing, empty or unreadable.
    template <JsonRecord T>
    static std::shared_ptr<T> LoadFile(std::string_view directory, std::string_view fileName) {
        std::string path = GetFullPath(directory, fileName, ".json");
        std::string text;
        if (ReadText(path, text) != ReadStatus::Read || text.empty()) return nullptr;
        return Parse<T>(path, text);
    }

    // A missing file calls back at once with nothing; otherwise the file is read
    // and parsed on a worker and the record (nothing if it is empty or not a
    // record) comes back on the main thread. A read error calls back never.
    template <JsonRecord T>
    static void LoadTextAsync(std::string_view directory, std::string_view fileName,
                              std::function<void(std::shared_ptr<T>)> callback) {
        std::string path = GetFullPath(directory, fileName, ".json");
        if (!FileExists(path)) {
            if (callback) callback(nullptr);
            return;
        }
        ReadTextAsync(std::move(path), [callback = std::move(callback)](const std::string& path, std::string text) {
            auto record = text.empty() ? nullptr : Parse<T>(path, text);
            return std::function<void()>([callback, record] {
                if (callback) callback(record);
            });
        });
    }

    // Deletes fileName + format in directory when the folder and the file exist; otherwise does nothing.
    static void RemoveFile(std::string_view directory, std::string_view fileName, std::string_view format = ".json");

    // The source picture of a pattern: N.jpg from its folder when cached, else
    // from the content store, storing the downloaded bytes in that folder.
    static void LoadImageAsync(std::int32_t contentId, ImageTypes type, PictureCallback callback);
    static void LoadImageAsync(const std::string& contentId, ImageTypes type, PictureCallback callback);
    // A cross-promotion picture, cached under "CrossPromos/{id}/".
    static void LoadCrossPromoAsync(const std::string& contentId, ImageTypes type, PictureCallback callback);
    // Fetches a picture by address; unless useCache, stores its bytes unchanged at filePath before calling back.
    static void GetTextureAsync(std::string url, std::string filePath, bool useCache, PictureCallback callback);

    // Whole-file helpers on absolute paths, with the same write-beside-then-rename rule.
    static bool WriteTextAtomic(const std::string& path, std::string_view text);
    static bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    static void WriteBytesAsync(std::string path, std::vector<std::uint8_t> bytes, std::function<void()> callback = {});
    static bool FileExists(const std::string& path);

    // Moves a record that cannot be read out of the way of the next write, to
    // "<path>.damaged-<UTC time>" beside it, and logs where: the player's work
    // in it is never overwritten. The new path; empty when the file is not
    // there or cannot be moved (logged).
    static std::string KeepAside(const std::string& path, const std::string& reason);

    // Lets a test stop a write at one of its stages, as a crash would: the hook
    // runs at each stage and returning false abandons the write there.
    using WriteStage = MetaEngine::StorageData::AtomicFile::Stage;
    using WriteHook = std::function<bool(WriteStage stage, const std::string& targetPath)>;
    static void SetWriteHook(WriteHook hook);

private:
    enum class ReadStatus { Missing, Read, Failed };

    template <JsonRecord T>
    static std::shared_ptr<T> Parse(const std::string& path, std::string_view text) {
        std::string error;
        auto record = T::FromJson(text, &error);
        if (!record) LogUnreadableRecord(path, error);
        return record;
    }

    static std::string PrepareWrite(std::string_view directory, std::string_view fileName);
    static void WriteTextAsync(std::string path, std::string text, std::function<void()> callback);
    static ReadStatus ReadText(const std::string& path, std::string& text);
    // Reads on a worker; `continuation` runs there and returns what to run on the main thread.
    static void ReadTextAsync(
        std::string path, std::function<std::function<void()>(const std::string& path, std::string text)> continuation);
    static void LogUnreadableRecord(const std::string& path, const std::string& error);
};

}  // namespace PixelArtCore
