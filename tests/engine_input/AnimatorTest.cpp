/*
 * Plays two clips on a popup through an animator and checks what they do to its alpha, scale and
 * title position. A trigger name or its hash picks a clip from the controller, the clip starts its
 * tweens, and Frame moves time on until they end and the finished event is raised. The tests also
 * cover a clip cut off by another, inactive or disabled objects, and a popup destroyed halfway.
 */
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/animation/Animator.h"
#include "tests/engine_input/UiFixture.h"

namespace Engine::UI {
namespace {

class AnimatorTest : public Testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        popup = Box("Popup", {400, 300}, {300, 200})->GetGameObject();
        Box("Title", {0, 60}, {200, 40}, popup->GetTransform());
        auto show = std::make_shared<AnimationClip>("PopupShow");
        // The empty path means the animated object itself, while "Title" in the move below names a
        // child. The last two numbers are the delay and the duration.
        show->Fade("", 0.0f, 1.0f, 0.0f, 0.25f).Scale("", 0.8f, 1.0f, 0.0f, 0.3f, Platform::Ease::OutBack);
        show->Move("Title", Vector2{0, 30}, Vector2{0, 60}, 0.1f, 0.3f);
        auto close = std::make_shared<AnimationClip>("PopupClose");
        // Without a start value the tween begins at the current one, so Close can take over at any
        // point of Show.
        close->Fade("", std::nullopt, 0.0f, 0.0f, 0.2f).Scale("", std::nullopt, 0.9f, 0.0f, 0.2f);
        controller = std::make_shared<AnimatorController>();
        controller->AddClip(show, "Show");
        controller->AddClip(close, "Close");
        animator = popup->AddComponent<Animator>();
        animator->SetController(controller);
    }
    // The popup must have a CanvasGroup by now; the tests read this only after setting a trigger.
    float Alpha() const { return popup->GetComponent<CanvasGroup>()->Alpha(); }
    float Scale() const { return popup->GetTransform()->LocalScale().x; }

    GameObject* popup = nullptr;
    std::shared_ptr<AnimatorController> controller;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ShowTriggerPlaysItsClipAndReportsItsLength) {
    const AnimationClip* show = controller->ClipForTrigger(Animator::StringToHash("Show"));
    ASSERT_NE(show, nullptr);
    EXPECT_NEAR(show->Length(), 0.4f, 1e-6);  // the title's move ends last
    EXPECT_EQ(controller->ClipForTrigger("Close")->Length(), 0.2f);
    EXPECT_EQ(controller->ClipForTrigger("Missing"), nullptr);

    std::vector<std::string> finished;
    auto sub = animator->EventOnClipFinished.Subscribe([&](const std::string& n) { finished.push_back(n); });
    animator->SetTrigger("Show");
    EXPECT_EQ(animator->CurrentClip(), show);
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_EQ(Alpha(), 0.0f);  // the start values show at once
    EXPECT_NEAR(Scale(), 0.8f, 1e-6);
    Frame(9);  // 0.15 s
    // The fade lasts 0.25 s, so at 0.15 s it is still under way.
    EXPECT_GT(Alpha(), 0.2f);
    EXPECT_LT(Alpha(), 1.0f);
    Frame(20);  // past 0.4 s
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_NEAR(Scale(), 1.0f, 1e-5);
    EXPECT_EQ(popup->GetTransform()->Find("Title")->GetGameObject()->GetRectTransform()->AnchoredPosition(),
              (Vector2{0, 60}));
    EXPECT_EQ(finished, std::vector<std::string>{"PopupShow"});

    animator->SetTrigger(Animator::StringToHash("Close"));
    // Frames are 1/60 s, so 15 of them are 0.25 s, enough for the 0.2 s clip.
    Frame(15);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_NEAR(Scale(), 0.9f, 1e-5);
    EXPECT_EQ(finished, (std::vector<std::string>{"PopupShow", "PopupClose"}));
}

TEST_F(AnimatorTest, ANewTriggerCutsTheClipOffAndInactiveObjectsWait) {
    animator->SetTrigger("Show");
    Frame(3);
    animator->SetTrigger("Close");  // from wherever Show got to
    Frame(15);
    // Show's own fade would have reached 1 by now, 18 frames or 0.3 s after it began, so 0 means
    // its tweens were stopped.
    EXPECT_EQ(Alpha(), 0.0f);

    popup->SetActive(false);
    animator->SetTrigger("Show");
    // An inactive object keeps the trigger and plays nothing until it is active again.
    EXPECT_FALSE(animator->IsPlaying());
    popup->SetActive(true);  // the trigger fires now
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_EQ(animator->CurrentClip()->Name(), "PopupShow");

    // Disabling stops the clip where it is; unknown names change nothing.
    animator->SetEnabled(false);
    EXPECT_FALSE(animator->IsPlaying());
    animator->SetEnabled(true);
    animator->SetTrigger("Nothing");
    EXPECT_FALSE(animator->IsPlaying());
    // Play takes the clip's own name, such as "PopupClose", not the trigger "Close", and returns
    // whether it found one.
    EXPECT_FALSE(animator->Play("Nothing"));
    EXPECT_TRUE(animator->Play("PopupClose"));
}

TEST_F(AnimatorTest, DestroyingTheObjectMidClipIsSafe) {
    animator->SetTrigger("Show");
    Frame(2);
    Object::Destroy(popup);
    // Half a second outlasts the 0.4 s clip, so any tween still aimed at the popup would have to
    // run in this time.
    Frame(30);
    EXPECT_EQ(Platform::TweenManager::Shared().ActiveCount(), 0u);
}

}  // namespace
}  // namespace Engine::UI
