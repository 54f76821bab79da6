#pragma once

#include <cstdint>
#include <string>

namespace PixelArtCore {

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
    // Removes Data.json, Meta.json, Progress.json (in that order) and PreviewQ.png;
    // the source picture and Complete.jpg stay, and so does the folder.
    static void Clear(std::int32_t patternId);
};

}  // namespace PixelArtCore
