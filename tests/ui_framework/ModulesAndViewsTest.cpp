/*
 * Checks the life of a single view and its controllers, and the loading of resources, without
 * opening screens through the window manager. Most cases build a view by hand, subscribe it to the
 * module manager and read the result from the controller's counters or the shared journal.
 * Destruction and resource callbacks take effect on a later frame, so those cases check once
 * before and once after calling Frame.
 */
#include "tests/ui_framework/FrameworkFixture.h"

namespace UiFrameworkTest {
namespace {

using Game::WindowId;

// A view and its controllers built by hand, without a layer.
class ModulesAndViewsTest : public FrameworkTest {
protected:
    // The test view has to be on the object before Subscribe, which is what gives the view its
    // controllers. The scene owns the result, so the pointer is good only until the object is
    // destroyed.
    Game::WindowView* MakeView(const std::string& name, std::shared_ptr<MetaEngine::WindowData> data = nullptr) {
        Engine::GameObject* root = Engine::GameObject::CreateUI(name, canvasObject->GetTransform());
        auto* view = root->AddComponent<Game::WindowView>();
        root->AddComponent<TestScreenView>();
        view->Subscribe(*moduleManager, data);
        return view;
    }
};

TEST_F(ModulesAndViewsTest, ShowAndHideReachTheControllersOnce) {
    Game::WindowView* view = MakeView("Screen");
    auto* controller = dynamic_cast<TestScreenController*>(view->Controllers().at(0).get());
    ASSERT_NE(controller, nullptr);
    view->Show();
    // The repeated call must not reach the controller, so the count below stays at 1; the second
    // Hide is checked the same way.
    view->Show();
    EXPECT_EQ(controller->shows, 1);
    EXPECT_TRUE(view->IsVisible());
    view->Hide(false);
    view->Hide(false);
    EXPECT_EQ(controller->hides, 1);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_FALSE(view->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(view->GetGameObject()->GetComponent<Game::WindowView>() == view);  // kept, not destroyed
}

TEST_F(ModulesAndViewsTest, ViewsWithoutClipsReportNoAnimationTime) {
    Game::WindowView* view = MakeView("Screen");
    EXPECT_EQ(view->AnimationInDuration(), 0.0f);
    EXPECT_EQ(view->AnimationOutDuration(), 0.0f);
    // No animator is set here: the durations come from the clips alone.
    view->SetAnimations(Clip("In", 0.4f), Clip("Out", 0.25f));
    EXPECT_FLOAT_EQ(view->AnimationInDuration(), 0.4f);
    EXPECT_FLOAT_EQ(view->AnimationOutDuration(), 0.25f);
}

TEST_F(ModulesAndViewsTest, DestroyingAViewReturnsItsControllersAfterUnsubscribeAndDisposeBeforeItReportsIt) {
    Game::WindowView* view = MakeView("Screen");
    view->Show();
    Frame();
    // Drops the "Subscribe" and "ShowStart" lines, so the comparisons below start at the hide.
    Journal().clear();
    auto subscription = view->ScreenDestroyed().Subscribe([this](auto*) {
        // The pool is counted while the event is being raised. A count of 1 shows that the
        // controller was already back by then; a count taken after the frame could not tell the
        // order.
        Journal().push_back("ScreenDestroyed pool=" + std::to_string(moduleManager->PoolCount<TestScreenController>()));
    });
    view->Hide(true);
    // Only the hide reaches the controller at once. Unsubscribing, disposing and the event wait
    // for the frame in which the object is really destroyed.
    EXPECT_EQ(Journal(), std::vector<std::string>{"HideStart Screen"});
    Frame();
    const std::vector<std::string> expected = {"HideStart Screen", "UnSubscribe Screen", "Dispose Screen",
                                               "ScreenDestroyed pool=1"};
    EXPECT_EQ(Journal(), expected);
    EXPECT_EQ(Engine::GameObject::Find("Screen"), nullptr);
}

TEST_F(ModulesAndViewsTest, DataIsFoundByItsExactClassUntilUnsubscribe) {
    struct Case {
        std::shared_ptr<MetaEngine::WindowData> data;
        bool found;
    };
    // No data, data of another class, and the matching class. The middle case shows that sharing
    // the WindowData base is not enough.
    const Case cases[] = {{nullptr, false}, {std::make_shared<OtherData>(), false}, {std::make_shared<TestData>("x"), true}};
    for (const Case& c : cases) {
        Game::WindowView* view = MakeView("Screen", c.data);
        auto* controller = dynamic_cast<TestScreenController*>(view->Controllers().at(0).get());
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->Data() != nullptr, c.found);
        if (c.found) {
            EXPECT_EQ(controller->Data().get(), c.data.get());
        }
        // Called by hand while the view still exists, so the lost data is the work of UnSubscribe
        // and not of the view's destruction.
        controller->UnSubscribe();
        EXPECT_EQ(controller->Data(), nullptr);
        Engine::Object::Destroy(view->GetGameObject());
        // Finishes the destruction, so the next case does not start with an old "Screen" in the
        // scene.
        Frame();
    }
}

TEST_F(ModulesAndViewsTest, SettingAModelTwiceSetsTheViewUpOnce) {
    Engine::GameObject* root = Engine::GameObject::CreateUI("Item", canvasObject->GetTransform());
    auto* item = root->AddComponent<TestScreenView>();
    auto first = std::make_shared<TestModel>();
    auto second = std::make_shared<TestModel>();
    item->SetModel(first);
    item->SetModel(second);
    // The second model takes the place of the first without another OnModelSet, so code in
    // OnModelSet must not count on running for a replacement.
    EXPECT_EQ(item->modelSetups, 1);
    EXPECT_EQ(item->GetModel(), second);
    Engine::Object::Destroy(root);
    Frame();
    // The local pointer is the one owner left; a view still holding the model would make this 2.
    EXPECT_EQ(second.use_count(), 1);  // the destroyed view let its model go
}

TEST_F(ModulesAndViewsTest, ResourceLoadsCallBackOnALaterFrameAndUnknownNamesNever) {
    int made = 0;
    Engine::AssetCatalog::RegisterTemplate("Card", [&made](Engine::Transform* parent) {
        ++made;
        Engine::GameObject* root = Engine::GameObject::CreateUI("Card", parent);
        root->AddComponent<Game::WindowView>();
        return root;
    });
    // Stored as a string, so the load below has to ask for the same type.
    Engine::AssetCatalog::RegisterAsset<std::string>("Greeting", std::make_shared<std::string>("hello"));
    std::vector<Game::WindowView*> views;
    int unknownCalls = 0;
    std::string greeting;
    loader->LoadPrefab<Game::WindowView>("Card", [&](Game::WindowView* v) { views.push_back(v); });
    loader->LoadPrefab<Game::WindowView>("Nope", [&](Game::WindowView*) { ++unknownCalls; });
    loader->LoadResources<int>("Nope", [&](std::shared_ptr<int>) { ++unknownCalls; });
    loader->LoadPrefab<Game::WindowView>("Card", [&](Game::WindowView* v) { views.push_back(v); });
    loader->LoadResources<std::string>("Greeting", [&](std::shared_ptr<std::string> s) { greeting = *s; });
    loader->LoadPrefab<Game::WindowView>("Card", nullptr);  // no callback: still made, nothing called
    // Callbacks must not run inside the load call itself, so callers may finish their own setup
    // after asking.
    EXPECT_TRUE(views.empty());
    Frame();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_NE(views[0], views[1]);
    EXPECT_NE(views[0], nullptr);
    // Three instances for two callbacks: the load with a null callback builds its object too.
    EXPECT_EQ(made, 3);
    EXPECT_EQ(greeting, "hello");
    // Gives a late callback for an unknown name time to show up before the count is checked.
    Frame(3);
    EXPECT_EQ(unknownCalls, 0);
    // An instance made by the loader is released through it; another object is not.
    Engine::WeakRef<Engine::GameObject> first = views[0]->GetGameObject();
    EXPECT_TRUE(loader->ReleaseInstance(views[0]->GetGameObject()));
    // The canvas was made by the fixture and not by the loader, so the loader refuses it and
    // leaves it alone.
    EXPECT_FALSE(loader->ReleaseInstance(canvasObject));
    Frame();
    // The weak reference tells that the object is gone without touching freed memory, as the raw
    // pointers in views would.
    EXPECT_FALSE(first.IsAlive());
}

}  // namespace
}  // namespace UiFrameworkTest
