// The game window around the coloring controller: the cover, the counted
// boosters with their backend calls and rewarded ads, completion, and leaving
// through the game flow with every stitch on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ads/IAdsManager.h"
#include "backend/managers/LoaderManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/records/PlayerProfile.h"
#include "core/controller/PixelArtController.h"
#include "core/patterns/FileUtil.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/sdl/GlWindow.h"
#include "services/capture/ObjectCapture.h"
#include "services/flow/IStateMachineManager.h"
#include "storage/DataHolderManager.h"
#include "tests/backend/BackendHarness.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/screens/game/GameWindowController.h"
#include "ui/screens/game/GameWindowTemplate.h"
#include "ui/screens/panels/PanelTemplates.h"
#include "ui/screens/pattern_complete/PatternCompleteTemplate.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowController.h"
#include "tests/engine/EngineTestSupport.h"

namespace GameWindowTest {
namespace {

namespace fs = std::filesystem;
using Game::GameWindowController;
using Game::GameWindowData;
using Game::GameWindowView;
using Game::WindowId;
using PixelArtCore::Controllers::BoosterType;

using EngineTest::SharedWindow;

// Rewarded ads as the test decides: available (the reward comes when the test says) or not.
class ScriptedAds final : public Game::IAdsManager {
public:
    // Interstitials, banners and app-open ads do nothing here, so the shown counter reflects
    // rewarded ads alone.
    bool NeedToShowAds() const override { return false; }
    void SetNeedToShowAds(bool) override {}
    bool IsRewardedAvailable() override { return available; }
    void Init(Game::IContentRoot*, bool, const std::vector<std::string>&) override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInterstitial() override {}
    // The request is counted even when available is false, which lets a test tell an ad that was
    // asked for but gave nothing from one that was never requested. The success callback is held
    // until Reward, so the test chooses the moment of the grant. A newer request replaces a
    // callback that is still waiting.
    void ShowRewardedAd(std::function<void()> onSuccess, std::function<void()> onFailure) override {
        ++shown;
        success = std::move(onSuccess);
        (void)onFailure;
    }
    void ShowAppOpenAd() override {}
    // The player watched to the end.
    void Reward() {
        // The exchange empties the stored callback before it runs. One ad therefore pays out at
        // most once, and a callback that requests another ad can store its successor without it
        // being wiped afterwards.
        if (available && success) std::exchange(success, nullptr)();
    }

    bool available = true;
    int shown = 0;
    std::function<void()> success;
};

// The game flow: counts its advances and reads the progress file at that moment.
class RecordingFlow final : public Game::States::IStateMachineManager, public Game::States::IStateMachine {
public:
    Engine::Event<>& EventOnStateChanged() override { return changed; }
    // The counter goes up before the hook runs, and the hook runs inside the call. Whatever it
    // reads is the state at the moment the window hands over, not some frames later.
    void UpdateState() override {
        ++advances;
        if (onAdvance) onAdvance();
    }
    // The object serves as both manager and state machine, so the advance counter and the hook
    // stay in one place.
    Game::States::IStateMachine* GetStateMachine() override { return this; }
    const char* CurrentStateName() const override { return "GameState"; }

    Engine::Event<> changed;
    int advances = 0;
    std::function<void()> onAdvance;
};

class GameWindowTest : public UiFrameworkTest::FrameworkTest {
protected:
    // The holder, backend, ads and flow are bound as existing instances that the fixture also
    // keeps. A test can script them before the window opens and inspect the same objects
    // afterwards.
    void BindServices(Platform::Container& c) override {
        c.InstallSignalBus().DeclareSignal<Game::MainResponseReceivedSignal>();
        c.Bind<MetaEngine::DataHolder::DataHolderManager>(holder);
        c.BindInterfaces<BackendTest::FakeBackendClient, Platform::Backend::IBackendClient>(backend);
        c.Bind<Game::Managers::LoaderManager>();
        c.Bind<Game::Managers::ServerRequestManager>();
        c.BindInterfaces<ScriptedAds, Game::IAdsManager>(ads);
        c.BindInterfaces<RecordingFlow, Game::States::IStateMachineManager>(flow);
    }
    void RegisterModules(MetaEngine::ModuleManager& modules) override {
        Game::Panels::RegisterPanelModules(modules);
        Game::GameScreen::RegisterModules(modules);
        Game::PatternCompleteScreen::RegisterModules(modules);
    }
    void SetUp() override {
        std::string error;
        window = SharedWindow(error);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // the window without checking it again.
        ASSERT_NE(window, nullptr) << "no GL: " << error;
        // Set before the base SetUp, so whatever resolves the data path from here on lands in the
        // temporary directory and not in a real profile.
        PixelArtCore::FileUtil::SetPersistentDataPath(data.Path());
        FrameworkTest::SetUp();
        window->RefreshSize();
        Engine::MainThreadDispatcher::BindToCurrentThread();
        // The field looks through the scene's camera, as in the game.
        Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
        cameraObject->SetTag(Engine::Camera::kMainCameraTag);
        auto* camera = cameraObject->AddComponent<Engine::Camera>();
        auto* canvas = canvasObject->GetComponent<Engine::UI::Canvas>();
        // The canvas is drawn through the camera created above. The same camera goes into
        // contentRoot, so the interface and the field share one view and positions on the window
        // agree between them.
        canvas->SetRenderMode(Engine::UI::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(camera);
        contentRoot.components.MainCamera = camera;
        Game::Panels::RegisterPanelTemplates();
        Game::GameScreen::RegisterTemplate();
        Game::PatternCompleteScreen::RegisterTemplate();
        Common::ObjectCapture::RegisterTemplate();
    }
    // The base is torn down first, while the data path still points at the temporary directory.
    // Clearing the path earlier would leave a late save without its target.
    void TearDown() override {
        FrameworkTest::TearDown();
        PixelArtCore::FileUtil::SetPersistentDataPath("");
    }

    // Pumps frames until the condition holds, for work whose length in frames is unknown. The
    // limit is 20 seconds of real time, and the short sleep gives background threads a chance to
    // run between frames. The condition is tested before the first frame, so one that already
    // holds costs nothing. On timeout it returns false, and the caller has to assert on that.
    template <class F>
    bool FramesUntil(F done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        return true;
    }

    // A 6 x 4 pattern of two colours (left half 0, right half 1), nothing stitched, in its folder.
    std::shared_ptr<PixelArtCore::GameData> Pattern(std::int32_t id) {
        constexpr std::int32_t w = 6, h = 4;
        std::vector<std::int32_t> cells(w * h);
        // The column is i % 6, so columns 0 to 2 get colour 0 and columns 3 to 5 get colour 1.
        // Cell 2 is colour 0, cell 3 is colour 1, and cell 6 starts the next row with colour 0
        // again. Each colour covers 12 of the 24 cells.
        for (std::int32_t i = 0; i < w * h; ++i) cells[static_cast<std::size_t>(i)] = (i % w) < w / 2 ? 0 : 1;
        auto meta = std::make_shared<PixelArtCore::PatternMeta>(id, w, h);
        auto pattern = std::make_shared<PixelArtCore::PatternData>(
            cells, std::vector<Engine::Color32>{{220, 80, 60, 255}, {60, 110, 200, 255}}, w, h);
        auto progress = std::make_shared<PixelArtCore::ProgressData>(w, h);
        const std::string folder = data.Path() + "/Patterns/" + std::to_string(id);
        fs::create_directories(folder);
        // The files on disk match the objects returned below, so it makes no difference to a test
        // whether the window reads the folder or the GameData. Failed writes are reported but do
        // not stop the setup.
        EXPECT_TRUE(PixelArtCore::FileUtil::WriteFile(*meta, folder, PixelArtCore::PatternMeta::kFileName));
        EXPECT_TRUE(PixelArtCore::FileUtil::WriteFile(*pattern, folder, PixelArtCore::PatternData::kFileName));
        EXPECT_TRUE(PixelArtCore::FileUtil::WriteFile(*progress, folder, PixelArtCore::ProgressData::kFileName));
        Engine::Image picture(w, h);
        // Each pixel takes the palette colour of its cell, which makes the picture agree with the
        // pattern cell for cell.
        for (std::int32_t i = 0; i < w * h; ++i) picture.pixels[static_cast<std::size_t>(i)] = pattern->Palette[cells[static_cast<std::size_t>(i)]];
        auto texture = Engine::Texture2D::FromImage(std::move(picture));
        return std::make_shared<PixelArtCore::GameData>(texture, meta, pattern, progress);
    }

    // Opens the window with that many bombs and hints and waits until the pattern is open.
    GameWindowView* OpenWith(std::int32_t bombs, std::int32_t hints, std::int32_t id = 5) {
        // The profile is stored before the window opens, so the counts are there when the window
        // first reads them. The pattern files are written before opening too. A null return means
        // the window is missing or the pattern did not finish opening in time, so callers assert
        // on the result before using it.
        auto profile = std::make_shared<Game::PlayerProfile>();
        profile->BombsAmount = bombs;
        profile->HintAmount = hints;
        holder->SetData(profile);
        game = Pattern(id);
        Open(WindowId::GameWindow, std::make_shared<GameWindowData>(game));
        auto* view = View();
        if (!view) return nullptr;
        const bool ready = FramesUntil([view] { return view->PixelArtController()->TaskCompleted(); });
        EXPECT_TRUE(ready);
        return ready ? view : nullptr;
    }
    // Looks the window up again on each call, because a view from before a close must not be
    // reused. The result is null while the window is not open.
    GameWindowView* View() {
        auto* w = manager->GetWindowViewById(WindowId::GameWindow);
        return w ? w->GetGameObject()->GetComponent<GameWindowView>() : nullptr;
    }
    // The window's first controller is taken to be the game's. The result is null when the window
    // is closed, has no controllers or has a different type in front.
    GameWindowController* Controller() {
        auto* w = manager->GetWindowViewById(WindowId::GameWindow);
        if (!w || w->Controllers().empty()) return nullptr;
        return dynamic_cast<GameWindowController*>(w->Controllers().front().get());
    }
    // The server functions called so far (the client keeps the last one's request).
    int FunctionCalls() const {
        // Calls records other kinds of request too, so they are filtered by name. The total covers
        // the whole test and is not reset between steps.
        int count = 0;
        for (const auto& call : backend->Calls) count += call.Name == "ExecuteFunction";
        return count;
    }
    std::string LastFunction() const { return backend->LastFunction.FunctionName; }
    // Reads the profile back from the holder and not from the window's model, so it shows whether
    // a change was stored and not just displayed.
    std::int32_t StoredBombs() const { return holder->GetData<Game::PlayerProfile>()->BombsAmount; }
    std::int32_t StoredHints() const { return holder->GetData<Game::PlayerProfile>()->HintAmount; }
    static bool Shown(Engine::Object* object) {
        auto* go = dynamic_cast<Engine::GameObject*>(object);
        return go && go->ActiveSelf();
    }
    // Loads the file afresh, so the result reflects what was saved and not what the controller
    // holds in memory. It needs game to be set, which OpenWith does. Callers check for null before
    // using the result.
    std::shared_ptr<PixelArtCore::ProgressData> StoredProgress() const {
        return PixelArtCore::FileUtil::LoadFile<PixelArtCore::ProgressData>(
            data.Path() + "/Patterns/" + std::to_string(game->TargetMeta->PatternId),
            PixelArtCore::ProgressData::kFileName);
    }

    TestSupport::TempDir data;
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> holder =
        std::make_shared<MetaEngine::DataHolder::DataHolderManager>();
    std::shared_ptr<BackendTest::FakeBackendClient> backend = std::make_shared<BackendTest::FakeBackendClient>();
    std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
    std::shared_ptr<RecordingFlow> flow = std::make_shared<RecordingFlow>();
    // The pattern opened last. OpenWith replaces it, and StoredProgress takes the folder's id from
    // it.
    std::shared_ptr<PixelArtCore::GameData> game;
    // Borrowed from SharedWindow, so the fixture does not delete it.
    Engine::Sdl::GlWindow* window = nullptr;
};

// The window is opened directly and not through OpenWith, because waiting for the pattern to be
// ready would run past the delay being measured.
TEST_F(GameWindowTest, TheFieldIsCoveredForHalfASecondThenFadesInOverOne) {
    auto profile = std::make_shared<Game::PlayerProfile>();
    holder->SetData(profile);
    game = Pattern(3);
    Open(WindowId::GameWindow, std::make_shared<GameWindowData>(game));
    GameWindowView* view = View();
    ASSERT_NE(view, nullptr);
    // Stops just short of the half second. The next step brings the total to about 0.55, just past
    // it.
    Seconds(0.45);
    EXPECT_FALSE(view->DataSet());
    EXPECT_FLOAT_EQ(view->Cover()->Alpha(), 1.0f);
    Seconds(0.1);
    EXPECT_TRUE(view->DataSet());
    EXPECT_EQ(view->PixelArtController()->Pattern(), game->TargetData);
    // About 1.05 seconds in, the one-second fade that began near 0.5 is roughly halfway. The wide
    // bounds prove it is under way without fixing its curve. Another 0.6 seconds takes the total
    // past 1.5, where the cover must be switched off and not merely transparent.
    Seconds(0.5);
    EXPECT_GT(view->Cover()->Alpha(), 0.05f);
    EXPECT_LT(view->Cover()->Alpha(), 0.95f);
    Seconds(0.6);
    EXPECT_FALSE(view->Cover()->GetGameObject()->ActiveSelf());
    // The palette buttons carry their colours' names for scripted players.
    EXPECT_NE(Engine::GameObject::Find("Color_1"), nullptr);
}

TEST_F(GameWindowTest, WithTwoBombsAPressSpendsOneArmsTheBombAndDisablesTheButtonUntilAColourIsPicked) {
    GameWindowView* view = OpenWith(2, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->BombAmountText()->GetText(), "2");
    EXPECT_TRUE(view->BombAmountText()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(view->BombAds()->ActiveSelf());
    EXPECT_TRUE(view->HintAds()->ActiveSelf());  // no hints: the next one comes from an ad

    // No frame runs between the press and the checks, so the server call, the label and the stored
    // profile all have to be up to date when OnBombClick returns.
    Controller()->OnBombClick();
    EXPECT_EQ(FunctionCalls(), 1);
    EXPECT_EQ(LastFunction(), "UseBombHandler");
    EXPECT_EQ(view->BombAmountText()->GetText(), "1");
    EXPECT_EQ(StoredBombs(), 1);
    EXPECT_EQ(view->PixelArtController()->Booster(), BoosterType::Bombs);
    // The button stays disabled while a bomb is armed, so a second press cannot spend the
    // remaining one.
    EXPECT_FALSE(view->BombButton()->Interactable());
    EXPECT_EQ(ads->shown, 0);
    EXPECT_EQ(State()["game"]["bombArmed"], true);

    // Picking a colour disarms the booster and enables the button again. The test does not check
    // for a refund of the spent bomb.
    view->PixelArtController()->SetCurrentColor(1);
    EXPECT_EQ(view->PixelArtController()->Booster(), BoosterType::None);
    EXPECT_TRUE(view->BombButton()->Interactable());
}

TEST_F(GameWindowTest, WithNoBombsTheRewardedAdGrantsOneAndOnlyTheNextPressArmsIt) {
    GameWindowView* view = OpenWith(0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->BombAmountText()->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(view->BombAds()->ActiveSelf());

    // With a count of zero the press asks for an ad and sends nothing to the server. The grant is
    // requested when the reward arrives.
    Controller()->OnBombClick();
    EXPECT_EQ(ads->shown, 1);
    EXPECT_EQ(FunctionCalls(), 0);
    // The count goes from 0 to 1 and the label replaces the ad badge, yet the booster stays None:
    // watching an ad gives a bomb but does not use it.
    ads->Reward();
    EXPECT_EQ(FunctionCalls(), 1);
    EXPECT_EQ(LastFunction(), "AddBombForAdsHandler");
    EXPECT_EQ(view->BombAmountText()->GetText(), "1");
    EXPECT_TRUE(view->BombAmountText()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(view->BombAds()->ActiveSelf());
    EXPECT_EQ(StoredBombs(), 1);
    EXPECT_EQ(view->PixelArtController()->Booster(), BoosterType::None);
    EXPECT_TRUE(view->BombButton()->Interactable());

    // This press spends the granted bomb, taking the count from 1 back to 0, so the ad badge
    // returns.
    Controller()->OnBombClick();
    EXPECT_EQ(view->PixelArtController()->Booster(), BoosterType::Bombs);
    EXPECT_EQ(StoredBombs(), 0);
    EXPECT_TRUE(view->BombAds()->ActiveSelf());
}

TEST_F(GameWindowTest, AnUnavailableRewardedAdLeavesTheCountsAsTheyWere) {
    ads->available = false;
    GameWindowView* view = OpenWith(0, 0);
    ASSERT_NE(view, nullptr);
    Controller()->OnBombClick();
    Controller()->OnHintClick();
    // Does nothing while available is false, although a success callback is stored. The frames
    // that follow give any delayed change time to show.
    ads->Reward();
    Frame(5);
    // One request for the bomb and one for the hint. Both reached the ads manager, and neither led
    // to a server call.
    EXPECT_EQ(ads->shown, 2);
    EXPECT_EQ(FunctionCalls(), 0);
    EXPECT_EQ(Controller()->Model()->BombsAmount.Value(), 0);
    EXPECT_EQ(Controller()->Model()->HintAmount.Value(), 0);
    EXPECT_EQ(StoredBombs(), 0);
    EXPECT_EQ(StoredHints(), 0);
    EXPECT_TRUE(view->BombAds()->ActiveSelf());
    EXPECT_TRUE(view->HintAds()->ActiveSelf());
    EXPECT_EQ(view->PixelArtController()->Booster(), BoosterType::None);
}

TEST_F(GameWindowTest, AHintIsSpentAndFliesToACellOfTheSelectedColour) {
    GameWindowView* view = OpenWith(0, 1);
    ASSERT_NE(view, nullptr);
    // The hint looks for a cell of the selected colour, so a colour is chosen first. Colour 1
    // fills columns 3 to 5, which gives the lower bound on X below.
    view->PixelArtController()->SetCurrentColor(1);
    Controller()->OnHintClick();
    EXPECT_EQ(FunctionCalls(), 1);
    EXPECT_EQ(LastFunction(), "UseHintHandler");
    EXPECT_EQ(StoredHints(), 0);
    EXPECT_TRUE(view->HintAds()->ActiveSelf());
    ASSERT_TRUE(view->PixelArtController()->LastFlyCell().has_value());
    EXPECT_GE(view->PixelArtController()->LastFlyCell()->X, 3);  // colour 1 is the right half
}

TEST_F(GameWindowTest, LeavingWithUnsavedCellsKeepsThemOnDiskBeforeTheFlowMovesOn) {
    GameWindowView* view = OpenWith(0, 0);
    ASSERT_NE(view, nullptr);
    auto* controller = view->PixelArtController();
    controller->SetCurrentColor(0);
    // Adding 0.5 aims at the middle of a cell, away from the borders where rounding could pick a
    // neighbour. The three points are cells 0, 1 and 2 of row 0, all of colour 0.
    for (int x = 0; x < 3; ++x) controller->DrawPixel({x + 0.5f, 0.5f});
    ASSERT_EQ(controller->CorrectPixels(), 3);
    ASSERT_EQ(controller->ChangesAmount(), 3);  // fewer than the 20 of a periodic save

    std::vector<std::int32_t> onDisk;
    // Reads the file from inside the advance. Checking after OnCloseClick returns would also pass
    // if the save came after the flow had moved on, which is the order this test must rule out.
    flow->onAdvance = [&] {
        if (auto stored = StoredProgress()) onDisk = stored->Pixels;
    };
    Controller()->OnCloseClick();
    EXPECT_EQ(flow->advances, 1);
    // 6 x 4 cells. The first three hold colour 0 as painted, and the fourth still holds -1, the
    // mark of an unstitched cell.
    ASSERT_EQ(onDisk.size(), 24u);
    EXPECT_EQ(onDisk[0], 0);
    EXPECT_EQ(onDisk[1], 0);
    EXPECT_EQ(onDisk[2], 0);
    EXPECT_EQ(onDisk[3], -1);
    // A second press while leaving does not advance twice.
    Controller()->OnCloseClick();
    EXPECT_EQ(flow->advances, 1);
}

TEST_F(GameWindowTest, EscapeLeavesTheGameAndTheCompleteWindow) {
    ASSERT_NE(OpenWith(0, 0), nullptr);
    script->PressKey(Engine::KeyCode::Escape);
    Play(2);
    EXPECT_EQ(flow->advances, 1);

    // Over a finished pattern Escape is the complete window's back, which leaves once.
    manager->CloseWindowById(WindowId::GameWindow);
    Frame(30);
    // Uses another id, so the second part starts from a fresh folder and not from progress saved
    // by the first.
    GameWindowView* view = OpenWith(0, 0, 6);
    ASSERT_NE(view, nullptr);
    // Fills everything but the first cell, so painting that one with its own colour finishes the
    // pattern.
    view->PixelArtController()->OnFinishBoosterClick();
    view->PixelArtController()->SetCurrentColor(0);
    view->PixelArtController()->DrawPixel({0.5f, 0.5f});
    ASSERT_TRUE(FramesUntil([&] { return manager->GetWindowViewById(WindowId::PatternCompleteWindow) != nullptr; }));
    Frame(30);
    script->PressKey(Engine::KeyCode::Escape);
    Play(2);
    // The counter runs through the whole test: one advance from the game window and one from the
    // complete window. A 3 would mean that both windows had handled the second Escape.
    EXPECT_EQ(flow->advances, 2);
}

TEST_F(GameWindowTest, CompletionOpensTheCompleteWindowWhoseBackReturnsThroughTheFlow) {
    GameWindowView* view = OpenWith(0, 0);
    ASSERT_NE(view, nullptr);
    auto* controller = view->PixelArtController();
    controller->OnFinishBoosterClick();  // all but the first cell
    controller->SetCurrentColor(0);
    controller->DrawPixel({0.5f, 0.5f});
    // Completion takes an unknown number of frames to bring up the next window, so the test waits
    // for the window itself and not for a fixed count.
    ASSERT_TRUE(FramesUntil([&] { return manager->GetWindowViewById(WindowId::PatternCompleteWindow) != nullptr; }));
    Frame(30);
    auto* complete = manager->GetWindowViewById(WindowId::PatternCompleteWindow);
    ASSERT_NE(complete, nullptr);
    auto* completeController =
        dynamic_cast<Game::PatternCompleteWindowController*>(complete->Controllers().front().get());
    ASSERT_NE(completeController, nullptr);
    // Finishing the pattern must not advance the flow by itself. The advance belongs to closing
    // the complete window, and the progress has to be on disk at 100 percent before that.
    EXPECT_EQ(flow->advances, 0);
    const auto stored = StoredProgress();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Percents, 100);

    completeController->Close();
    EXPECT_EQ(flow->advances, 1);
}

TEST_F(GameWindowTest, TheDriveStateShowsTheGameWhileTheWindowIsOpen) {
    GameWindowView* view = OpenWith(2, 3, 9);
    ASSERT_NE(view, nullptr);
    view->PixelArtController()->SetCurrentColor(0);
    // Paints columns 0 to 2 of row 1, three cells of colour 0.
    for (int x = 0; x < 3; ++x) view->PixelArtController()->DrawPixel({x + 0.5f, 1.5f});
    const nlohmann::json game = State()["game"];
    EXPECT_EQ(game["patternId"], 9);
    // 3 * 100 / 24 is 12.5, and the reported percentage drops the fraction.
    EXPECT_EQ(game["percents"], 12);  // 3 of 24
    EXPECT_EQ(game["bombs"], 2);
    EXPECT_EQ(game["hints"], 3);
    EXPECT_EQ(game["width"], 6);
    EXPECT_GT(game["field"]["w"].get<int>(), 0);
    // Cells still needing the selected colour, on the window where a tap paints them.
    EXPECT_EQ(view->CellsToPaintOnWindow().size(), 9u);

    manager->CloseWindowById(WindowId::GameWindow);
    Frame(30);
    // The whole entry disappears with the window, so a script can tell a closed game from one
    // whose values are zero.
    EXPECT_FALSE(State().contains("game"));
}

}  // namespace
}  // namespace GameWindowTest
