// Quantizing a 150 x 266 pattern grid of a real photo, next to ImageMagick's
// own octree quantizer (`convert IN -colors N +dither OUT`) on the same grid.
//
// What each figure includes:
//   BM_OctreeQuantize      in process: the quantizer alone, on pixels already in
//                          memory (no process, no file, no decode)
//   BM_OctreeFileToFile    in process: decode the grid PNG, quantize and paint,
//                          encode and write a PNG (no process start)
//   BM_ToolQuantize        a whole process: `quiltora-tool quantize GRID --colors N`,
//                          start-up, library loading, decode, quantize, the palette
//                          and indices written as JSON to a file
//   BM_ToolStart           a whole process doing next to nothing
//                          (`quiltora-tool atlas 10x10`): our start-up floor
//   BM_ImageMagickOctree   a whole process: `convert GRID -colors N +dither OUT`,
//                          start-up, decode, quantize, encode and write a PNG
//   BM_ImageMagickCopyOnly a whole process: `convert GRID OUT`, the peer's floor
// Only process is set against process: the ratio printed at the end is
// ImageMagick's whole run over ours, both started the same way and timed by the
// wall clock. The in-process figures are shown beside it, not divided into it.
//
// The photo is found at run time: QUILTORA_BENCH_PHOTO, else LadyBird.jpg of
// Debian's mate-backgrounds package; without either a photo-like picture is
// generated. The peer is QUILTORA_CONVERT, else ImageMagick's convert.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "import/quantization/Quantize.h"
#include "import/quantization/QuantizeHelper.h"
#include "platform/engine/image/Image.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ImageQuantization::Quantize;
using ImageQuantization::QuantizeHelper;

constexpr int kGridWidth = 150;
constexpr int kGridHeight = 266;

// Soft light, leaves and a few bright blossoms with sensor noise: enough
// texture and colour spread to behave like a photo when none is installed.
Engine::Image GeneratedPhoto(int width, int height) {
    Engine::Image image(width, height);
    std::mt19937 random(1234);
    std::normal_distribution<float> noise(0.0f, 6.0f);
    struct Blob {
        float x, y, r;
        float c[3];
    };
    std::vector<Blob> blobs;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 40; ++i) {
        const bool blossom = i % 5 == 0;
        blobs.push_back({unit(random) * width, unit(random) * height, (0.03f + 0.12f * unit(random)) * width,
                         {blossom ? 200 + 50 * unit(random) : 40 + 80 * unit(random),
                          blossom ? 150 + 90 * unit(random) : 90 + 110 * unit(random),
                          blossom ? 200 + 55 * unit(random) : 20 + 60 * unit(random)}});
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float c[3] = {60.0f + 40.0f * y / height, 110.0f + 30.0f * std::sin(x * 0.01f), 50.0f};
            for (const Blob& b : blobs) {
                const float d2 = ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (b.r * b.r);
                const float w = std::exp(-d2);
                for (int k = 0; k < 3; ++k) c[k] = c[k] * (1 - w) + b.c[k] * w;
            }
            auto channel = [&](float v) {
                return static_cast<std::uint8_t>(std::clamp(v + noise(random), 0.0f, 255.0f));
            };
            image.At(x, y) = {channel(c[0]), channel(c[1]), channel(c[2]), 255};
        }
    }
    return image;
}

struct Fixture {
    std::string source;  // where the photo came from
    Engine::Image grid;  // the 150 x 266 grid
    std::vector<std::int32_t> packed;
    std::string gridPath;  // the grid as PNG, for the peer
    std::string outPath;
    std::string convert;

    Fixture() {
        std::string photo;
        if (const char* env = std::getenv("QUILTORA_BENCH_PHOTO"); env && *env) photo = env;
        else if (fs::exists("/usr/share/backgrounds/mate/nature/LadyBird.jpg"))
            photo = "/usr/share/backgrounds/mate/nature/LadyBird.jpg";
        std::optional<Engine::Image> picture;
        if (!photo.empty()) {
            std::string error;
            picture = Engine::ImageCodec::Load(photo, &error);
            if (picture) source = photo;
            else std::cerr << "cannot read " << photo << ": " << error << "; using a generated photo\n";
        }
        if (!picture) {
            picture = GeneratedPhoto(1600, 1000);
            source = "generated photo-like picture";
        }
        grid = QuantizeHelper::ResizeTexture(*picture, kGridWidth, kGridHeight);
        packed = QuantizeHelper::PackPixels(grid);

        const fs::path folder = fs::temp_directory_path() / ("quiltora-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        gridPath = (folder / "grid.png").string();
        outPath = (folder / "out.png").string();
        const auto png = Engine::ImageCodec::EncodePng(grid);
        std::ofstream(gridPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));

        if (const char* env = std::getenv("QUILTORA_CONVERT"); env && *env) convert = env;
        else if (fs::exists("/usr/bin/convert")) convert = "/usr/bin/convert";
        else convert = "convert";
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(fs::path(gridPath).parent_path(), ec);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Runs a whole command, its standard output into `out` (else nowhere); its exit status.
int RunCommand(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_OctreeQuantize(benchmark::State& state) {
    const auto& fixture = Shared();
    const auto colors = static_cast<std::int32_t>(state.range(0));
    Quantize quantize;
    std::vector<std::int32_t> pixels;
    std::size_t paletteSize = 0;
    for (auto _ : state) {
        pixels = fixture.packed;
        paletteSize = quantize.QuantizeImage(pixels, colors).size();
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["palette"] = static_cast<double>(paletteSize);
    state.SetLabel("in process, pixels in memory");
}
BENCHMARK(BM_OctreeQuantize)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// Our side of the same file-to-file job, in process: decode the grid PNG,
// quantize and paint, encode and write the result.
void BM_OctreeFileToFile(benchmark::State& state) {
    const auto& fixture = Shared();
    const auto colors = static_cast<std::int32_t>(state.range(0));
    QuantizeHelper helper;
    for (auto _ : state) {
        const auto grid = Engine::ImageCodec::Load(fixture.gridPath);
        helper.Quantize(*grid, colors, grid->width, grid->height);
        const auto png = Engine::ImageCodec::EncodePng(helper.ResultTexture());
        std::ofstream(fixture.outPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    state.SetLabel("in process, PNG to PNG");
}
BENCHMARK(BM_OctreeFileToFile)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// Our tool on the same grid file, as a process of its own.
void BM_ToolQuantize(benchmark::State& state) {
    const auto& fixture = Shared();
    const std::vector<std::string> command = {QUILTORA_TOOL_PATH, "quantize", fixture.gridPath, "--colors",
                                              std::to_string(state.range(0))};
    for (auto _ : state) {
        if (RunCommand(command, fixture.outPath + ".json") != 0) {
            state.SkipWithError("quiltora-tool quantize failed");
            break;
        }
    }
    state.SetLabel("whole process, PNG to JSON");
}
BENCHMARK(BM_ToolQuantize)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ToolStart(benchmark::State& state) {
    const std::vector<std::string> command = {QUILTORA_TOOL_PATH, "atlas", "10x10"};
    for (auto _ : state) {
        if (RunCommand(command) != 0) {
            state.SkipWithError("quiltora-tool atlas failed");
            break;
        }
    }
    state.SetLabel("whole process, atlas 10x10");
}
BENCHMARK(BM_ToolStart)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ImageMagickOctree(benchmark::State& state) {
    const auto& fixture = Shared();
    const std::vector<std::string> command = {fixture.convert, fixture.gridPath, "-colors",
                                              std::to_string(state.range(0)), "+dither", fixture.outPath};
    for (auto _ : state) {
        if (RunCommand(command) != 0) {
            state.SkipWithError(("the peer failed: " + fixture.convert).c_str());
            break;
        }
    }
    state.SetLabel("whole process, PNG to PNG");
}
BENCHMARK(BM_ImageMagickOctree)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The peer's fixed cost: the same command without quantizing.
void BM_ImageMagickCopyOnly(benchmark::State& state) {
    const auto& fixture = Shared();
    const std::vector<std::string> command = {fixture.convert, fixture.gridPath, fixture.outPath};
    for (auto _ : state) {
        if (RunCommand(command) != 0) {
            state.SkipWithError(("the peer failed: " + fixture.convert).c_str());
            break;
        }
    }
    state.SetLabel("whole process, PNG to PNG, no quantizing");
}
BENCHMARK(BM_ImageMagickCopyOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Collects the real times so that the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // microseconds
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& fixture = Shared();
    std::printf("\nphoto: %s, grid %dx%d; peer: %s; ours: %s\n", fixture.source.c_str(), kGridWidth, kGridHeight,
                fixture.convert.c_str(), QUILTORA_TOOL_PATH);
    auto find = [&](const std::string& name) {
        auto it = reporter.times.find(name);
        if (it == reporter.times.end()) it = reporter.times.find(name + "/real_time");
        return it == reporter.times.end() ? NAN : it->second;
    };
    std::printf("start-up floor, whole process (us): ours %.0f, ImageMagick %.0f\n", find("BM_ToolStart"),
                find("BM_ImageMagickCopyOnly"));
    std::printf("%7s | %12s %12s | %14s %14s %8s\n", "", "in process", "in process", "whole process",
                "whole process", "");
    std::printf("%7s | %12s %12s | %14s %14s %8s\n", "colours", "quantize us", "PNG-PNG us", "ours us",
                "ImageMagick us", "ratio");
    for (int colors : {16, 32, 64}) {
        const std::string n = "/" + std::to_string(colors);
        const double quantize = find("BM_OctreeQuantize" + n);
        const double file = find("BM_OctreeFileToFile" + n);
        const double tool = find("BM_ToolQuantize" + n);
        const double peer = find("BM_ImageMagickOctree" + n);
        std::printf("%7d | %12.1f %12.1f | %14.0f %14.0f %7.1fx\n", colors, quantize, file, tool, peer, peer / tool);
    }
    std::printf("ratio = ImageMagick's whole process / ours, same grid file, same spawn, wall clock\n");
    benchmark::Shutdown();
    return 0;
}
