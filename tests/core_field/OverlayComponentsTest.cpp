/*
 * Checks the two overlay components that turn a pattern or a progress record into a texture on a
 * material. Builds leave the main thread as jobs and their results are picked up by routines, so a
 * test has to let the job finish and then run a frame before it looks at the texture. The number
 * test waits for the shared task pool, while two progress tests pass in a runner that holds jobs
 * back. Painting single cells goes straight to the current texture and needs no frame.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "core/overlays/FieldShaders.h"
#include "core/overlays/NumericalTextureComponent.h"
#include "core/overlays/OverlayColors.h"
#include "core/overlays/ProgressTextureComponent.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tasks/TaskPool.h"
#include "tests/support/LogCapture.h"

namespace {

using PixelArtCore::OverlayColors;
using PixelArtCore::PatternData;
using PixelArtCore::PixelData;
using PixelArtCore::ProgressData;
using PixelArtCore::Components::NumericalTextureComponent;
using PixelArtCore::Components::ProgressTextureComponent;

// Worker jobs held until the test lets them run, so that a test can paint while one is in flight.
struct HeldJobs {
    // Each job is kept with the flag its caller was given, oldest first.
    std::deque<std::pair<std::function<void()>, std::shared_ptr<Engine::CompletionFlag>>> queue;
    // The runner returns a flag that is not yet set, so the component sees the build as unfinished
    // until RunAll. It captures this object, which must therefore outlive every call to the
    // runner.
    ProgressTextureComponent::JobRunner Runner() {
        return [this](std::function<void()> job) {
            auto flag = std::make_shared<Engine::CompletionFlag>();
            queue.emplace_back(std::move(job), flag);
            return flag;
        };
    }
    // Runs the jobs on the calling thread. Each one is moved out and popped before it runs, so a
    // job may queue another, and its flag is set only once its work is done.
    void RunAll() {
        while (!queue.empty()) {
            auto [job, flag] = std::move(queue.front());
            queue.pop_front();
            job();
            flag->Set();
        }
    }
};

class OverlayComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneGraph::Reset();
        _clock = Engine::Time::UseManualClock();
        // The bottom row is 0, 1, -1 and the top row 1, 0, 7. Id 7 needs an eighth palette entry,
        // so the entries between are filler and only colours 0, 1 and 7 have values of their own.
        _pattern = std::make_shared<PatternData>(std::vector<std::int32_t>{0, 1, -1, 1, 0, 7},
                                                 std::vector<Engine::Color32>{{200, 10, 20, 255},
                                                                              {0, 0, 255, 255},
                                                                              {1, 1, 1, 255},
                                                                              {1, 1, 1, 255},
                                                                              {1, 1, 1, 255},
                                                                              {1, 1, 1, 255},
                                                                              {1, 1, 1, 255},
                                                                              {9, 9, 9, 255}},
                                                 3, 2);
    }
    void TearDown() override {
        Engine::SceneGraph::Reset();
        Engine::Time::UseClock(nullptr);
    }
    // Steps routines only, which is enough to take over a finished build. Jobs are not run here.
    void Frame() {
        _clock->Advance(1.0 / 60.0);
        Engine::Time::BeginFrame();
        Engine::RoutineRunner::StepAll();
    }
    // The material is set on the image before the overlay component is added, as the component
    // writes its texture and values into it.
    Engine::UI::RawImage* Graphic(const char* name, std::shared_ptr<Engine::Material> material) {
        auto* object = Engine::GameObject::CreateUI(name);
        auto* image = object->AddComponent<Engine::UI::RawImage>();
        image->SetMaterial(std::move(material));
        return image;
    }

    std::shared_ptr<Engine::ManualClock> _clock;
    std::shared_ptr<PatternData> _pattern;
};

TEST_F(OverlayComponentsTest, TheNumberOverlayHandsItsImageAndCellSizeToTheMaterial) {
    auto* graphic = Graphic("Numbers", PixelArtCore::FieldShaders::NewNumberOverlayMaterial());
    auto* numbers = graphic->GetGameObject()->AddComponent<NumericalTextureComponent>();
    numbers->SetTargetGraphic(graphic);
    numbers->GetUpdate(_pattern);
    // The build runs on the workers: wait for them before each frame, so that the
    // count of frames, not the machine's load, bounds the wait.
    for (int i = 0; i < 200 && !graphic->GetMaterial()->GetTexture("_Pattern"); ++i) {
        Engine::TaskPool::Shared().WaitIdle();
        Frame();
    }

    const auto& material = *graphic->GetMaterial();
    auto texture = std::dynamic_pointer_cast<Engine::Texture2D>(material.GetTexture("_Pattern"));
    // Stops here if the loop ran out of its 200 frames, since the lines below dereference the
    // texture.
    ASSERT_TRUE(texture);
    // Texels hold glyph positions, not a picture. Smooth filtering would mix neighbours into
    // positions that belong to other numbers.
    EXPECT_EQ(texture->GetFilterMode(), Engine::FilterMode::Point);
    EXPECT_EQ(texture->GetPixel32(0, 0), OverlayColors::NumberCell(0).ToColor32());
    EXPECT_EQ(texture->GetPixel32(2, 1), OverlayColors::NumberCell(7).ToColor32());
    // Cell (2, 0) is index 2, which is -1 in the pattern and so has no number.
    EXPECT_EQ(texture->GetPixel32(2, 0), (Engine::Color32{0, 0, 0, 0}));
    // The sizes are one cell's share of the picture, 1/3 across and 1/2 up, while the stitch
    // texture is scaled by the cell counts so that it repeats once per cell.
    EXPECT_FLOAT_EQ(material.GetFloat("_sizeX"), 1.0f / 3);
    EXPECT_FLOAT_EQ(material.GetFloat("_sizeY"), 1.0f / 2);
    EXPECT_EQ(material.GetInt("_cellInRow"), 6);
    EXPECT_EQ(material.GetTextureScale("_Stitch"), (Engine::Vector2{3, 2}));
    EXPECT_FALSE(numbers->IsBuilding());

    // The highlight is only a pair of material values, so changing the colour needs no new build
    // and no frame.
    numbers->SetCurrentColor(8);
    EXPECT_FLOAT_EQ(material.GetFloat("_highLightX"), 2.0f / 6);
    EXPECT_FLOAT_EQ(material.GetFloat("_highLightY"), 1.0f - 2.0f / 6);
    numbers->SetCurrentColor(-1);
    EXPECT_FLOAT_EQ(material.GetFloat("_highLightX"), -1.0f / 6);
    EXPECT_FLOAT_EQ(material.GetFloat("_highLightY"), 5.0f / 6);
}

TEST_F(OverlayComponentsTest, WithoutAProgressRecordTheOverlayIsOneTransparentPixel) {
    auto* graphic = Graphic("Progress", PixelArtCore::FieldShaders::NewProgressOverlayMaterial());
    auto* progress = graphic->GetGameObject()->AddComponent<ProgressTextureComponent>();
    progress->SetTargetGraphic(graphic);
    // Before any build there is no image, and painting does nothing.
    progress->SetPattern(_pattern);
    progress->DrawPixels({{0, {0, 0}, 0}});
    EXPECT_FALSE(progress->CurrentTexture());

    // No record means no job: the single clear pixel is on the material when the call returns,
    // without a wait or a frame.
    progress->UpdateProgress(nullptr);
    auto texture = std::dynamic_pointer_cast<Engine::Texture2D>(graphic->GetMaterial()->GetTexture("_Progress"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 1);
    EXPECT_EQ(texture->Height(), 1);
    EXPECT_EQ(texture->GetPixel32(0, 0), (Engine::Color32{0, 0, 0, 0}));
}

TEST_F(OverlayComponentsTest, TheProgressOverlayRebuildsOffTheMainThreadAndKeepsCellsPaintedMeanwhile) {
    HeldJobs jobs;
    auto* graphic = Graphic("Progress", PixelArtCore::FieldShaders::NewProgressOverlayMaterial());
    auto* progress = graphic->GetGameObject()->AddComponent<ProgressTextureComponent>(jobs.Runner());
    progress->SetTargetGraphic(graphic);
    progress->SetPattern(_pattern);

    auto record = std::make_shared<ProgressData>(3, 2);
    record->Pixels = {0, 0, -1, -1, -1, -1};  // a right stitch and a wrong one
    progress->UpdateProgress(record);
    // A texture exists as soon as the build is requested, so there is something to paint on while
    // the job waits.
    ASSERT_TRUE(progress->CurrentTexture());
    EXPECT_TRUE(progress->IsBuilding());
    // The controller changes the record and paints while the job is still queued.
    record->Pixels[3] = 1;
    // Cell 3 is (0, 1) and wants colour 1, so this is a right stitch. The record was -1 there when
    // the build was requested, and the finished build must not bring that back.
    progress->DrawPixels({{3, {0, 1}, 1}});
    // The job has to finish and set its flag first; the frame then lets the waiting routine take
    // the result.
    jobs.RunAll();
    Frame();

    auto texture = progress->CurrentTexture();
    EXPECT_FALSE(progress->IsBuilding());
    EXPECT_EQ(graphic->GetMaterial()->GetTexture("_Progress"), texture);
    EXPECT_EQ(texture->GetPixel32(0, 0), (Engine::Color32{200, 10, 20, 255}));
    // Cell 1 wants colour 1 but holds 0, so it shows colour 0 at half alpha, 128 of 255.
    EXPECT_EQ(texture->GetPixel32(1, 0), (Engine::Color32{200, 10, 20, 128}));
    EXPECT_EQ(texture->GetPixel32(0, 1), (Engine::Color32{0, 0, 255, 255}));  // painted during the build

    // Clearing a wrong stitch makes it transparent, stitching the right colour opaque.
    progress->DrawPixels({{1, {1, 0}, -1}, {5, {2, 1}, 7}});
    EXPECT_EQ(texture->GetPixel32(1, 0), (Engine::Color32{0, 0, 0, 0}));
    EXPECT_EQ(texture->GetPixel32(2, 1), (Engine::Color32{9, 9, 9, 255}));
}

TEST_F(OverlayComponentsTest, AnInactiveProgressOverlayBuildsWhenItIsEnabled) {
    HeldJobs jobs;
    auto* graphic = Graphic("Progress", PixelArtCore::FieldShaders::NewProgressOverlayMaterial());
    auto* progress = graphic->GetGameObject()->AddComponent<ProgressTextureComponent>(jobs.Runner());
    progress->SetTargetGraphic(graphic);
    progress->SetPattern(_pattern);
    // The object must be inactive before the update is requested, so that the request is put off
    // instead of starting a job.
    graphic->GetGameObject()->SetActive(false);
    progress->UpdateProgress(std::make_shared<ProgressData>(3, 2));
    EXPECT_TRUE(progress->RequiresUpdate());
    EXPECT_TRUE(jobs.queue.empty());
    // Enabling it starts the postponed build at once, without a frame. The single queued job shows
    // that the request was neither lost nor doubled.
    graphic->GetGameObject()->SetActive(true);
    EXPECT_FALSE(progress->RequiresUpdate());
    EXPECT_EQ(jobs.queue.size(), 1u);
}

}  // namespace
