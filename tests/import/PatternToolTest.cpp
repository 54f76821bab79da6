// make-pattern under kills, broken pictures and overlong words.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternCheck.h"
#include "platform/engine/image/Image.h"
#include "tests/support/LogCapture.h"

// POSIX leaves this declaration to the program; posix_spawn below needs it to hand the child the
// same environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using PixelArtCore::FileUtil;

// The status stays -1 when the tool could not be started or did not exit normally, so it can never
// pass for the success code 0.
struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs the tool through the shell and waits for it. Each argument is wrapped in single quotes,
// which keeps spaces and other shell signs literal, so an argument must not itself contain a
// single quote.
Outcome RunTool(const std::vector<std::string>& args) {
    std::string command = std::string("'") + QUILTORA_TOOL_PATH + "'";
    for (const auto& a : args) command += " '" + a + "'";
    Outcome outcome;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // An exit code exists only after a normal exit, so WIFEXITED is asked before WEXITSTATUS.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Two smooth ramps and an x ^ y pattern give the encoder many colours and fine detail. Red at the
// last of 800 columns is 799 * 255 / 800 = 254, so the ramps stay inside a byte.
Engine::Image Photo(int w, int h) {
    Engine::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = {static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>((x ^ y) & 255),
                              static_cast<std::uint8_t>(y * 255 / h), 255};
    return image;
}

class PatternToolTest : public testing::Test {
protected:
    void SetUp() override {
        const auto jpeg = Engine::ImageCodec::EncodeJpeg(Photo(800, 800), 90);
        ASSERT_TRUE(jpeg);
        WriteBytes(Path("photo.jpg"), *jpeg);
        // The encoded photo must be longer than 3000 bytes: the iterator sum needs that, and the
        // copy has to end in the middle of the picture.
        std::vector<std::uint8_t> cut(jpeg->begin(), jpeg->begin() + 3000);
        WriteBytes(Path("cut.jpg"), cut);
    }
    void TearDown() override { FileUtil::SetPersistentDataPath(""); }
    std::string Path(const std::string& name) const { return _dir.Path() + "/" + name; }
    std::string DataDir() const { return Path("data"); }
    // Only the size and the replace flag vary. The id stays 42, so every run aims at the same
    // folder.
    std::vector<std::string> Make(int size, bool replace) const {
        std::vector<std::string> args = {"make-pattern", Path("photo.jpg"), "--id",       "42", "--size",
                                         std::to_string(size), "--colors", "12", "--data-dir", DataDir()};
        if (replace) args.push_back("--replace");
        return args;
    }
    // The folder holds one whole pattern: the three records agree and the preview has their size.
    void ExpectWhole(const std::string& when) const {
        // Points this process at the folder the tool wrote to, so the records are read back
        // through FileUtil; TearDown clears the path again.
        FileUtil::SetPersistentDataPath(DataDir());
        auto meta = FileUtil::LoadFile<PixelArtCore::PatternMeta>("Patterns/42", "Meta");
        auto data = FileUtil::LoadFile<PixelArtCore::PatternData>("Patterns/42", "Data");
        auto progress = FileUtil::LoadFile<PixelArtCore::ProgressData>("Patterns/42", "Progress");
        // The pointers are dereferenced below, so a missing record has to stop here. ASSERT leaves
        // only this helper, and the caller's loop goes on to the next kill.
        ASSERT_TRUE(meta && data && progress) << when;
        EXPECT_EQ(PixelArtCore::PatternCheck::Check(meta.get(), data.get()), "") << when;
        EXPECT_EQ(PixelArtCore::PatternCheck::ProgressMisfit(*data, *progress), "") << when;
        const auto preview = Engine::ImageCodec::Load(DataDir() + "/Patterns/42/PreviewQ.png");
        ASSERT_TRUE(preview) << when;
        // Catches a preview from one run beside records from another: a 40-wide preview under a
        // 200-wide pattern fails here.
        EXPECT_EQ(preview->width, meta->Width) << when;
    }

    TestSupport::TempDir _dir;
};

TEST_F(PatternToolTest, AReplaceKilledAtAnyMomentLeavesTheOldPatternOrTheNewOne) {
    ASSERT_EQ(RunTool(Make(200, false)).status, 0);
    // How long one replacement of each size takes here, to spread the kills over it.
    std::map<int, std::chrono::steady_clock::duration> took;
    for (int size : {40, 200}) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(RunTool(Make(size, true)).status, 0);
        took[size] = std::chrono::steady_clock::now() - start;
    }

    const int kills = 12;
    int killedMidway = 0;
    for (int i = 0; i < kills; ++i) {
        // Sizes alternate between 200 and 40, so successive replacements change the grid and a
        // mixture of old and new files would disagree.
        const int size = i % 2 ? 40 : 200;
        auto args = Make(size, true);
        std::vector<std::string> full = {QUILTORA_TOOL_PATH};
        full.insert(full.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv holds pointers into the strings of full, so full must not change or go away before
        // the spawn.
        for (auto& a : full) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Spawned directly, without the shell that RunTool uses, so pid is the tool itself and the
        // kill cannot hit a shell in its place.
        ASSERT_EQ(::posix_spawn(&pid, QUILTORA_TOOL_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The waits run from 1/7 to 6/7 of the measured time, each used once per size: i = 0 and 1
        // wait 1/7, i = 10 and 11 wait 6/7.
        std::this_thread::sleep_for(took[size] * (i / 2 + 1) / (kills / 2 + 1));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting also makes sure the process is gone, so nothing is still writing when the folder
        // is checked.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A run that finished before the kill exits normally and is not counted, though its folder
        // is still checked.
        if (WIFSIGNALED(status)) ++killedMidway;
        ExpectWhole("kill " + std::to_string(i));
    }
    EXPECT_GE(killedMidway, kills / 2) << "most runs must be killed on the way for the test to mean anything";

    // The next run clears what the killed ones left and leaves nothing beside the folder.
    ASSERT_EQ(RunTool(Make(40, true)).status, 0);
    ExpectWhole("after");
    for (const auto& entry : fs::directory_iterator(DataDir() + "/Patterns"))
        EXPECT_EQ(entry.path().filename().string(), "42");
    for (const auto& entry : fs::directory_iterator(DataDir() + "/Patterns/42"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(PatternToolTest, BrokenPicturesAndOverlongWordsGetAShortClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // popen hands the shell the whole command as one argument, so the word and everything around
    // it must fit that limit together.
    const std::string word(100 * 1000, 'x');  // one argument may be at most 128 KB
    const Case cases[] = {
        {{"make-pattern", Path("cut.jpg"), "--id", "1", "--size", "40", "--colors", "8", "--data-dir", DataDir()},
         "ends early"},
        {{"quantize", Path("cut.jpg"), "--colors", "8"}, "ends early"},
        {{"make-pattern", Path("photo.jpg"), "--id", "1", "--size", "40", "--colors", "37", "--data-dir", DataDir()},
         "2 to 36"},
        {{"make-pattern", Path("photo.jpg"), "--id", word, "--size", "40", "--colors", "8", "--data-dir", DataDir()},
         "bytes in all"},
        {{"make-pattern", Path("photo.jpg"), word}, "bytes in all"},
        {{"quantize", Path("photo.jpg"), "--colors", word}, "bytes in all"},
        {{"quantize", Path("photo.jpg"), "--" + word}, "bytes in all"},
    };
    for (const Case& c : cases) {
        const Outcome out = RunTool(c.args);
        EXPECT_NE(out.status, 0) << c.message;
        EXPECT_NE(out.output.find(c.message), std::string::npos) << out.output.substr(0, 400);
        // The word alone has 100000 characters, so a message that repeated it back would break
        // this bound.
        EXPECT_LT(out.output.size(), 2000u) << c.message;
        // A refused command must fail before it creates anything, not even the data folder. SetUp
        // does not create it either, so its presence would come from the tool.
        EXPECT_FALSE(fs::exists(DataDir())) << c.message;
    }
}

}  // namespace
