/*
 * Checks three components on live scene objects: small pattern images packed into a shared atlas,
 * a full-size image built from one pattern, and a material copied for each graphic. The first two
 * split their work: a job computes the colours, and once it is done a frame step collects the
 * result and writes or hands over the image. Most tests pass in a runner that holds the jobs, so
 * they choose when a job ends and when a frame passes, and can look at the state in between. One
 * test uses the real worker pool to cover destruction during a build.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "core/textures/LayeredTexture.h"
#include "core/textures/MaterialCopy.h"
#include "core/textures/PatternTexture.h"
#include "core/textures/ThumbnailColors.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/tasks/RoutineRunner.h"
#include "tests/support/LogCapture.h"

using namespace PixelArtCore;
using Engine::Color32;

namespace {

// Jobs wait until the test runs them.
class HeldJobs {
public:
    // The lambda keeps a pointer to this object, so a HeldJobs must outlive the components that
    // were given its runner.
    std::function<std::shared_ptr<Engine::CompletionFlag>(std::function<void()>)> Runner() {
        return [this](std::function<void()> job) {
            auto flag = std::make_shared<Engine::CompletionFlag>();
            _jobs.push_back({std::move(job), flag});
            return flag;
        };
    }
    // Counts every job handed over so far, finished ones included, since nothing is removed from
    // the list. Tests use it to show that a call did or did not start work.
    std::size_t Started() const { return _jobs.size(); }
    void FinishAll() {
        // Jobs whose flag is set are skipped, so repeated calls run each job once. A job must not
        // start another through the runner: the push_back could move the list under this loop.
        for (auto& held : _jobs)
            if (!held.flag->IsSet()) {
                held.job();
                // Set after the job returns, so whoever sees the flag finds the results complete.
                held.flag->Set();
            }
    }

private:
    struct Held {
        std::function<void()> job;
        std::shared_ptr<Engine::CompletionFlag> flag;
    };
    std::vector<Held> _jobs;
};

class TextureComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Time::UseManualClock(); }
    void TearDown() override {
        // The scene is emptied while _jobs still exists, because the runners given to its
        // components point there.
        Engine::SceneGraph::Reset();
        Engine::Time::UseClock(nullptr);
    }
    // One frame is BeginFrame followed by one step of the routines. Held jobs that have finished
    // are collected in that step, so their results show up after a call to this and not before.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Engine::Time::BeginFrame();
            Engine::RoutineRunner::StepAll();
        }
    }
    static std::shared_ptr<PatternData> Pattern(int width, int height) {
        std::vector<int> pixels(static_cast<std::size_t>(width * height));
        // Cells repeat 0, 1, -1 (black, white, empty) in index order: cell 5 gives 5 % 3 = 2 and
        // is empty, cell 6 gives 0 and is black. With a width of 4 the rows differ, so a shifted
        // or swapped row is noticed.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 3 == 2 ? -1 : static_cast<int>(i % 3);
        return std::make_shared<PatternData>(pixels, std::vector<Color32>{{0, 0, 0, 255}, {255, 255, 255, 255}}, width,
                                             height);
    }

    HeldJobs _jobs;
};

TEST_F(TextureComponentsTest, ThumbnailIsASpriteOfTheAtlasFilledFramesLater) {
    auto* object = Engine::GameObject::Create("lobby item");
    auto* thumbnails = object->AddComponent<PatternTexture>(_jobs.Runner());
    auto pattern = Pattern(4, 3);

    // Null progress selects the grey rendition. The sprite comes back at once, its place in the
    // atlas reserved before any pixel is computed.
    auto sprite = thumbnails->GetProgress(PatternMeta(7, 4, 3), pattern, nullptr);
    ASSERT_TRUE(sprite);
    ASSERT_EQ(thumbnails->Atlases().size(), 1u);
    const auto& atlas = thumbnails->Atlases()[0];
    EXPECT_EQ(sprite->GetTexture(), atlas.Texture);
    EXPECT_EQ(atlas.Texture->Width(), 512);
    EXPECT_EQ(atlas.Texture->GetFilterMode(), Engine::FilterMode::Point);
    // The first sprite sits 2 in from both edges, which leaves a clear gutter around it.
    EXPECT_EQ(sprite->TextureRect().x, 2);
    EXPECT_EQ(sprite->TextureRect().y, 2);
    EXPECT_EQ(sprite->TextureRect().width, 4);
    EXPECT_EQ(sprite->TextureRect().height, 3);
    EXPECT_EQ(sprite->Pivot().x, 0.5f);
    EXPECT_EQ(sprite->Pivot().y, 0.5f);
    // The next free place: x is 2 + 4 = 6 in the same row, and the row's highest used edge is y 2
    // + 3 = 5.
    EXPECT_EQ((std::vector{atlas.PosX, atlas.PosY, atlas.MaxHeight}), (std::vector{6, 2, 5}));

    // The same id gives the same sprite and no second fill.
    EXPECT_EQ(thumbnails->GetProgress(PatternMeta(7, 4, 3), pattern, nullptr), sprite);
    EXPECT_EQ(_jobs.Started(), 1u);
    EXPECT_EQ(thumbnails->TextureComplete(), 1);
    EXPECT_EQ(atlas.Texture->GetPixel32(2, 2), (Color32{0, 0, 0, 0}));  // not yet filled

    _jobs.FinishAll();
    // Finishing the job writes nothing by itself; this frame collects the colours and puts them
    // into the atlas.
    Frames(1);
    EXPECT_EQ(thumbnails->TextureComplete(), 0);
    // The cells run black, white, empty: mid-grey, white, clear.
    const Color32 g{128, 128, 128, 255}, w{255, 255, 255, 255}, c{0, 0, 0, 0};
    // Indexed as x + y * 4: pixel (1, 2) is cell 9, and 9 % 3 = 0 makes it grey. Black becomes
    // 0.5, and 0.5 * 255 = 127.5 is stored as 128.
    const Color32 expected[12] = {g, w, c, g, w, c, g, w, c, g, w, c};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(atlas.Texture->GetPixel32(2 + x, 2 + y), expected[x + y * 4]) << x << "," << y;
    EXPECT_EQ(atlas.Texture->GetPixel32(2, 2), (Color32{128, 128, 128, 255}));  // black as mid-grey
    EXPECT_EQ(atlas.Texture->GetPixel32(6, 2), (Color32{0, 0, 0, 0}));          // the gutter stays clear
    EXPECT_EQ(atlas.Texture->GetPixel32(1, 2), (Color32{0, 0, 0, 0}));
}

// Five fills against a limit of four leave one waiting when the object is disabled, so both a
// cut-off fill and one that had not started must survive until the object is enabled again.
TEST_F(TextureComponentsTest, ProgressThumbnailShowsStitchesAndCutOffFillsFinishAfterReenable) {
    auto* object = Engine::GameObject::Create("complete window");
    auto* thumbnails = object->AddComponent<PatternTexture>(_jobs.Runner());
    auto pattern = Pattern(2, 2);
    auto progress = std::make_shared<ProgressData>(2, 2);
    // The pattern's cells are 0, 1, -1, 0, so cell 0 is stitched wrong, cell 1 is not stitched,
    // and cell 3 is stitched right in black. The three pixel checks at the end read these cells.
    progress->Pixels = {1, -1, -1, 0};  // cell 0 stitched wrong (white on a black cell)

    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    for (int id = 1; id <= 5; ++id)
        sprites.push_back(thumbnails->GetProgress(PatternMeta(id, 2, 2), pattern, progress));
    EXPECT_EQ(_jobs.Started(), 4u);

    object->SetActive(false);
    EXPECT_EQ(thumbnails->TextureComplete(), 0);
    // These jobs belong to the cut-off fills. Their results are dropped, so the texel stays clear
    // even after two frames.
    _jobs.FinishAll();
    Frames(2);
    const auto& texture = thumbnails->Atlases()[0].Texture;
    EXPECT_EQ(texture->GetPixel32(2, 2), (Color32{0, 0, 0, 0}));

    object->SetActive(true);
    // Each round finishes the running jobs and lets a frame collect them and start those waiting.
    // Five fills need two rounds; the bound makes a stuck fill fail the test instead of hanging
    // it.
    for (int round = 0; round < 3 && thumbnails->UnfinishedFills() > 0; ++round) {
        _jobs.FinishAll();
        Frames(1);
    }
    EXPECT_EQ(thumbnails->UnfinishedFills(), 0u);
    for (const auto& sprite : sprites) {
        int x = static_cast<int>(sprite->TextureRect().x), y = static_cast<int>(sprite->TextureRect().y);
        EXPECT_EQ(texture->GetPixel32(x, y), (Color32{255, 255, 255, 255}));  // the wrong colour, full alpha
        EXPECT_EQ(texture->GetPixel32(x + 1, y), (Color32{0, 0, 0, 0}));
        EXPECT_EQ(texture->GetPixel32(x + 1, y + 1), (Color32{0, 0, 0, 255}));
    }
}

// The record's size and the data's size are set against the atlas and against each other, to show
// that the writes stay within both the atlas and the sprite.
TEST_F(TextureComponentsTest, OversizedOrMismatchedRecordsStayInsideTheAtlas) {
    auto* object = Engine::GameObject::Create("lobby");
    auto* thumbnails = object->AddComponent<PatternTexture>(_jobs.Runner());
    thumbnails->GetProgress(PatternMeta(1, 600, 3), Pattern(600, 3), nullptr);  // wider than an atlas
    thumbnails->GetProgress(PatternMeta(2, 3, 3), Pattern(5, 5), nullptr);      // meta and data disagree
    _jobs.FinishAll();
    Frames(1);
    ASSERT_EQ(thumbnails->Atlases().size(), 1u);
    // Cell 508 sits at x 2 + 508 = 510, and 508 % 3 = 1 makes it white.
    const auto& texture = *thumbnails->Atlases()[0].Texture;
    // The wide one is cut at the atlas's edge: cell 508 of its bottom row lands on x 510.
    EXPECT_EQ(texture.GetPixel32(510, 2), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(texture.GetPixel32(2, 2), (Color32{128, 128, 128, 255}));
    // The other gets a 3 x 3 sprite in a new row (y 9): the data's cells are read by its own width.
    EXPECT_EQ(texture.GetPixel32(2, 9), (Color32{128, 128, 128, 255}));   // cell 0
    EXPECT_EQ(texture.GetPixel32(3, 9), (Color32{255, 255, 255, 255}));   // cell 1
    // With the data's width of 5, (1, 1) is 1 + 1 * 5 = 6, which is black and shown grey. Read by
    // the sprite's width of 3 it would be cell 4, which is white, so the colour tells the two
    // apart.
    EXPECT_EQ(texture.GetPixel32(3, 10), (Color32{128, 128, 128, 255}));  // cell 6 = (1, 1)
    // The data does have a cell here, number 3 and black, so a fill as wide as the data would
    // leave grey at x 5.
    EXPECT_EQ(texture.GetPixel32(5, 9), (Color32{0, 0, 0, 0}));           // outside the sprite
    EXPECT_EQ(thumbnails->UnfinishedFills(), 0u);
}

// A layered texture that records what it hands over.
class RecordingLayers : public LayeredTexture {
public:
    using LayeredTexture::LayeredTexture;
    std::vector<std::shared_ptr<Engine::Texture2D>> delivered;
    std::vector<int> deliveredWidths;
    // May stay null, and then nothing is counted.
    int* deliveries = nullptr;  // counted outside, where the object may be gone
    bool fieldsSetDuringPostProceed = false;
    bool paint = false;

protected:
    // With paint set, every cell becomes opaque red, which cannot be mistaken for the base job's
    // transparent image. Set paint before GetUpdate, since the build started there reads it.
    void TextureJob(Job& job) override {
        if (!paint) return LayeredTexture::TextureJob(job);
        job.Colors.assign(static_cast<std::size_t>(job.Pattern->CellCount()), Engine::Color(1, 0, 0, 1));
    }
    void PostProceed(const std::shared_ptr<Engine::Texture2D>& texture) override {
        delivered.push_back(texture);
        if (deliveries) ++*deliveries;
        // The width tells which request an image belongs to, so tests give competing requests
        // different widths; -1 stands for a pattern that was already gone.
        deliveredWidths.push_back(patternData ? patternData->Width : -1);
        fieldsSetDuringPostProceed = patternData && !_colors.empty();
        // The base runs last, so the record above shows the fields as they were on entry.
        LayeredTexture::PostProceed(texture);
    }
};

TEST_F(TextureComponentsTest, LayeredBuildDeliversAFinishedImageAndClearsItsFields) {
    auto* object = Engine::GameObject::Create("field");
    auto* layers = object->AddComponent<RecordingLayers>(_jobs.Runner());
    layers->paint = true;
    layers->GetUpdate(Pattern(3, 2));
    EXPECT_TRUE(layers->IsBuilding());
    EXPECT_FALSE(layers->NumericComplete());
    // Frames alone deliver nothing while the job is held.
    Frames(2);
    EXPECT_TRUE(layers->delivered.empty());

    _jobs.FinishAll();
    // The numbers are complete as soon as the job ends, but the image still needs the next frame.
    EXPECT_TRUE(layers->NumericComplete());
    Frames(1);
    ASSERT_EQ(layers->delivered.size(), 1u);
    const auto& image = layers->delivered[0];
    EXPECT_EQ(image->Width(), 3);
    EXPECT_EQ(image->Height(), 2);
    EXPECT_EQ(image->GetFilterMode(), Engine::FilterMode::Point);
    // The last cell of a 3 x 2 image, so the paint reached the far corner.
    EXPECT_EQ(image->GetPixel32(2, 1), (Color32{255, 0, 0, 255}));
    EXPECT_TRUE(layers->fieldsSetDuringPostProceed);
    // The pattern was present during PostProceed and is released once the hand-over is over.
    EXPECT_FALSE(layers->GetPatternData());
    EXPECT_FALSE(layers->IsBuilding());
}

TEST_F(TextureComponentsTest, LayeredBuildFollowsEnableDisableAndAbandonRules) {
    auto* object = Engine::GameObject::Create("field");
    auto* layers = object->AddComponent<RecordingLayers>(_jobs.Runner());

    // Asked while inactive: waits for the enable.
    object->SetActive(false);
    layers->GetUpdate(Pattern(2, 2));
    EXPECT_TRUE(layers->RequiresUpdate());
    EXPECT_EQ(_jobs.Started(), 0u);
    object->SetActive(true);
    EXPECT_FALSE(layers->RequiresUpdate());
    EXPECT_EQ(_jobs.Started(), 1u);

    // A second request abandons the first: only the second is delivered.
    layers->GetUpdate(Pattern(5, 1));
    EXPECT_EQ(_jobs.Started(), 2u);
    // Runs both jobs, the abandoned 2 x 2 one too; its result must still not be delivered.
    _jobs.FinishAll();
    Frames(2);
    EXPECT_EQ(layers->deliveredWidths, std::vector<int>{5});
    // The base job gives a transparent image.
    EXPECT_EQ(layers->delivered[0]->GetPixel32(4, 0), (Color32{0, 0, 0, 0}));

    // Disabling during a build abandons it for good.
    layers->GetUpdate(Pattern(4, 4));
    // Unlike a request made while inactive, a running build is not resumed by the next enable: the
    // job count stays at 3 and no second image arrives. A caller that still wants the image has to
    // ask again.
    object->SetActive(false);
    EXPECT_FALSE(layers->GetPatternData());
    object->SetActive(true);
    _jobs.FinishAll();
    Frames(2);
    EXPECT_EQ(layers->delivered.size(), 1u);
    EXPECT_EQ(_jobs.Started(), 3u);
}

TEST_F(TextureComponentsTest, LayeredBuildOfAnEmptyPatternIsRefusedWithALogLine) {
    TestSupport::LogCapture log;
    auto* object = Engine::GameObject::Create("field");
    auto* layers = object->AddComponent<RecordingLayers>(_jobs.Runner());
    // A default pattern has no cells, so the request ends before any job starts and leaves a
    // tagged line in the log.
    layers->GetUpdate(std::make_shared<PatternData>());
    EXPECT_EQ(_jobs.Started(), 0u);
    EXPECT_FALSE(layers->IsBuilding());
    EXPECT_TRUE(log.Contains("[LayeredTexture]"));
}

TEST_F(TextureComponentsTest, LayeredBuildOnRealWorkersSurvivesDestruction) {
    // A worker quick enough may finish a build before the next call, and its
    // image is then handed over at once; what counts is nothing after the destroy.
    std::array<int, 20> deliveredTo{}, beforeDestroy{};
    for (std::size_t i = 0; i < deliveredTo.size(); ++i) {
        auto* object = Engine::GameObject::Create("field");
        // No runner is passed, so the component uses its default and the jobs run on real worker
        // threads.
        auto* layers = object->AddComponent<RecordingLayers>();
        layers->paint = true;
        layers->deliveries = &deliveredTo[i];
        layers->GetUpdate(Pattern(64, 64));
        layers->GetUpdate(Pattern(32, 32));
        // Taken just before the destroy, so hand-overs up to this point are allowed and any later
        // one makes the two arrays differ.
        beforeDestroy[i] = deliveredTo[i];
        Engine::Object::DestroyImmediate(object);
    }
    // Lets leftover jobs end first; the frames after it then give a late hand-over its chance to
    // show up.
    Engine::TaskPool::Shared().WaitIdle();
    Frames(2);
    EXPECT_EQ(deliveredTo, beforeDestroy);  // a destroyed owner is handed nothing

    // The workers and the hand-over still serve a live owner: the later request last.
    int deliveries = 0;
    auto* object = Engine::GameObject::Create("field");
    auto* layers = object->AddComponent<RecordingLayers>();
    layers->paint = true;
    layers->deliveries = &deliveries;
    layers->GetUpdate(Pattern(64, 64));
    layers->GetUpdate(Pattern(32, 32));
    // Waiting for the pool before each frame means the frame finds finished jobs; the bound keeps
    // a lost build from looping forever.
    for (int frame = 0; frame < 1000 && layers->IsBuilding(); ++frame) {
        Engine::TaskPool::Shared().WaitIdle();
        Frames(1);
    }
    EXPECT_FALSE(layers->IsBuilding());
    ASSERT_FALSE(layers->deliveredWidths.empty());
    EXPECT_LE(layers->deliveredWidths.size(), 2u);  // the first only when it finished before the second call
    EXPECT_EQ(layers->deliveredWidths.back(), 32);
    EXPECT_EQ(deliveries, static_cast<int>(layers->deliveredWidths.size()));
}

TEST_F(TextureComponentsTest, MaterialCopyGivesEachGraphicItsOwnParameters) {
    // A copy of the default material, so setting the value here leaves the default one untouched.
    auto shared = std::make_shared<Engine::Material>(*Engine::Material::DefaultUI());
    shared->SetFloat("_Transparent", 0.25f);

    auto* first = Engine::GameObject::CreateUI("numbers");
    auto* firstImage = first->AddComponent<Engine::UI::RawImage>();
    // Here the graphic and its material exist before the copy component is added, the opposite
    // order to the second object.
    firstImage->SetMaterial(shared);
    first->AddComponent<MaterialCopy>();

    // Added before its graphic: the copy is made at the first frame.
    auto* second = Engine::GameObject::CreateUI("progress");
    auto* copy = second->AddComponent<MaterialCopy>();
    auto* secondImage = second->AddComponent<Engine::UI::RawImage>();
    secondImage->SetMaterial(shared);
    EXPECT_FALSE(copy->IsCopied());
    Engine::SceneGraph::RunStartAndUpdate();
    EXPECT_TRUE(copy->IsCopied());

    for (auto* image : {firstImage, secondImage}) {
        ASSERT_TRUE(image->GetMaterial());
        EXPECT_NE(image->GetMaterial(), shared);
        EXPECT_EQ(image->GetMaterial()->GetShader(), shared->GetShader());
        EXPECT_EQ(image->GetMaterial()->GetFloat("_Transparent"), 0.25f);
    }
    // Changing one copy must reach neither the other graphic nor the shared source.
    firstImage->GetMaterial()->SetFloat("_Transparent", 1.0f);
    EXPECT_EQ(secondImage->GetMaterial()->GetFloat("_Transparent"), 0.25f);
    EXPECT_EQ(shared->GetFloat("_Transparent"), 0.25f);

    // A graphic without a material of its own gets a copy of the default one, never the default itself.
    auto* third = Engine::GameObject::CreateUI("plain");
    auto* plain = third->AddComponent<Engine::UI::RawImage>();
    third->AddComponent<MaterialCopy>();
    // Checked without running a frame: with the graphic already there, the copy is made when the
    // component is added.
    ASSERT_TRUE(plain->GetMaterial());
    EXPECT_NE(plain->GetMaterial(), Engine::Material::DefaultUI());
}

}  // namespace
