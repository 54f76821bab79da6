/*
 * Drives one lobby card through its life: it gets a model, then a pattern id, frames run until the
 * picture or the saved work has loaded, and the card's state is read back. The fixture builds the
 * card under a canvas with a thumbnail atlas and records the card class's static click and clear
 * events in vectors. Loading takes several frames, so tests store their files first, give the
 * model before the id, and then poll with FramesUntil. The list of owned patterns is static and is
 * emptied before and after each test.
 */
#include <filesystem>
#include <memory>
#include <vector>

#include "core/textures/PatternTexture.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"
#include "tests/lobby/LobbyTestSupport.h"
#include "ui/screens/lobby/LobbyShared.h"
#include "ui/screens/lobby/LobbyTemplates.h"
#include "ui/screens/lobby/LobbyWindowItemView.h"

namespace LobbyTest {
namespace {

using Game::LobbyShared;
using Game::LobbyWindowItemView;

// One recorded EventOnClick call. Keeping them in a list lets a test check both how many taps got
// through and what each one handed on.
struct Click {
    std::int32_t id;
    // Shared, so the records stay alive here after the card has moved on to another pattern.
    std::shared_ptr<PixelArtCore::GameData> data;
    bool hasProgress;
};

// One card on a canvas, with the lobby's thumbnail atlas, as a grid gives it out.
class LobbyWindowItemViewTest : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        // Ids left over from another test would hide badges that are expected here.
        LobbyShared::PatternsOwned.clear();
        atlas = canvasObject->AddComponent<PixelArtCore::PatternTexture>();
        Engine::GameObject* object = Game::Lobby::BuildLobbyItem(canvasObject->GetTransform());
        // No grid lays the card out in these tests, so its size is set by hand.
        object->GetRectTransform()->SetSizeDelta({500, 500});
        item = object->GetComponent<LobbyWindowItemView>();
        // The events belong to the class and not to this card, so the handlers hear the taps of
        // any card. Both subscriptions go into one disposable so that TearDown can end them
        // together.
        subscriptions.Add(LobbyWindowItemView::EventOnClick.Subscribe(
            [this](std::int32_t id, std::shared_ptr<PixelArtCore::GameData> data, bool progress) {
                clicks.push_back({id, std::move(data), progress});
            }));
        subscriptions.Add(LobbyWindowItemView::EventOnClearClick.Subscribe([this](std::int32_t id) { clears.push_back(id); }));
    }
    void TearDown() override {
        // The handlers capture this, while the static events outlive the fixture, so the
        // subscriptions must end before the fixture object goes.
        subscriptions.Dispose();
        LobbyShared::PatternsOwned.clear();
        LobbyFixture::TearDown();
    }
    // Hands the card a fresh model with the shared atlas. This picks no pattern; UpdateItem does
    // that afterwards. showClear only allows the reset button: a card without saved work still
    // hides it.
    void Give(bool showClear) {
        auto model = std::make_shared<Game::LobbyWindowItemModel>();
        model->PatternTexture = atlas;
        model->ShowClear = showClear;
        item->SetModel(model);
    }
    // Reads the cover's opacity by hierarchy path, so it depends on the names Card, Frame and
    // Loader in the card's template.
    float LoaderAlpha() const { return item->GetGameObject()->GetTransform()->Find("Card/Frame/Loader")
                                           ->GetGameObject()->GetComponent<Engine::UI::CanvasGroup>()->Alpha(); }

    PixelArtCore::PatternTexture* atlas = nullptr;
    // Not owned by the fixture: the card's object hangs under the canvas, and the atlas sits on
    // the canvas object itself.
    LobbyWindowItemView* item = nullptr;
    std::vector<Click> clicks;
    std::vector<std::int32_t> clears;
    Engine::CompositeDisposable subscriptions;
};

TEST_F(LobbyWindowItemViewTest, APatternWithoutProgressShowsItsPictureAndTheCoverFadesOut) {
    StorePicture(7, 60, 40);
    // 7 is a library id, so without this entry the card would carry the advert badge.
    LobbyShared::PatternsOwned = {7};
    Give(true);
    item->UpdateItem(7);
    EXPECT_EQ(item->GetGameObject()->Name(), "Item_7");
    // Read before a single frame has run: UpdateItem itself raises the cover at full opacity, so
    // the card is covered from the moment it changes pattern.
    EXPECT_TRUE(item->LoaderShown());
    EXPECT_FLOAT_EQ(LoaderAlpha(), 1.0f);
    ASSERT_TRUE(FramesUntil([&] { return item->Initialized(); }));

    ASSERT_NE(item->Preview(), nullptr);
    EXPECT_EQ(item->Preview()->Width(), 60);
    EXPECT_EQ(item->PreviewImage()->GetTexture(), item->Preview());
    EXPECT_EQ(item->PreviewImage()->GetColor(), LobbyWindowItemView::kClearPreviewColor);
    auto* fitter = item->PreviewImage()->GetGameObject()->GetComponent<Engine::UI::RatioFitter>();
    auto* progressFitter = item->ProgressImage()->GetGameObject()->GetComponent<Engine::UI::RatioFitter>();
    // Both fitters get 60 / 40 = 1.5, so the progress image would lie exactly over the preview.
    // This holds even though the progress image is off for this pattern.
    EXPECT_FLOAT_EQ(fitter->AspectRatio(), 1.5f);
    EXPECT_FLOAT_EQ(progressFitter->AspectRatio(), 1.5f);
    EXPECT_FALSE(item->HasProgress());
    EXPECT_FALSE(item->ProgressImage()->IsEnabled());
    EXPECT_FALSE(item->ClearShown());  // nothing to reset
    EXPECT_FALSE(item->BadgeShown());  // owned

    // The fade is bracketed, not measured: 0.25 s after loading the cover is strictly between
    // clear and opaque, and by 0.25 + 0.3 = 0.55 s it is gone. A change to the fade time must stay
    // within these bounds or move them.
    Seconds(0.25);
    EXPECT_GT(LoaderAlpha(), 0.0f);
    EXPECT_LT(LoaderAlpha(), 1.0f);
    EXPECT_TRUE(item->LoaderShown());
    Seconds(0.3);
    EXPECT_FALSE(item->LoaderShown());
}

TEST_F(LobbyWindowItemViewTest, SavedProgressIsDrawnOverTheDimmedPreviewOnceTheThreeRecordsAreIn) {
    StorePicture(12, 40, 30);
    StoreProgress(12, 5, 41);
    Give(true);
    item->UpdateItem(12);
    // ProgressDrawn is the condition to wait for here, because Initialized can already hold when
    // the saved records could not be drawn.
    ASSERT_TRUE(FramesUntil([&] { return item->ProgressDrawn(); }));
    EXPECT_TRUE(item->HasProgress());
    EXPECT_TRUE(item->ClearShown());
    EXPECT_EQ(item->PreviewImage()->GetColor(), LobbyWindowItemView::kInProgressPreviewColor);
    ASSERT_TRUE(item->ProgressImage()->IsEnabled());
    auto sprite = item->ProgressImage()->GetSprite();
    ASSERT_NE(sprite, nullptr);
    // The thumbnail's size comes from the stored pattern, 4 by 3 cells, and not from the 40 by 30
    // picture. The tap test stores a 50 by 50 picture and still reads a width of 4.
    EXPECT_EQ(sprite->Size().x, 4.0f);  // one atlas pixel per cell
    EXPECT_EQ(sprite->Size().y, 3.0f);
    // The atlas was empty before this card, so its first thumbnail lands in the first texture.
    EXPECT_EQ(sprite->GetTexture(), atlas->Atlases().front().Texture);
    auto* percent = item->GetGameObject()->GetTransform()->Find("Card/PercentChip/PercentText");
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->GetGameObject()->GetComponent<Engine::UI::Text>()->GetText(), "41%");

    // The own works' cards never offer the reset.
    Engine::GameObject* other = Game::Lobby::BuildLobbyItem(canvasObject->GetTransform());
    auto* mine = other->GetComponent<LobbyWindowItemView>();
    auto model = std::make_shared<Game::LobbyWindowItemModel>();
    model->PatternTexture = atlas;
    // ShowClear is left at its default, and the check below relies on that being off. Pattern 12
    // has saved work, so only the model can be what hides the button.
    mine->SetModel(model);
    mine->UpdateItem(12);
    ASSERT_TRUE(FramesUntil([&] { return mine->ProgressDrawn(); }));
    EXPECT_FALSE(mine->ClearShown());
    EXPECT_EQ(mine->ProgressImage()->GetSprite(), sprite);  // the atlas keeps one thumbnail per pattern
}

TEST_F(LobbyWindowItemViewTest, TheAdvertBadgeMarksOnlyLockedLibraryPatterns) {
    struct Case {
        std::int32_t id;
        std::vector<std::int32_t> owned;
        bool badge;
    };
    // The badge needs two things: an id below 100000 and no entry in PatternsOwned. 99999 and
    // 100000 stand on either side of that limit, and 5 appears with and without an entry in the
    // owned list.
    const std::vector<Case> cases = {
        {5, {}, true},           // a library pattern nobody unlocked
        {5, {3, 5}, false},      // unlocked by an advert
        {99999, {}, true},       // the last library id
        {100000, {}, false},     // the first imported one
        {100042, {}, false},
    };
    Give(true);
    for (const Case& c : cases) {
        // The list has to be set before UpdateItem, which is where the card reads it. No picture
        // is stored and no frame runs, so the badge is settled within that call.
        LobbyShared::PatternsOwned = c.owned;
        item->UpdateItem(c.id);
        EXPECT_EQ(item->BadgeShown(), c.badge) << c.id;
    }

    LobbyShared::PatternsOwned.clear();
    item->UpdateItem(5);
    ASSERT_TRUE(item->BadgeShown());
    // PatternsOwned stays empty, so the card goes by the id in the event: 6 leaves the badge
    // alone, and 5 hides it without another UpdateItem.
    LobbyShared::EventOnAdsUpdate.Invoke(6);  // another pattern
    EXPECT_TRUE(item->BadgeShown());
    LobbyShared::EventOnAdsUpdate.Invoke(5);
    EXPECT_FALSE(item->BadgeShown());
}

TEST_F(LobbyWindowItemViewTest, APictureThatArrivesAfterTheCardMovedOnIsDropped) {
    StorePicture(7, 60, 40);  // on disk: arrives within a few frames
    Give(true);
    item->UpdateItem(7);
    // The load for 7 has been asked for when the card turns to 8. If its late result were taken,
    // card 8 would show the picture of pattern 7.
    item->UpdateItem(8);  // recycled at once; 8's picture never arrives
    // Long enough for a picture on disk (the end of this test shows 7's arriving).
    for (int i = 0; i < 150; ++i) {
        // 150 rounds of at least 2 ms give the load some 0.3 s of real time as well as 150 frames.
        // The wait is fixed because the expected outcome is that nothing changes, which leaves no
        // condition to poll for.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frame();
    }
    EXPECT_EQ(item->PatternId(), 8);
    EXPECT_EQ(item->GetGameObject()->Name(), "Item_8");
    EXPECT_FALSE(item->Initialized());
    EXPECT_EQ(item->Preview(), nullptr);
    EXPECT_EQ(item->PreviewImage()->GetTexture(), nullptr);
    EXPECT_TRUE(item->LoaderShown());  // the cover stays while no picture came

    // Having dropped the first load must not stop pattern 7 from loading again on the same card.
    item->UpdateItem(7);  // back to a pattern whose picture is there
    ASSERT_TRUE(FramesUntil([&] { return item->Initialized(); }));
    EXPECT_EQ(item->Preview()->Width(), 60);
}

TEST_F(LobbyWindowItemViewTest, ATapHandsOnThePictureAndTheSavedRecords) {
    StorePicture(3, 50, 50);
    Give(true);
    item->Click();  // no pattern yet
    item->UpdateItem(3);
    // Until Initialized holds there is no picture to hand on, so a tap is ignored. It is not kept
    // for later either: the count after the third tap is exactly one.
    item->Click();  // before the picture arrived
    EXPECT_TRUE(clicks.empty());
    ASSERT_TRUE(FramesUntil([&] { return item->Initialized(); }));
    item->Click();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].id, 3);
    EXPECT_FALSE(clicks[0].hasProgress);
    ASSERT_NE(clicks[0].data, nullptr);
    // Without saved work the tap passes on the very texture the card shows, and leaves the meta
    // and progress records null.
    EXPECT_EQ(clicks[0].data->TargetTexture, item->Preview());
    EXPECT_EQ(clicks[0].data->TargetMeta, nullptr);
    EXPECT_EQ(clicks[0].data->TargetProgressData, nullptr);

    StorePicture(4, 50, 50);
    StoreProgress(4, 12, 100);
    item->UpdateItem(4);
    ASSERT_TRUE(FramesUntil([&] { return item->ProgressDrawn(); }));
    item->Click();
    // With saved work the event may come some frames after the tap, so the test polls for it. The
    // plain tap above had already fired when Click returned.
    ASSERT_TRUE(FramesUntil([&] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks[1].id, 4);
    EXPECT_TRUE(clicks[1].hasProgress);
    ASSERT_NE(clicks[1].data->TargetTexture, nullptr);
    EXPECT_EQ(clicks[1].data->TargetTexture->Width(), 4);  // PreviewQ.png, not the library picture
    ASSERT_NE(clicks[1].data->TargetMeta, nullptr);
    EXPECT_EQ(clicks[1].data->TargetMeta->PatternId, 4);
    ASSERT_NE(clicks[1].data->TargetData, nullptr);
    EXPECT_EQ(clicks[1].data->TargetData->Width, 4);
    ASSERT_NE(clicks[1].data->TargetProgressData, nullptr);
    EXPECT_EQ(clicks[1].data->TargetProgressData->Percents, 100);
}

TEST_F(LobbyWindowItemViewTest, ResetRemovesTheSavedWorkAndShowsThePlainPicture) {
    StorePicture(9, 40, 40);
    StoreProgress(9, 3, 25);
    Give(true);
    item->UpdateItem(9);
    ASSERT_TRUE(FramesUntil([&] { return item->ProgressDrawn(); }));
    // Checked without a frame in between: the event, the deletion of the four files and the hiding
    // of the button all happen inside ClearClick.
    item->ClearClick();
    EXPECT_EQ(clears, (std::vector<std::int32_t>{9}));
    for (const char* name : {"Meta.json", "Data.json", "Progress.json", "PreviewQ.png"})
        EXPECT_FALSE(std::filesystem::exists(Folder(9) / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(Folder(9) / "9.jpg"));  // the library picture stays
    EXPECT_FALSE(item->ClearShown());
    // The card keeps its id and goes through the plain loading path again, without another
    // UpdateItem from outside.
    ASSERT_TRUE(FramesUntil([&] { return item->Initialized(); }));
    EXPECT_FALSE(item->HasProgress());
    EXPECT_FALSE(item->ProgressImage()->IsEnabled());
    EXPECT_EQ(item->PreviewImage()->GetColor(), LobbyWindowItemView::kClearPreviewColor);
}

TEST_F(LobbyWindowItemViewTest, RecordsThatDisagreeLeaveThePlainPictureAndTheReset) {
    StorePicture(11, 40, 40);
    StoreProgress(11, 3, 25);
    // Replaces the good progress record that StoreProgress just wrote, so the order of the two
    // matters. 7 by 7 is 49 cells, while the stored pattern has 4 by 3 = 12.
    PixelArtCore::ProgressData misfit(7, 7);  // not the pattern's size
    ASSERT_TRUE(PixelArtCore::FileUtil::WriteFile(misfit, "Patterns/11", "Progress"));
    Give(true);
    item->UpdateItem(11);
    ASSERT_TRUE(FramesUntil([&] { return item->Initialized(); }));
    // Extra frames, so that a thumbnail drawn late from the bad records would show up before the
    // checks below.
    Frame(20);
    ASSERT_TRUE(FramesUntil([&] { return !item->LoaderShown(); }));
    // HasProgress and ProgressDrawn part ways here: the first says that saved work exists, the
    // second that it could be drawn. The reset button follows the first, so broken records can
    // still be removed.
    EXPECT_TRUE(item->HasProgress());
    EXPECT_FALSE(item->ProgressDrawn());
    EXPECT_EQ(item->PreviewImage()->GetColor(), LobbyWindowItemView::kClearPreviewColor);
    EXPECT_TRUE(item->ClearShown());
    EXPECT_TRUE(atlas->Atlases().empty());  // nothing was drawn from them
}

}  // namespace
}  // namespace LobbyTest
