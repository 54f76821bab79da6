/*
 * Compares the quoted and SDL includes of the game's sources with the layer order in kLayers.
 * ReadIncludes walks each layer folder under the root that SourceRoot takes from the environment
 * and records file, line and target. LayerOf then turns both ends of an include into indices, and
 * a larger index means a higher layer. File paths are kept relative to the root with forward
 * slashes, so the same prefix test works on them and on the include targets. The first test needs
 * no source tree; the other two stop when the root is empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game's folders, lowest first: a file may include its own layer or a
// lower one, never a higher one.
const std::vector<std::string> kLayers = {"platform",     "storage", "core", "import",     "ui/framework",
                                          "backend",      "ads",     "services", "ui/screens", "app"};

// The slash added to the layer name makes the match end at a folder boundary: "core/a.h" gives 2,
// while "corex/a.h" gives nullopt.
std::optional<std::size_t> LayerOf(const std::string& path) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < kLayers.size(); ++i) {
        const std::string& layer = kLayers[i];
        if (path == layer || path.rfind(layer + "/", 0) == 0) found = i;  // the longest match wins
    }
    return found;
}

struct Include {
    std::string file;
    int line;
    std::string target;
};

// Every quoted and every SDL include of the sources under the layers.
std::vector<Include> ReadIncludes(const fs::path& root) {
    // Anchored to the start of the line, so an include behind a // is not counted.
    static const std::regex quoted(R"re(^\s*#\s*include\s+"([^"]+)")re");
    static const std::regex sdl(R"re(^\s*#\s*include\s+<(SDL[^>]*)>)re");
    std::vector<Include> found;
    for (const std::string& layer : kLayers) {
        // recursive_directory_iterator throws on a missing folder, so an absent layer is skipped
        // here.
        if (!fs::exists(root / layer)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(entry.path());
            std::string text;
            int n = 0;
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            while (std::getline(in, text)) {
                ++n;
                std::smatch m;
                if (std::regex_search(text, m, quoted)) found.push_back({relative, n, m[1]});
                // The angle brackets are put back so that the tests can tell an SDL include from a
                // quoted one by its first character.
                if (std::regex_search(text, m, sdl)) found.push_back({relative, n, "<" + m[1].str() + ">"});
            }
        }
    }
    return found;
}

fs::path SourceRoot() {
    const char* dir = std::getenv("QUILTORA_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path();
}

TEST(IncludeDirection, TheLayerTableSortsPathsAsTheBuildDoes) {
    struct Case {
        const char* path;
        std::optional<std::size_t> layer;
    };
    // "ui/Other.h" has no layer because the table holds two folders below ui but not ui itself.
    const Case cases[] = {
        {"platform/engine/scene/GameObject.h", 0}, {"ui/framework/WindowManager.h", 4},
        {"ui/screens/lobby/LobbyWindowView.h", 8}, {"ui/Other.h", std::nullopt},
        {"services/audio/AudioManager.h", 7},      {"app/scene/GameInstaller.cpp", 9},
        {"tests/app/AppTestSupport.h", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LayerOf(c.path), c.layer) << c.path;
}

TEST(IncludeDirection, NoIncludePointsUpward) {
    const fs::path root = SourceRoot();
    ASSERT_FALSE(root.empty()) << "QUILTORA_SOURCE_DIR is not set";
    const std::vector<Include> includes = ReadIncludes(root);
    // The tree has hundreds of sources; finding none means the walk is broken.
    ASSERT_GT(includes.size(), 500u);
    for (const Include& include : includes) {
        if (include.target.front() == '<') continue;
        const auto from = LayerOf(include.file);
        const auto to = LayerOf(include.target);
        ASSERT_TRUE(from.has_value()) << include.file;
        if (!to) continue;  // a library header or a generated one
        // Equal indices pass. A core file (2) may include storage (1), but ui/framework (4) fails.
        EXPECT_LE(*to, *from) << include.file << ":" << include.line << " includes " << include.target
                              << ", a higher layer (" << kLayers[*to] << " above " << kLayers[*from] << ")";
    }
}

TEST(IncludeDirection, TheColoringCoreAndStorageNeverIncludeSdl) {
    const fs::path root = SourceRoot();
    ASSERT_FALSE(root.empty()) << "QUILTORA_SOURCE_DIR is not set";
    int checked = 0;
    for (const Include& include : ReadIncludes(root)) {
        const bool lowGame = include.file.rfind("core/", 0) == 0 || include.file.rfind("storage/", 0) == 0;
        if (!lowGame) continue;
        ++checked;
        EXPECT_NE(include.target.rfind("<SDL", 0), 0u) << include.file << ":" << include.line;
        EXPECT_EQ(include.target.rfind("platform/sdl/", 0), std::string::npos) << include.file << ":" << include.line;
    }
    // Counts includes, not files; without it an empty walk would pass.
    EXPECT_GT(checked, 50);
}

}  // namespace
