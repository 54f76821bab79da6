/*
 * Exercises a pool that copies a template object, keeps returned copies in idle lists by key and
 * hands them out again. The fixture builds a small scene with the pool on the root and the idle
 * container and template beneath it. Tests take an object, return it and compare pointers and idle
 * counts, then cover quitting, an empty key, outside destruction and a missing template.
 */
#include <gtest/gtest.h>

#include "core/effects/ClassicObjectPool.h"
#include "platform/engine/scene/SceneGraph.h"
#include "tests/support/LogCapture.h"

namespace {

using PixelArtCore::Common::ClassicObjectPool;

struct PooledView : Engine::Behaviour {};

class ClassicObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* root = Engine::GameObject::Create("Pool");
        _container = Engine::GameObject::Create("Idle", root->GetTransform());
        _prefab = Engine::GameObject::Create("EffectTemplate", root->GetTransform());
        _prefab->AddComponent<PooledView>();
        // The template is inactive, so an active object from GetObject shows that the pool
        // switched the copy on.
        _prefab->SetActive(false);
        _pool = root->AddComponent<ClassicObjectPool<PooledView>>();
        _pool->SetPoolContainer(_container->GetTransform());
        _pool->SetPrefab(_prefab);
    }
    // The fixture holds plain pointers into the scene; they are invalid after this reset and SetUp
    // fills them anew.
    void TearDown() override { Engine::SceneGraph::Reset(); }

    Engine::GameObject* _container = nullptr;
    Engine::GameObject* _prefab = nullptr;
    ClassicObjectPool<PooledView>* _pool = nullptr;
};

TEST_F(ClassicObjectPoolTest, ANewKeyMakesAnActiveCopyAndAReturnedObjectComesBack) {
    PooledView* first = _pool->GetObject("EffectKey");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetGameObject(), _prefab);
    EXPECT_TRUE(first->GetGameObject()->ActiveInHierarchy());

    _pool->PutObject("EffectKey", first);
    EXPECT_EQ(_pool->IdleCount("EffectKey"), 1u);
    EXPECT_EQ(_pool->GetObject("EffectKey"), first);
    // Another key has its own idle list.
    _pool->PutObject("EffectKey", first);
    // The first object is idle again under "EffectKey", so a pool that ignored keys would hand it
    // out here.
    EXPECT_NE(_pool->GetObject("OtherKey"), first);
}

TEST_F(ClassicObjectPoolTest, ReturnsAfterQuittingAreIgnoredAndAnEmptyKeyDestroysTheObject) {
    PooledView* view = _pool->GetObject("EffectKey");
    _pool->OnApplicationQuit();
    _pool->PutObject("EffectKey", view);
    EXPECT_EQ(_pool->IdleCount("EffectKey"), 0u);

    // The app's quit request counts as quitting too.
    ClassicObjectPool<PooledView>* second = _container->AddComponent<ClassicObjectPool<PooledView>>();
    Engine::Application::Quit();
    second->PutObject("EffectKey", view);
    // The request is global, so it is withdrawn at once. IsQuitting still holds afterwards because
    // the pool remembers having seen it.
    Engine::Application::ClearQuitRequest();
    EXPECT_TRUE(second->IsQuitting());
    EXPECT_EQ(second->IdleCount("EffectKey"), 0u);

    // A third pool is needed: the other two are already quitting and would ignore the return,
    // whatever its key.
    ClassicObjectPool<PooledView>* other = _container->AddComponent<ClassicObjectPool<PooledView>>();
    TestSupport::LogCapture log;
    other->PutObject("", view);
    EXPECT_TRUE(log.Contains("empty key"));
    // Destruction is only pending here, so the object can still be asked about it.
    EXPECT_TRUE(view->GetGameObject()->IsDestroyPending());
}

TEST_F(ClassicObjectPoolTest, SetParentFallsBackToTheContainerAndIdleObjectsDestroyedElsewhereAreSkipped) {
    PooledView* view = _pool->GetObject("EffectKey");
    auto* elsewhere = Engine::GameObject::Create("Effects");
    _pool->SetParent(view->GetTransform(), elsewhere->GetTransform());
    EXPECT_EQ(view->GetTransform()->Parent(), elsewhere->GetTransform());
    _pool->SetParent(view->GetTransform());
    EXPECT_EQ(view->GetTransform()->Parent(), _container->GetTransform());

    _pool->PutObject("EffectKey", view);
    // The object dies while its entry is still in the idle list. The next GetObject has to drop
    // that entry and make a new copy, which leaves the list empty.
    Engine::Object::DestroyImmediate(view->GetGameObject());
    PooledView* fresh = _pool->GetObject("EffectKey");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(_pool->IdleCount("EffectKey"), 0u);
}

TEST_F(ClassicObjectPoolTest, WithoutATemplateThereIsNothingToGive) {
    // With no idle object and no template to copy, the pool answers null.
    _pool->SetPrefab(nullptr);
    EXPECT_EQ(_pool->GetObject("EffectKey"), nullptr);
}

}  // namespace
