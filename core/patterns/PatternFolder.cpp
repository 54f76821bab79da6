/*
 * Builds the paths of a pattern's folder and replaces, restores or empties that folder on disk.
 * Replace first clears what dead processes left, then writes the new files into a hidden sibling
 * folder, carries the remaining files over, and only then moves the result into place by rename.
 * The sibling names carry the process id, which is how a later call tells an abandoned folder from
 * one still being built. ReplaceAsync runs the same steps on the task pool.
 */
#include "core/patterns/PatternFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternCheck.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"
#include "platform/engine/core/Log.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "storage/AtomicFile.h"

namespace PixelArtCore {

std::string PatternFolder::Directory(std::int32_t patternId) {
    return "Patterns/" + std::to_string(patternId);
}

// The picture is named after the pattern itself: pattern 7 has "7.jpg" in "Patterns/7".
std::string PatternFolder::SourcePicturePath(std::int32_t patternId) {
    return FileUtil::GetFullPath(Directory(patternId), std::to_string(patternId), ".jpg");
}

std::string PatternFolder::PreviewPath(std::int32_t patternId) {
    return FileUtil::GetFullPath(Directory(patternId), kPreviewFileName, ".png");
}

std::string PatternFolder::CompletePath(std::int32_t patternId) {
    return FileUtil::GetFullPath(Directory(patternId), kCompleteFileName, ".jpg");
}

bool PatternFolder::IsStarted(std::int32_t patternId) {
    return FileUtil::FileExists(FileUtil::GetFullPath(Directory(patternId), PatternMeta::kFileName, ".json"));
}

namespace {

namespace fs = std::filesystem;

// "<.name.new-|.name.old-><pid>-<n>": the process that made a sibling folder, or 0.
long SiblingOwner(const std::string& entry, const std::string& prefix) {
    // For folder 7, ".7.new-1234-2" with the prefix ".7.new-" gives 1234; with ".7.old-" it gives
    // 0.
    if (!entry.starts_with(prefix)) return 0;
    long pid = 0;
    std::size_t i = prefix.size();
    // At most ten digits are read. A longer run stops on a digit instead of '-', so the name
    // counts as not ours and gives 0.
    for (; i < entry.size() && entry[i] >= '0' && entry[i] <= '9' && i < prefix.size() + 10; ++i)
        pid = pid * 10 + (entry[i] - '0');
    return i < entry.size() && entry[i] == '-' ? pid : 0;
}

bool Runs(long pid) {
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone means it is
    // gone; a refusal such as EPERM still proves that it runs.
    return pid == static_cast<long>(::getpid()) || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// What killed writers left beside the folder: a half-built new folder goes;
// an old folder moved away but never removed comes back when the folder is
// missing (the swap stopped half way), and goes otherwise.
void ClearDeadSiblings(const fs::path& folder) {
    const std::string name = folder.filename().string();
    const std::string fresh = "." + name + ".new-", old = "." + name + ".old-";
    std::error_code ec;
    for (fs::directory_iterator it(folder.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // An entry matches at most one of the two prefixes and the other gives 0, so the larger
        // value is the owner.
        const long owner = std::max(SiblingOwner(entry, fresh), SiblingOwner(entry, old));
        // A folder of a running process, this one included, may still be in use by another thread
        // or program and is left alone.
        if (owner <= 0 || Runs(owner)) continue;
        std::error_code step;
        // The old folder comes back only while the real one is missing; otherwise the replacement
        // got through and the leftover is deleted.
        if (entry.starts_with(old) && !fs::exists(folder, step)) {
            fs::rename(it->path(), folder, step);
            Engine::Log::Warning("Put back the pattern folder " + folder.string() + " that an interrupted replacement left aside");
        } else {
            fs::remove_all(it->path(), step);
        }
    }
}

void SyncFolder(const fs::path& folder) {
    // Syncing the directory itself puts its entries on disk, which syncing the files in it does
    // not promise. Failure is ignored, as this only adds durability.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The folder's files that the new records do not replace, linked (else copied) into the new folder.
bool CarryOver(const fs::path& from, const fs::path& to, const std::set<std::string>& replaced, std::string& error) {
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A name among the new records is already in the target, where linking it again would
        // fail. Files that AtomicFile attributes to a writer are temporary and stay behind.
        if (replaced.count(name) || MetaEngine::StorageData::AtomicFile::TemporaryOwner(name) > 0) continue;
        std::error_code step;
        // Only regular files come along; a subfolder stays in the old folder.
        if (!it->is_regular_file(step)) continue;
        // A link shares the content, so a large picture is not copied, and removing the old folder
        // later drops just one of its two names. The copy serves where linking fails.
        fs::create_hard_link(it->path(), to / name, step);
        if (step) {
            step.clear();
            fs::copy_file(it->path(), to / name, step);
        }
        if (step) {
            error = "cannot carry " + it->path().string() + " over: " + step.message();
            return false;
        }
    }
    // A listing error also ends the loop. It must count as failure, or the swap would drop the
    // files not yet reached.
    if (ec) error = "cannot list " + from.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

bool PatternFolder::Replace(std::int32_t patternId, const std::vector<File>& files, std::string& error) {
    static std::atomic<unsigned long> counter{0};
    const fs::path folder = FileUtil::GetDirectoryPath(Directory(patternId));
    const std::string name = folder.filename().string();
    // The process id separates programs and the counter separates calls within one, so parallel
    // replacements never share a staging folder, for example "1234-1" and "1234-2".
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const fs::path staging = folder.parent_path() / ("." + name + ".new-" + tag);
    // Taking the reason by value lets a caller pass `error` itself, which is assigned to here. The
    // staging folder goes on failure.
    auto fail = [&](std::string why) {
        error = std::move(why);
        Engine::Log::Error("Cannot replace pattern " + std::to_string(patternId) + ": " + error);
        std::error_code ec;
        fs::remove_all(staging, ec);
        return false;
    };
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    if (ec) return fail("cannot create " + folder.parent_path().string() + ": " + ec.message());
    // This has to come before the tests for the folder's existence below, because it may put the
    // folder back.
    ClearDeadSiblings(folder);
    fs::create_directory(staging, ec);
    if (ec) return fail("cannot create " + staging.string() + ": " + ec.message());

    std::set<std::string> replaced;
    for (const File& file : files) {
        replaced.insert(file.Name);
        if (!FileUtil::WriteBytes((staging / file.Name).string(), file.Bytes)) return fail("cannot write " + file.Name);
    }
    if (fs::exists(folder, ec) && !CarryOver(folder, staging, replaced, error)) return fail(error);
    // The entries of the new folder are synced before it takes the final name, so that a crash
    // does not reveal a folder whose entries were never stored.
    SyncFolder(staging);

    // The exchange needs both paths to exist, so a pattern without a folder gets a plain rename.
    if (!fs::exists(folder, ec)) {
        fs::rename(staging, folder, ec);
        if (ec) return fail("cannot move " + staging.string() + " in: " + ec.message());
    } else if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(staging, ec);  // now the old folder
    } else if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
        // No swap in one step on this file system: move the old one aside
        // first; a crash between the two renames is undone by ClearDeadSiblings.
        const fs::path old = folder.parent_path() / ("." + name + ".old-" + tag);
        // The ".old-" name is what ClearDeadSiblings looks for; a different prefix here would
        // break the recovery.
        fs::rename(folder, old, ec);
        if (ec) return fail("cannot move " + folder.string() + " aside: " + ec.message());
        fs::rename(staging, folder, ec);
        if (ec) {
            // A separate error code keeps the reason of the failed move for the message while the
            // old folder is put back.
            std::error_code back;
            fs::rename(old, folder, back);
            return fail("cannot move " + staging.string() + " in: " + ec.message());
        }
        fs::remove_all(old, ec);
    } else {
        return fail("cannot swap " + staging.string() + " in: " + std::strerror(errno));
    }
    // The renames changed the parent directory, so it is synced too.
    SyncFolder(folder.parent_path());
    error.clear();
    return true;
}

void PatternFolder::ReplaceAsync(std::int32_t patternId, std::vector<File> files, std::function<void()> done) {
    // Copies of the task share this one file list instead of duplicating the bytes.
    auto shared = std::make_shared<std::vector<File>>(std::move(files));
    Engine::TaskPool::Shared().Run([patternId, shared, done = std::move(done)] {
        std::string error;
        // Replace has already logged the reason; the caller hears nothing, since `done` runs only
        // on success.
        if (!Replace(patternId, *shared, error)) return;
        if (done) Engine::MainThreadDispatcher::Post(done);
    });
}

std::shared_ptr<ProgressData> PatternFolder::FitProgress(std::int32_t patternId, const PatternData& data,
                                                         std::shared_ptr<ProgressData> progress) {
    if (progress) {
        const std::string misfit = PatternCheck::ProgressMisfit(data, *progress);
        // An empty text means that the record fits, and the same object is returned, not a copy.
        if (misfit.empty()) return progress;
        const std::string path = FileUtil::GetFullPath(Directory(patternId), ProgressData::kFileName, ".json");
        Engine::Log::Error("The progress " + path + " does not fit its pattern: " + misfit + "; the pattern opens fresh");
        FileUtil::KeepAside(path, "it does not fit its pattern");
    }
    return std::make_shared<ProgressData>(data.Width, data.Height);
}

void PatternFolder::Clear(std::int32_t patternId) {
    std::string directory = Directory(patternId);
    // Once Meta.json is gone, IsStarted reports false.
    FileUtil::RemoveFile(directory, PatternData::kFileName);
    FileUtil::RemoveFile(directory, PatternMeta::kFileName);
    FileUtil::RemoveFile(directory, ProgressData::kFileName);
    FileUtil::RemoveFile(directory, kPreviewFileName, ".png");
}

}  // namespace PixelArtCore
