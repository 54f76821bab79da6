#include "core/patterns/PatternFolder.h"

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"

namespace PixelArtCore {

std::string PatternFolder::Directory(std::int32_t patternId) {
    return "Patterns/" + std::to_string(patternId);
}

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

void PatternFolder::Clear(std::int32_t patternId) {
    std::string directory = Directory(patternId);
    FileUtil::RemoveFile(directory, PatternData::kFileName);
    FileUtil::RemoveFile(directory, PatternMeta::kFileName);
    FileUtil::RemoveFile(directory, ProgressData::kFileName);
    FileUtil::RemoveFile(directory, kPreviewFileName, ".png");
}

}  // namespace PixelArtCore
