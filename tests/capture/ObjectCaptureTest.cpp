// One UI rectangle drawn alone into a picture: its size, what fills it, and
// that only one capture runs at a time.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/sdl/GlWindow.h"
#include "services/capture/ObjectCapture.h"
#include "services/capture/ScreenShotsHelper.h"
#include "tests/support/LogCapture.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "tests/engine/EngineTestSupport.h"

namespace CaptureTest {
namespace {

using Common::ObjectCapture;
using Engine::Color32;

using EngineTest::SharedWindow;

// Compares red, green and blue with a little room for rendering differences. Alpha is ignored, so
// a test that cares about it must check it separately.
bool Near(Color32 a, Color32 b, int tolerance = 3) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

// Runs on the real frame loop with a GL context; the rig's template registered.
class ObjectCaptureTest : public UiFrameworkTest::FrameworkTest {
protected:
    void SetUp() override {
        std::string error;
        window = SharedWindow(error);
        // A fatal failure here leaves SetUp before the base fixture is set up, and the test body
        // is then not run.
        ASSERT_NE(window, nullptr) << "no GL: " << error;
        FrameworkTest::SetUp();
        window->RefreshSize();
        // Repeated for each test, because one of them unregisters the template.
        ObjectCapture::RegisterTemplate();
    }

    // A target of `size` UI units: its left half red, its right half blue, under the canvas.
    Engine::RectTransform* MakeTarget(Engine::Vector2 size) {
        Engine::GameObject* target = Engine::GameObject::CreateUI("Target", canvasObject->GetTransform());
        target->GetRectTransform()->SetSizeDelta(size);
        target->GetRectTransform()->SetLocalScale({0.5f, 0.5f, 1});  // shown small: the capture ignores it
        Engine::GameObject* left = Engine::GameObject::CreateUI("Left", target->GetTransform());
        // Anchors at 0 to 0.5 and 0.5 to 1 with zero offsets make the two halves follow the
        // target's size, so the colours meet in the middle at whatever size is asked for.
        left->GetRectTransform()->SetAnchors({0, 0}, {0.5f, 1});
        left->GetRectTransform()->SetOffsetMin({0, 0});
        left->GetRectTransform()->SetOffsetMax({0, 0});
        left->AddComponent<Engine::UI::Image>()->SetColor(Engine::Color(1, 0, 0, 1));
        Engine::GameObject* right = Engine::GameObject::CreateUI("Right", target->GetTransform());
        right->GetRectTransform()->SetAnchors({0.5f, 0}, {1, 1});
        right->GetRectTransform()->SetOffsetMin({0, 0});
        right->GetRectTransform()->SetOffsetMax({0, 0});
        right->AddComponent<Engine::UI::Image>()->SetColor(Engine::Color(0, 0, 1, 1));
        return target->GetRectTransform();
    }

    // The count tells "not answered yet" from "answered with nothing", since the picture is null
    // in both cases, and it would reveal a callback that ran twice.
    struct Answer {
        int calls = 0;
        std::shared_ptr<Engine::Texture2D> picture;
    };
    std::shared_ptr<Answer> Capture(Engine::RectTransform* target, int width, int height) {
        // Shared with the callback, which may run frames after this function has returned.
        auto answer = std::make_shared<Answer>();
        ObjectCapture::TakeScreenshotFromTarget(target, width, height, [answer](std::shared_ptr<Engine::Texture2D> p) {
            ++answer->calls;
            answer->picture = std::move(p);
        });
        return answer;
    }

    Engine::Sdl::GlWindow* window = nullptr;
};

TEST_F(ObjectCaptureTest, APictureOfTheRequestedSizeFilledByTheTarget) {
    // The pattern sizes of the complete window at their pixels a cell (10, 10, 5).
    const struct {
        int width, height;
    } cases[] = {{960, 640}, {600, 600}, {1250, 1250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // A quarter of the picture in each direction, for example 240 by 160 units for 960 by 640
        // pixels. The proportions are equal, so the target fills the picture without a margin, and
        // the pixel size must come from the arguments.
        auto* target = MakeTarget({static_cast<float>(c.width) / 4, static_cast<float>(c.height) / 4});
        auto answer = Capture(target, c.width, c.height);
        // The instance exists while a capture is pending, and this is also what turns a second one
        // away.
        EXPECT_NE(ObjectCapture::Instance(), nullptr);
        Frame(3);
        ASSERT_EQ(answer->calls, 1);
        ASSERT_NE(answer->picture, nullptr);
        const Engine::Image& image = answer->picture->GetImage();
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(answer->picture->GetFilterMode(), Engine::FilterMode::Point);
        // Left half red, right half blue, edge to edge; nothing see-through.
        EXPECT_TRUE(Near(image.At(2, c.height / 2), {255, 0, 0, 255}));
        // The samples lie 3 pixels to either side of the middle, at 477 and 483 for a width of
        // 960, so a shifted or badly scaled copy would show the wrong colour.
        EXPECT_TRUE(Near(image.At(c.width / 2 - 3, 2), {255, 0, 0, 255}));
        EXPECT_TRUE(Near(image.At(c.width / 2 + 3, c.height - 3), {0, 0, 255, 255}));
        EXPECT_TRUE(Near(image.At(c.width - 3, c.height / 2), {0, 0, 255, 255}));
        // Near does not look at alpha, so the whole picture is checked for opaque pixels here.
        for (const auto& p : image.pixels) ASSERT_EQ(p.a, 255);
        // The rig is gone, the target untouched.
        EXPECT_EQ(ObjectCapture::Instance(), nullptr);
        EXPECT_EQ(Engine::GameObject::Find(ObjectCapture::kTemplateName), nullptr);
        EXPECT_FLOAT_EQ(target->LocalScale().x, 0.5f);
        // The extra frame lets the destruction finish before the next case builds its own target.
        Engine::Object::Destroy(target->GetGameObject());
        Frame();
    }
}

TEST_F(ObjectCaptureTest, ASecondCaptureInTheSameFrameGetsNothingAtOnceAndTheFirstCompletes) {
    auto* target = MakeTarget({120, 80});
    auto first = Capture(target, 960, 640);
    auto second = Capture(target, 600, 600);
    // The refused call is answered inside the call itself with a null picture; it is neither
    // queued nor able to disturb the first one.
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->picture, nullptr);
    EXPECT_EQ(first->calls, 0);
    Frame(3);
    ASSERT_EQ(first->calls, 1);
    ASSERT_NE(first->picture, nullptr);
    EXPECT_EQ(first->picture->Width(), 960);
    // Once it is done the next capture runs again.
    auto third = Capture(target, 60, 60);
    Frame(3);
    ASSERT_EQ(third->calls, 1);
    ASSERT_NE(third->picture, nullptr);
    EXPECT_EQ(third->picture->Width(), 60);
}

TEST_F(ObjectCaptureTest, EdgeSizesAndAWideTargetInASquare) {
    auto* target = MakeTarget({200, 100});
    auto tiny = Capture(target, 0, 0);
    Frame(3);
    ASSERT_NE(tiny->picture, nullptr);
    // A size of zero is raised to one pixel in each direction, so the caller still gets a picture.
    EXPECT_EQ(tiny->picture->Width(), 1);
    EXPECT_EQ(tiny->picture->Height(), 1);

    // Wider than tall into a square: fitted to the width, centred; the rest is the clear colour.
    auto square = Capture(target, 200, 200);
    Frame(3);
    ASSERT_NE(square->picture, nullptr);
    const Engine::Image& image = square->picture->GetImage();
    // The 200 by 100 target fits the width at scale 1 and is centred, so it covers rows 50 to 150.
    // Rows 10, 40 and 190 show the clear colour, while row 60 is already inside.
    const Color32 clear{0xF6, 0xF1, 0xEA, 255};
    EXPECT_TRUE(Near(image.At(100, 10), clear));
    EXPECT_TRUE(Near(image.At(100, 190), clear));
    EXPECT_TRUE(Near(image.At(10, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(image.At(190, 100), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(image.At(10, 60), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(image.At(10, 40), clear));
}

TEST_F(ObjectCaptureTest, TheSetupSeesTheCopyAndATargetGoneGivesNothing) {
    auto* target = MakeTarget({100, 100});
    Engine::RectTransform* seen = nullptr;
    auto answer = std::make_shared<Answer>();
    ObjectCapture::TakeScreenshotFromTarget(
        target, 50, 50,
        [answer](std::shared_ptr<Engine::Texture2D> p) {
            ++answer->calls;
            answer->picture = std::move(p);
        },
        [&seen](Engine::RectTransform* copy) {
            seen = copy;
            // Paint the copy's left half green: the picture shows the copy, not the target.
            copy->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Engine::UI::Image>()->SetColor(
                Engine::Color(0, 1, 0, 1));
        });
    Frame(3);
    // Only compared with null: the copy belonged to the capture and must not be dereferenced once
    // that is over.
    ASSERT_NE(seen, nullptr);
    ASSERT_NE(answer->picture, nullptr);
    EXPECT_TRUE(Near(answer->picture->GetImage().At(5, 25), {0, 255, 0, 255}));
    // The target's own left half is still red, so the setup's change reached nothing but the copy.
    EXPECT_EQ(target->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Engine::UI::Image>()->GetColor().r, 1);

    auto gone = Capture(target, 50, 50);
    // Destroyed after the request but before a frame has run. The callback must still come once,
    // with null, and the instance must be released, or later captures would be refused.
    Engine::Object::Destroy(target->GetGameObject());
    Frame(3);
    EXPECT_EQ(gone->calls, 1);
    EXPECT_EQ(gone->picture, nullptr);
    EXPECT_EQ(ObjectCapture::Instance(), nullptr);
}

TEST_F(ObjectCaptureTest, WithoutTheRigTemplateEveryCaptureGetsNothing) {
    // Undoes the registration from SetUp. The answer is checked without running a frame, so the
    // refusal has to come from within the call.
    Engine::AssetCatalog::UnregisterTemplate(ObjectCapture::kTemplateName);
    auto* target = MakeTarget({100, 100});
    auto answer = Capture(target, 50, 50);
    EXPECT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->picture, nullptr);
}

TEST_F(ObjectCaptureTest, AFullScreenScreenshotIsWrittenUnderItsSize) {
    TestSupport::TempDir folder;
    Engine::GameObject* object = Engine::GameObject::Create("Shot");
    auto* helper = object->AddComponent<Common::ScreenShotsHelper>();
    std::optional<std::string> written;
    // The test does not create the "shots" folder, so the helper has to. The optional separates a
    // callback that never ran from one that ran with an empty path.
    helper->Init(folder.Path() + "/shots", [&written](const std::string& path) { written = path; });
    Frame(2);
    ASSERT_TRUE(written.has_value());
    const std::string expected = Common::ScreenShotsHelper::FilePath(folder.Path() + "/shots", Engine::Screen::Width(),
                                                                     Engine::Screen::Height());
    EXPECT_EQ(*written, expected);
    std::string error;
    // Decoding the file shows that a complete image was written, not just that the path was
    // reported.
    auto image = Engine::ImageCodec::Load(expected, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, Engine::Screen::Width());
    // The test does not destroy the object itself; it goes away once the screenshot is done.
    EXPECT_EQ(Engine::GameObject::Find("Shot"), nullptr);
}

}  // namespace
}  // namespace CaptureTest
