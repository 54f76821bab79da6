/*
 * Checks the queue that computes thumbnail colours in jobs and passes them to a sink. At most four
 * fills run at once; a frame step collects the finished ones, writes them to the sink and starts
 * those still waiting. The tests hold the jobs and step the frames by hand, so they can tell a
 * finished job from a collected one. They also cover disabling, which cuts running fills off but
 * keeps their requests for the next enable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/textures/ThumbnailFills.h"
#include "platform/engine/core/Time.h"
#include "platform/tasks/RoutineRunner.h"

using namespace PixelArtCore;

namespace {

// Jobs are held until the test runs them, as slow workers would.
class HeldJobs {
public:
    ThumbnailFills::JobRunner Runner() {
        return [this](std::function<void()> job) {
            auto flag = std::make_shared<Engine::CompletionFlag>();
            _jobs.push_back({std::move(job), flag});
            return flag;
        };
    }
    // Includes finished jobs, so a restarted fill counts a second time.
    std::size_t Started() const { return _jobs.size(); }
    // The index is the order of starting, from 0. The flag is set last, so the colours are
    // complete once it can be seen; an index past the end throws.
    void Finish(std::size_t i) {
        _jobs.at(i).job();
        _jobs.at(i).flag->Set();
    }
    void FinishAll() {
        for (std::size_t i = 0; i < _jobs.size(); ++i)
            if (!_jobs[i].flag->IsSet()) Finish(i);
    }

private:
    struct Held {
        std::function<void()> job;
        std::shared_ptr<Engine::CompletionFlag> flag;
    };
    std::vector<Held> _jobs;
};

// Keeps every id in order of arrival but just the latest colours, so a test that looks at colours
// must do so before the next write.
class RecordingSink : public IThumbnailSink {
public:
    void WriteThumbnail(const ThumbnailRequest& request, const std::vector<Engine::Color>& colors) override {
        ids.push_back(request.PatternId);
        lastColors = colors;
    }
    std::vector<int> ids;
    std::vector<Engine::Color> lastColors;
};

class ThumbnailFillsTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Time::UseManualClock(); }
    void TearDown() override { Engine::Time::UseClock(nullptr); }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Engine::Time::BeginFrame();
            Engine::RoutineRunner::StepAll();
        }
    }
    ThumbnailRequest Request(int id, bool withProgress = false) {
        ThumbnailRequest request;
        request.PatternId = id;
        request.Pattern = _pattern;
        // Without progress the request stays null there and the fill gives the grey rendition.
        if (withProgress) request.Progress = _progress;
        return request;
    }

    // One white cell and one empty cell. White stays white in the grey rendition, while the
    // progress below has nothing stitched and gives clear cells, so the first colour shows which
    // rendition ran.
    std::shared_ptr<PatternData> _pattern = std::make_shared<PatternData>(
        std::vector<int>{0, -1}, std::vector<Engine::Color32>{{255, 255, 255, 255}}, 2, 1);
    std::shared_ptr<ProgressData> _progress = std::make_shared<ProgressData>(2, 1);
    HeldJobs _jobs;
    RecordingSink _sink;
};

TEST_F(ThumbnailFillsTest, AFifthFillStartsOnlyAfterOneOfFourIsCollected) {
    // A local, so it is destroyed before the sink and the runner's jobs, which are members of the
    // fixture.
    ThumbnailFills fills(_sink, _jobs.Runner());
    for (int id = 1; id <= 5; ++id) fills.Request(Request(id));
    EXPECT_EQ(_jobs.Started(), 4u);
    EXPECT_EQ(fills.TextureComplete(), 4);
    EXPECT_EQ(fills.ImageTaskCount(), 4u);

    Frames(5);
    EXPECT_EQ(_jobs.Started(), 4u);
    EXPECT_TRUE(_sink.ids.empty());

    // Index 2 is the third job started, which belongs to id 3.
    _jobs.Finish(2);
    EXPECT_EQ(_jobs.Started(), 4u);  // nothing happens until a frame collects it
    Frames(1);
    EXPECT_EQ(_sink.ids, std::vector<int>{3});
    // The frame that collects id 3 also starts id 5 in the freed place, so the running count is
    // back at four.
    EXPECT_EQ(_jobs.Started(), 5u);
    EXPECT_EQ(fills.TextureComplete(), 4);

    _jobs.FinishAll();
    Frames(1);
    // After id 3, the rest arrive in the order they were started.
    EXPECT_EQ(_sink.ids, (std::vector<int>{3, 1, 2, 4, 5}));
    EXPECT_EQ(fills.TextureComplete(), 0);
    EXPECT_EQ(fills.ImageTaskCount(), 0u);
    EXPECT_EQ(fills.UnfinishedCount(), 0u);
}

TEST_F(ThumbnailFillsTest, ResultsArriveAFrameAfterTheJobAtTheEarliest) {
    ThumbnailFills fills(_sink, _jobs.Runner());
    fills.Request(Request(1, true));
    _jobs.Finish(0);
    EXPECT_TRUE(_sink.ids.empty());
    Frames(1);
    // An ASSERT, since the colours checked next mean nothing if no write took place.
    ASSERT_EQ(_sink.ids, std::vector<int>{1});
    // Progress colours (nothing stitched), not grey.
    EXPECT_EQ(_sink.lastColors, std::vector<Engine::Color>(2, Engine::Color::Clear()));

    fills.Request(Request(2));
    _jobs.Finish(1);
    Frames(1);
    ASSERT_EQ(_sink.lastColors.size(), 2u);
    EXPECT_EQ(_sink.lastColors[0], Engine::Color(1, 1, 1, 1));
}

TEST_F(ThumbnailFillsTest, DisablingCutsFillsOffWithoutLosingThemOrBlockingLaterOnes) {
    ThumbnailFills fills(_sink, _jobs.Runner());
    for (int id = 1; id <= 6; ++id) fills.Request(Request(id));
    ASSERT_EQ(_jobs.Started(), 4u);

    fills.Disable();
    EXPECT_EQ(fills.TextureComplete(), 0);  // nothing counted stays behind
    EXPECT_EQ(fills.ImageTaskCount(), 0u);
    // Four cut off while running plus two that had not started.
    EXPECT_EQ(fills.UnfinishedCount(), 6u);

    // Jobs that finish after the disable are not collected.
    _jobs.FinishAll();
    fills.Request(Request(7));  // asked while disabled: waits for the enable
    Frames(3);
    EXPECT_TRUE(_sink.ids.empty());
    EXPECT_EQ(_jobs.Started(), 4u);

    // Enabling starts every unfinished fill afresh, four at a time.
    fills.Enable();
    // The four earlier jobs are not reused although they have finished: 4 old + 4 new = 8.
    EXPECT_EQ(_jobs.Started(), 8u);
    EXPECT_EQ(fills.TextureComplete(), 4);
    // Seven fills at four a time need at least two rounds; the bound of four ends the loop if one
    // gets stuck.
    for (int round = 0; round < 4 && fills.UnfinishedCount() > 0; ++round) {
        _jobs.FinishAll();
        Frames(1);
    }
    // Each id arrives once and in the order asked for, including the one requested while disabled.
    EXPECT_EQ(_sink.ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(fills.TextureComplete(), 0);
    EXPECT_EQ(fills.UnfinishedCount(), 0u);
}

TEST_F(ThumbnailFillsTest, RealWorkersFillEveryRequest) {
    ThumbnailFills fills(_sink);
    for (int id = 0; id < 12; ++id) fills.Request(Request(id, id % 2 == 0));
    for (int frame = 0; frame < 10000 && fills.UnfinishedCount() > 0; ++frame) {
        Engine::TaskPool::Shared().WaitIdle();
        Frames(1);
    }
    // Checks the number and not the order, because real workers may finish in any order.
    EXPECT_EQ(_sink.ids.size(), 12u);
    EXPECT_EQ(fills.TextureComplete(), 0);
}

}  // namespace
