#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The user's Pictures folder on the desktop: where the gallery picker looks
// for pictures and where saved pictures go. Plain file work; any thread, one
// call at a time per object (the folder itself may be shared between runs).
class PicturesFolder {
public:
    // The first of: $QUILTORA_PICTURES_DIR; XDG_PICTURES_DIR from
    // $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs), with
    // $HOME expanded; ~/Pictures. Empty when there is no home folder either.
    static std::string Find();
    // XDG_PICTURES_DIR of one user-dirs.dirs text, $HOME replaced by `home`;
    // empty when the text does not set it to an absolute path.
    static std::string ParseUserDirs(std::string_view text, std::string_view home);

    PicturesFolder() : PicturesFolder(Find()) {}
    explicit PicturesFolder(std::string root) : _root(std::move(root)) {}
    const std::string& Root() const { return _root; }

    struct Entry {
        std::string Path;
        std::int64_t ModifiedNs = 0;  // last change, nanoseconds of the file clock
    };
    // The .png, .jpg and .jpeg files (any letter case) of the folder and its
    // subfolders, newest first (equal times by path), at most `limit`.
    // Hidden files and folders are skipped, links are not followed, and
    // folders that cannot be read are passed over. Empty when the folder is missing.
    static constexpr int kMaxDepth = 6;
    std::vector<Entry> List(std::size_t limit) const;

    // Writes `bytes` as <root>/<album>/<baseName><extension>, making the
    // album folder; when that name is taken, <baseName>_2<extension>, _3, ...
    // An existing file is never replaced, also by a save of another process
    // at the same moment, and a crash never leaves a half-written picture
    // under the final name. The full path, or none with `error` set.
    std::optional<std::string> SaveUnique(std::string_view album, std::string_view baseName,
                                          std::string_view extension, const std::vector<std::uint8_t>& bytes,
                                          std::string& error) const;

    // A name part safe on every file system: letters, digits, '-', '_' and
    // '.' kept, anything else (slashes, colons, spaces, control characters)
    // turned into '_'; "." and ".." and the empty name become "_".
    static std::string SafeName(std::string_view name);

private:
    std::string _root;
};

}  // namespace Platform
