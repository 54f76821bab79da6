/*
 * Finds the user's Pictures folder, lists the pictures in it and saves new ones there. Find takes
 * the folder from the environment or the desktop's settings text, and the resulting root is what
 * List and SaveUnique work on. SaveUnique writes a hidden temporary in the album folder and then
 * hard-links it to the first free name; List skips hidden entries, so it does not show a picture
 * still being written. Failures come back as empty results or an error text.
 */
#include "platform/device/PicturesFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace Platform {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsPicture(const fs::path& path) {
    std::string ext = path.extension().string();
    // The parameter is unsigned char because tolower is undefined for negative char values, which
    // bytes of non-ASCII names can be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

bool Hidden(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name[0] == '.';
}

// One write() may take only part of the data: of 1000 bytes it may accept 600, and the next round
// sends the other 400. An interrupted call is repeated; any other error gives up.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string PicturesFolder::ParseUserDirs(std::string_view text, std::string_view home) {
    std::istringstream lines{std::string(text)};
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        // Blank lines and comments are skipped. Leading blanks are cut off next, so an indented
        // setting still matches the key.
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        static constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
        if (line.compare(0, kKey.size(), kKey) != 0) continue;
        std::string value = line.substr(kKey.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
        // The value must be wrapped in double quotes; the length test keeps a lone quote from
        // counting as both ends. A rejected line leaves an earlier valid setting in force.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // With home "/home/me", "$HOME/Bilder" becomes "/home/me/Bilder". Without a home the line
        // is skipped, as it would otherwise point at "/Bilder".
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            value = std::string(home) + value.substr(5);
        }
        if (value.empty() || value[0] != '/') continue;
        found = value;  // the last setting wins, as the shell reading the file would have it
    }
    return found;
}

std::string PicturesFolder::Find() {
    // Taken as it is, without checking that the folder exists.
    if (std::string forced = Env("QUILTORA_PICTURES_DIR"); !forced.empty()) return forced;
    const std::string home = Env("HOME");
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            std::string dir = ParseUserDirs(text.str(), home);
            if (!dir.empty()) return dir;
        }
    }
    // Reached when the settings file is missing or has no usable entry.
    return home.empty() ? std::string() : home + "/Pictures";
}

std::vector<PicturesFolder::Entry> PicturesFolder::List(std::size_t limit) const {
    std::vector<Entry> entries;
    std::error_code ec;
    if (_root.empty() || !fs::is_directory(_root, ec)) return entries;
    fs::recursive_directory_iterator it(_root, fs::directory_options::skip_permission_denied, ec);
    if (ec) return entries;
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& entry = *it;
        // Tested before anything else, so that a hidden folder is neither listed nor entered.
        if (Hidden(entry.path())) {
            if (entry.is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        // Must come before the folder and file tests, because those follow a link to its target.
        if (entry.is_symlink(ec)) continue;
        if (entry.is_directory(ec)) {
            // Direct children of the root have depth 0. With kMaxDepth 6 a folder at depth 5 is
            // not entered, so pictures are found at most five folders below the root.
            if (it.depth() + 1 >= kMaxDepth) it.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file(ec) || !IsPicture(entry.path())) continue;
        const auto time = entry.last_write_time(ec);
        if (ec) {
            // A file whose time cannot be read, perhaps deleted meanwhile, is left out without
            // ending the walk.
            ec.clear();
            continue;
        }
        entries.push_back({entry.path().string(),
                           std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.ModifiedNs != b.ModifiedNs ? a.ModifiedNs > b.ModifiedNs : a.Path < b.Path;
    });
    // Cut only after sorting, so that the newest remain; the whole tree is walked even for a small
    // limit.
    if (entries.size() > limit) entries.resize(limit);
    return entries;
}

// Works on bytes, one for one: "My Trip: 1" becomes "My_Trip__1". Different names can therefore
// end up the same, which SaveUnique settles by numbering.
std::string PicturesFolder::SafeName(std::string_view name) {
    std::string safe;
    safe.reserve(name.size());
    for (unsigned char c : name) safe.push_back(std::isalnum(c) || c == '-' || c == '_' || c == '.' ? char(c) : '_');
    if (safe.empty() || safe == "." || safe == "..") safe = "_";
    return safe;
}

std::optional<std::string> PicturesFolder::SaveUnique(std::string_view album, std::string_view baseName,
                                                      std::string_view extension,
                                                      const std::vector<std::uint8_t>& bytes,
                                                      std::string& error) const {
    if (_root.empty()) {
        error = "there is no Pictures folder (no home folder)";
        return std::nullopt;
    }
    const fs::path folder = fs::path(_root) / SafeName(album);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Decides by the outcome, so a folder that already existed or was made by another process at
    // the same time is fine.
    if (!fs::is_directory(folder, ec)) {
        error = "cannot make the folder " + folder.string();
        return std::nullopt;
    }
    // The whole picture goes into a temporary first; linking it under the
    // final name fails when that name exists, so nothing is ever replaced.
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the counter separates calls within one. The file lies
    // in the target folder because a hard link cannot cross file systems.
    const fs::path temp = folder / (".save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write in " + folder.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Flushed to disk before the link, so that the final name does not appear ahead of its
    // contents.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        error = "cannot write " + temp.string() + ": " + std::strerror(errno);
        fs::remove(temp, ec);
        return std::nullopt;
    }
    const std::string base = SafeName(baseName);
    // Appended unchanged, so the caller includes the dot.
    const std::string ext(extension);
    // Tries "cat.png", then "cat_2.png", up to "cat_10000.png". link() checks and creates in one
    // step, leaving no gap in which another save could take the name.
    for (int n = 1; n <= 10000; ++n) {
        const fs::path target = folder / (n == 1 ? base + ext : base + "_" + std::to_string(n) + ext);
        if (::link(temp.c_str(), target.c_str()) == 0) {
            // Both names refer to the same file now, so removing the temporary one keeps the
            // picture.
            fs::remove(temp, ec);
            return target.string();
        }
        // Only a taken name is worth another number; other errors, such as a file system without
        // hard links, would recur for each.
        if (errno != EEXIST) {
            error = "cannot save " + target.string() + ": " + std::strerror(errno);
            fs::remove(temp, ec);
            return std::nullopt;
        }
    }
    fs::remove(temp, ec);
    error = "too many pictures named " + base + " in " + folder.string();
    return std::nullopt;
}

}  // namespace Platform
