#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PixelArtCore {

struct PatternData;
struct ProgressData;

// The folder of one pattern under the persistent data folder and the files in it.
class PatternFolder {
public:
    static constexpr const char* kDirectoryFormat = "Patterns/{0}";
    static constexpr const char* kPreviewFileName = "PreviewQ";   // + ".png"
    static constexpr const char* kCompleteFileName = "Complete";  // + ".jpg"

    // "Patterns/N", relative to the persistent data folder.
    static std::string Directory(std::int32_t patternId);
    // Absolute paths of the pictures kept in the folder.
    static std::string SourcePicturePath(std::int32_t patternId);  // N.jpg
    static std::string PreviewPath(std::int32_t patternId);        // PreviewQ.png
    static std::string CompletePath(std::int32_t patternId);       // Complete.jpg

    // A pattern is started exactly when its Meta.json exists.
    static bool IsStarted(std::int32_t patternId);
    // One file of a pattern folder with its whole content.
    struct File {
        std::string Name;  // with its extension
        std::vector<std::uint8_t> Bytes;
    };
    // Replaces the pattern's files as a whole. They are written complete into
    // a sibling folder (".N.new-<process>-<n>"), the folder's other files (the
    // source picture, Complete.jpg, records kept aside) are linked in beside
    // them, and the two folders are swapped in one step; the old one is then
    // removed. A crash leaves the old pattern or the new one, never a mix;
    // what a killed writer left behind is cleared by the next Replace. False
    // (reason logged and in `error`) when it failed, the old folder untouched.
    static bool Replace(std::int32_t patternId, const std::vector<File>& files, std::string& error);
    // The same on a worker; `done` runs once on the main thread, after success only.
    static void ReplaceAsync(std::int32_t patternId, std::vector<File> files, std::function<void()> done);

    // The progress to open pattern `patternId` with: the given one when it
    // fits the pattern (PatternCheck::ProgressMisfit); otherwise, and when
    // there is none, a fresh one of the pattern's size, after the misfit
    // Progress.json has been kept aside (FileUtil::KeepAside) so that the
    // player's stitches in it are not overwritten by the next save.
    static std::shared_ptr<ProgressData> FitProgress(std::int32_t patternId, const PatternData& data,
                                                     std::shared_ptr<ProgressData> progress);

    // Removes Data.json, Meta.json, Progress.json (in that order) and PreviewQ.png;
    // the source picture and Complete.jpg stay, and so does the folder.
    static void Clear(std::int32_t patternId);
};

}  // namespace PixelArtCore
