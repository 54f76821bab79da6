/*
 * Checks the small views around the field: palette buttons, stitch effects and the switch between
 * normal and disabled materials. Most checks follow a call directly, because these views change
 * their objects at once; only the effect animations need time, which Seconds supplies by moving a
 * manual clock and updating the shared tween manager. Several tests work on copies or children,
 * and look at whether a change stays with the object it was meant for.
 */
#include <gtest/gtest.h>

#include "core/effects/DrawEffectView.h"
#include "core/effects/EffectsPool.h"
#include "core/overlays/ShaderSwitcher.h"
#include "core/palette/PaletteColorView.h"
#include "core/palette/PaletteImages.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/tween/TweenManager.h"

namespace {

using PixelArtCore::Views::DrawEffectView;
using PixelArtCore::Views::PaletteColorView;

class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneGraph::Reset();
        _clock = Engine::Time::UseManualClock();
    }
    // The tween manager is shared by the whole process, so its tweens are killed before the
    // objects they drive are destroyed.
    void TearDown() override {
        Platform::TweenManager::Shared().KillAll();
        Engine::SceneGraph::Reset();
        Engine::Time::UseClock(nullptr);
    }
    // Runs one frame more than the time needs, so that a tween of that length is over despite
    // rounding: 0.5 s gives 30 + 1 = 31 frames. Only tweens are updated, not routines or input.
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i) {
            _clock->Advance(1.0 / 60.0);
            Engine::Time::BeginFrame();
            Platform::TweenManager::Shared().Update();
        }
    }
    std::shared_ptr<Engine::ManualClock> _clock;
};

TEST_F(ViewsTest, PaletteButtonShowsItsNumberSelectionAndDoneMark) {
    auto* root = Engine::GameObject::CreateUI("Palette");
    PaletteColorView* view = PaletteColorView::Create(root->GetTransform(), 100);
    // Starts at a value the action never sets, so a press that does nothing is noticed.
    int clicked = -2;
    view->SetColor(PixelArtCore::PaletteImages::NumberSprites()[4], {250, 240, 100, 255}, [&] { clicked = 4; });
    EXPECT_TRUE(view->NumberIcon()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(view->NumberIcon()->GetSprite(), PixelArtCore::PaletteImages::NumberSprites()[4]);
    EXPECT_EQ(view->BackgroundIcon()->GetColor(), Engine::Color(Engine::Color32{250, 240, 100, 255}));

    // The swatch's button calls the kept action.
    view->BackgroundIcon()->GetGameObject()->GetComponent<Engine::UI::Button>()->Press();
    EXPECT_EQ(clicked, 4);

    view->Selected(true);
    EXPECT_TRUE(view->SelectedImage()->ActiveSelf());
    view->Selected(false);
    EXPECT_FALSE(view->SelectedImage()->ActiveSelf());

    view->ColorDone(true);  // finished: the mark instead of the number
    EXPECT_TRUE(view->CompleteImage()->ActiveSelf());
    EXPECT_FALSE(view->NumberIcon()->GetGameObject()->ActiveSelf());
    view->ColorDone(false);  // reopened by a cleared cell
    EXPECT_FALSE(view->CompleteImage()->ActiveSelf());
    EXPECT_TRUE(view->NumberIcon()->GetGameObject()->ActiveSelf());

    // Takes away the picture and the action together, so the view copied below carries no click of
    // its own.
    view->SetColor(nullptr, {0, 0, 0, 255}, {});  // no number picture: no number
    EXPECT_FALSE(view->NumberIcon()->GetGameObject()->ActiveSelf());

    // A copy made from the button as a template clicks for itself.
    auto* copy = Engine::GameObject::Instantiate(view->GetGameObject(), root->GetTransform());
    auto* copyView = copy->GetComponent<PaletteColorView>();
    ASSERT_NE(copyView, nullptr);
    int copyClicked = 0;
    copyView->SetColor(nullptr, {10, 10, 10, 255}, [&] { ++copyClicked; });
    copyView->BackgroundIcon()->GetGameObject()->GetComponent<Engine::UI::Button>()->Press();
    EXPECT_EQ(copyClicked, 1);
    // The copy's icon must lie under the copy. If it still pointed into the original button,
    // colours and clicks would go there instead.
    EXPECT_TRUE(copyView->BackgroundIcon()->GetTransform()->IsChildOf(copy->GetTransform()));
}

TEST_F(ViewsTest, EffectsTintTheirOwnMaterialsAndAnimateTheCross) {
    auto* pool = Engine::GameObject::CreateUI("Pool");
    auto* idle = Engine::GameObject::CreateUI("Idle", pool->GetTransform());
    auto* templateObject = DrawEffectView::CreateTemplate(pool->GetTransform(), 0.2f);
    auto* effects = pool->AddComponent<PixelArtCore::EffectsPool>();
    effects->SetPoolContainer(idle->GetTransform());
    effects->SetPrefab(templateObject);

    // Neither object is given back to the pool in between, so the same key has to yield two
    // separate copies.
    DrawEffectView* a = effects->GetObject("EffectKey");
    DrawEffectView* b = effects->GetObject("EffectKey");
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, b);
    // Each copy drives its own parts, not the template's.
    EXPECT_TRUE(a->RightStitch()->IsChildOf(a->GetTransform()));
    EXPECT_TRUE(b->GrayBg()->GetTransform()->IsChildOf(b->GetTransform()));
    a->SetColor(Engine::Color(1, 0, 0));
    b->SetColor(Engine::Color(0, 0, 1));
    EXPECT_NE(a->BackgroundMaterial(), b->BackgroundMaterial());
    // Read after both copies were tinted: with a shared material, the later blue would have
    // replaced this red.
    EXPECT_EQ(a->LeftMaterial()->GetColor("_Color"), Engine::Color(1, 0, 0));
    EXPECT_EQ(b->RightMaterial()->GetColor("_Color"), Engine::Color(0, 0, 1));
    // Despite its name the value works as opacity, with 0 for a clear cell and 1 for a fully shown
    // one.
    EXPECT_EQ(a->BackgroundMaterial()->GetFloat("_Transparency"), 0.0f);

    std::vector<int> order;
    // The two callbacks write different numbers into one list, which shows both that each ran once
    // and that they ran in the order given.
    a->StartAnimation(true, {[&] { order.push_back(1); }, [&] { order.push_back(2); }});
    EXPECT_TRUE(a->GrayBg()->GetGameObject()->ActiveSelf());
    // No frame has run yet, so the starting pose is set by StartAnimation itself. The right stitch
    // begins 10 units off on both axes, and the left one begins at size zero.
    EXPECT_EQ(a->RightStitch()->AnchoredPosition(), (Engine::Vector2{10, -10}));
    EXPECT_EQ(a->LeftStitch()->SizeDelta(), (Engine::Vector2{0, 0}));
    Seconds(0.5f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(a->BackgroundMaterial()->GetFloat("_Transparency"), 1.0f);  // stitching fades the cell in
    // By the end the left stitch has grown from nothing to 20 x 20 and the right one has moved
    // back to its place.
    EXPECT_EQ(a->LeftStitch()->SizeDelta(), (Engine::Vector2{20, 20}));
    EXPECT_EQ(a->RightStitch()->AnchoredPosition(), (Engine::Vector2{0, 0}));

    // An empty callback list is allowed, and the animation then simply ends.
    b->StartAnimation(false, {});  // unstitching: no grey layer, the cell stays clear
    Seconds(0.5f);
    EXPECT_FALSE(b->GrayBg()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(b->BackgroundMaterial()->GetFloat("_Transparency"), 0.0f);
}

TEST_F(ViewsTest, ShaderSwitcherSwitchesOnceUnlessForcedAndSparesImmuneObjects) {
    // Both materials use the same shader, so the checks below compare which object is set, not how
    // it looks.
    auto normal = std::make_shared<Engine::Material>(Engine::Shader::DefaultUI());
    auto disabled = std::make_shared<Engine::Material>(Engine::Shader::DefaultUI());
    auto grey = Engine::Sprite::Create(Engine::Texture2D::White());

    auto* root = Engine::GameObject::CreateUI("Button");
    auto* image = root->AddComponent<Engine::UI::Image>();
    auto* immune = Engine::GameObject::CreateUI("Icon", root->GetTransform());
    auto* immuneImage = immune->AddComponent<Engine::UI::Image>();
    auto* hidden = Engine::GameObject::CreateUI("Hidden", root->GetTransform());
    auto* hiddenImage = hidden->AddComponent<Engine::UI::RawImage>();
    // Hidden before the first switch, so that the switch meets an inactive child.
    hidden->SetActive(false);

    auto* switcher = root->AddComponent<ShaderSwitcher>();
    switcher->SetMaterials(normal, disabled);
    switcher->SetSprites(nullptr, grey);
    switcher->AddImmunableObject(immune);

    // The first argument asks for the disabled look and the second forces the work. The repeated
    // call asks for the state already set without force, so it is ignored and the count stays at
    // 1.
    switcher->Switch(true, false);
    switcher->Switch(true, false);
    EXPECT_EQ(switcher->SwitchCount(), 1);
    EXPECT_EQ(image->GetMaterial(), disabled);
    // Immunity covers the material only.
    EXPECT_NE(immuneImage->GetMaterial(), disabled);
    EXPECT_EQ(immuneImage->GetSprite(), grey);  // the picture still reaches an immune image
    // An inactive child is passed over and keeps the material it had.
    EXPECT_NE(hiddenImage->GetMaterial(), disabled);
    // Forcing repeats the work even though the state is the same, so the count goes up to 2.
    switcher->Switch(true, true);
    EXPECT_EQ(switcher->SwitchCount(), 2);

    auto* collector = root->AddComponent<ShaderSwitcherCollector>();
    collector->ShaderSwitchers.emplace_back(switcher);
    // An empty entry in the list must be skipped when the collector enables its switchers.
    collector->ShaderSwitchers.emplace_back(nullptr);
    collector->SetEnable();
    EXPECT_TRUE(switcher->IsEnable());
    EXPECT_EQ(image->GetMaterial(), normal);
    // The switcher was just enabled through the collector, so toggling has to bring it back to
    // disabled.
    switcher->Toggle();
    EXPECT_TRUE(switcher->IsDisable());
}

}  // namespace
