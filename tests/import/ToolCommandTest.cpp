/*
 * Runs the command line tool as a child process and checks its exit status, its printed text and
 * the files it leaves. SetUp writes small, odd or damaged pictures into a temporary folder; the
 * tests build argument strings from their paths and hand them to RunTool. Successful runs are held
 * to the exact printed text. Refused runs must give a non-zero status and a telling message, and
 * bad input to make-pattern must also leave the data folder missing or empty.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/image/Image.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the pipe cannot be opened or the tool ends by a signal. Since -1 is
// non-zero too, the refusal tests also look for a message.
struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

Outcome RunTool(const std::string& arguments) {
    // popen reads standard output only, so 2>&1 brings the error text into the same pipe. The
    // quotes cover the tool's path alone; callers quote the paths in their arguments.
    const std::string command = std::string("'") + QUILTORA_TOOL_PATH + "' " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, n);
    // pclose waits for the tool and returns a wait status, not the exit code, hence the macros.
    // The output is read to its end first, so the tool is never cut off while writing.
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The temporary stream is closed at the end of its statement, so the file is complete on return. A
// failed ASSERT leaves only this helper, not the test that called it.
void WritePng(const std::string& path, const Engine::Image& image) {
    const auto png = Engine::ImageCodec::EncodePng(image);
    ASSERT_TRUE(png);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), png->size());
}

bool IsEmptyFolder(const std::string& path) {
    return !fs::exists(path) || fs::is_empty(path);
}

class ToolCommandTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::Image halves(4, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x)
                halves.At(x, y) = x < 2 ? Engine::Color32{255, 0, 0, 255} : Engine::Color32{0, 0, 255, 255};
        }
        halves.At(0, 1) = {0, 0, 0, 255};  // top left: row 1
        WritePng(Path("halves.png"), halves);
        // 40 x 40: red in the bottom left quarter, blue elsewhere; 4 x 4 pixels a cell at size 10.
        Engine::Image quarter(40, 40, {0, 0, 255, 255});
        // Row 0 is the bottom row. At size 10 a cell is 40 / 10 = 4 pixels wide, so the red 20
        // pixels fill exactly cells 0 to 4 and no cell mixes the two colours.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) quarter.At(x, y) = {255, 0, 0, 255};
        WritePng(Path("quarter.png"), quarter);
        WritePng(Path("portrait.png"), Engine::Image(1080, 1920, {120, 40, 200, 255}));
        // At size 200 this would be 200 * 800 / 10 = 16000 cells high, 3.2 million in all, far
        // past the cell limit although the size itself is allowed.
        WritePng(Path("ribbon.png"), Engine::Image(10, 800, {1, 2, 3, 255}));
        std::ofstream(Path("broken.png")) << "not a picture";
        // A PNG header that claims 20000 x 10 pixels.
        const unsigned char header[] = {0x89, 'P', 'N', 'G', 13, 10, 26,   10,   0, 0, 0, 13,
                                        'I',  'H', 'D', 'R', 0,  0,  0x4E, 0x20, 0, 0, 0, 10};
        // The file ends right after the height, so there is no pixel data and the size has to be
        // judged from the header. 0x4E20 is 20000.
        std::ofstream(Path("huge.png"), std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    }
    std::string Path(const std::string& name) const { return _dir.Path() + "/" + name; }
    // SetUp does not create this folder, so whatever is found in it was written by the tool.
    std::string DataDir() const { return Path("data"); }

    TestSupport::TempDir _dir;
};

TEST_F(ToolCommandTest, QuantizePrintsPaletteAndIndicesBottomRowFirst) {
    const Outcome out = RunTool("quantize '" + Path("halves.png") + "' --colors 16");
    ASSERT_EQ(out.status, 0) << out.output;
    // Index 4 is the first cell of the second row printed, the black pixel at (0, 1). Rows printed
    // top first would begin with 0 instead.
    EXPECT_EQ(out.output, "{\"palette\":[[0,0,0],[255,0,0],[0,0,255]],\"indices\":[1,1,2,2,0,1,2,2]}\n");
}

TEST_F(ToolCommandTest, QuantizeRefusesBadInput) {
    const std::pair<std::string, std::string> cases[] = {
        {"quantize '" + Path("missing.png") + "' --colors 8", "cannot read"},
        {"quantize '" + Path("broken.png") + "' --colors 8", "cannot read"},
        {"quantize '" + Path("halves.png") + "' --colors 0", "--colors"},
        {"quantize '" + Path("halves.png") + "' --colors many", "--colors"},
        {"quantize '" + Path("halves.png") + "'", "--colors"},
        {"quantize --colors 8", "IMAGE"},
    };
    for (const auto& [arguments, message] : cases) {
        const Outcome out = RunTool(arguments);
        EXPECT_NE(out.status, 0) << arguments;
        EXPECT_NE(out.output.find(message), std::string::npos) << arguments << "\n" << out.output;
    }
}

TEST_F(ToolCommandTest, MakePatternWritesTheFolderAndPrintsTheGrid) {
    const Outcome out = RunTool("make-pattern '" + Path("portrait.png") +
                                "' --id 42 --size 50 --colors 16 --contrast 12.5 --data-dir '" + DataDir() + "'");
    ASSERT_EQ(out.status, 0) << out.output;
    // The height follows the picture's shape and is rounded down: 50 * 1920 / 1080 = 88.9 gives
    // 88.
    EXPECT_EQ(out.output, "50x88\n");
    for (const char* file : {"PreviewQ.png", "Meta.json", "Data.json", "Progress.json"}) {
        EXPECT_TRUE(fs::exists(DataDir() + "/Patterns/42/" + file)) << file;
    }
    std::ifstream meta(DataDir() + "/Patterns/42/Meta.json");
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(meta)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, R"({"PatternId":42,"Width":50,"Height":88})");

    // A started pattern is not made again unless asked, so its progress stays.
    const std::string again =
        "make-pattern '" + Path("portrait.png") + "' --id 42 --size 40 --colors 8 --data-dir '" + DataDir() + "'";
    const Outcome refused = RunTool(again);
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.output.find("already started"), std::string::npos) << refused.output;
    // Same id with other settings: 40 * 1920 / 1080 = 71.1 gives 71, so the new grid was really
    // used.
    EXPECT_EQ(RunTool(again + " --replace").output, "40x71\n");
}

TEST_F(ToolCommandTest, MakePatternKeepsTheColoursOfEachCell) {
    const Outcome out =
        RunTool("make-pattern '" + Path("quarter.png") + "' --id 7 --size 10 --colors 16 --data-dir '" + DataDir() + "'");
    ASSERT_EQ(out.status, 0) << out.output;
    EXPECT_EQ(out.output, "10x10\n");
    std::ifstream in(DataDir() + "/Patterns/7/Data.json");
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception, and the next line reports it.
    const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(data.is_discarded());
    EXPECT_EQ(data["Width"], 10);
    EXPECT_EQ(data["Height"], 10);
    // Only the picture's two colours, whatever their order.
    const auto& palette = data["Palette"];
    ASSERT_EQ(palette.size(), 2u) << palette.dump();
    int red = -1, blue = -1;
    for (int i = 0; i < 2; ++i) {
        const auto& c = palette[static_cast<std::size_t>(i)];
        if (c == nlohmann::json{{"r", 255}, {"g", 0}, {"b", 0}, {"a", 255}}) red = i;
        if (c == nlohmann::json{{"r", 0}, {"g", 0}, {"b", 255}, {"a", 255}}) blue = i;
    }
    ASSERT_GE(red, 0) << palette.dump();
    ASSERT_GE(blue, 0) << palette.dump();
    // Cells bottom row first: the 5 x 5 bottom left block is red, the rest blue.
    const auto& pixels = data["Pixels"];
    ASSERT_EQ(pixels.size(), 100u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(pixels[static_cast<std::size_t>(x + y * 10)], x < 5 && y < 5 ? red : blue) << x << "," << y;
    // The preview is the grid itself, cell for cell.
    std::string error;
    const auto preview = Engine::ImageCodec::Load(DataDir() + "/Patterns/7/PreviewQ.png", &error);
    ASSERT_TRUE(preview) << error;
    ASSERT_EQ(preview->width, 10);
    ASSERT_EQ(preview->height, 10);
    // Opposite corners show that the preview is not upside down. (4, 5) is the first cell above
    // the red block, so a block one row too high fails there.
    EXPECT_EQ(preview->At(0, 0), (Engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(preview->At(9, 9), (Engine::Color32{0, 0, 255, 255}));
    EXPECT_EQ(preview->At(4, 5), (Engine::Color32{0, 0, 255, 255}));
}

TEST_F(ToolCommandTest, MakePatternRefusesBadInputAndWritesNothing) {
    auto make = [&](const std::string& picture, const std::string& rest) {
        return "make-pattern '" + Path(picture) + "' " + rest + " --data-dir '" + DataDir() + "'";
    };
    // Sizes 9 and 201 lie just outside 10 and 200, which other runs get past the size check. A
    // value that is no number is reported by its option, as "--id", while a number out of range
    // gets a message about the value, as "pattern id". The last case is written out because the
    // helper always adds --data-dir.
    const std::pair<std::string, std::string> cases[] = {
        {make("missing.png", "--id 1 --size 50 --colors 16"), "cannot read"},
        {make("broken.png", "--id 1 --size 50 --colors 16"), "cannot read"},
        {make("huge.png", "--id 1 --size 50 --colors 16"), "largest"},
        {make("portrait.png", "--id 1 --size 9 --colors 16"), "size"},
        {make("portrait.png", "--id 1 --size 201 --colors 16"), "size"},
        {make("portrait.png", "--id 1 --size 50 --colors 1"), "colours"},
        {make("portrait.png", "--id 1 --size 50 --colors 65"), "colours"},
        {make("portrait.png", "--id 1 --size 50 --colors 16 --contrast 150"), "contrast"},
        {make("portrait.png", "--id 1 --size 50 --colors 16 --contrast x"), "--contrast"},
        {make("portrait.png", "--id -1 --size 50 --colors 16"), "pattern id"},
        {make("portrait.png", "--id one --size 50 --colors 16"), "--id"},
        {make("portrait.png", "--size 50 --colors 16"), "--id"},
        {make("ribbon.png", "--id 1 --size 200 --colors 16"), "131071 cells"},
        {"make-pattern '" + Path("portrait.png") + "' --id 1 --size 50 --colors 16", "--data-dir"},
    };
    for (const auto& [arguments, message] : cases) {
        const Outcome out = RunTool(arguments);
        EXPECT_NE(out.status, 0) << arguments;
        EXPECT_NE(out.output.find(message), std::string::npos) << arguments << "\n" << out.output;
        // The cases share one data folder, so a file left by one case fails the later ones too;
        // the first arguments reported are the ones to look at.
        EXPECT_TRUE(IsEmptyFolder(DataDir())) << arguments;
    }
}

}  // namespace
