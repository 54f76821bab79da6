/*
 * Checks the helpers that find, add and remove nodes in a player loop tree, and the one that edits
 * the installed loop. Most tests build small trees from marker types and compare them as outline
 * strings, so one expectation covers both the order and the nesting of the nodes. Only the last
 * test touches the global frame loop, and it takes its set-up and clean-up from the shared loop
 * fixture.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/loop/PlayerLoopExtensions.h"
#include "tests/runtime/LoopTestSupport.h"

namespace {

using Engine::PlayerLoopSystem;
using MetaEngine::PlayerLoopExtensions;

// Empty marker types: nodes are matched by typeid alone.
struct Root {};
struct A {};
struct B {};
struct C {};

PlayerLoopSystem Node(std::type_index type, std::vector<PlayerLoopSystem> children = {}) {
    PlayerLoopSystem node;
    node.type = type;
    node.subSystemList = std::move(children);
    return node;
}

// "A(B,C)" style outline of a tree, for compact expectations.
std::string Outline(const PlayerLoopSystem& node) {
    auto name = [](std::type_index t) -> std::string {
        if (t == typeid(Root)) return "R";
        if (t == typeid(A)) return "A";
        if (t == typeid(B)) return "B";
        if (t == typeid(C)) return "C";
        return "?";
    };
    std::string text = name(node.type);
    if (node.subSystemList.empty()) return text;
    text += "(";
    for (std::size_t i = 0; i < node.subSystemList.size(); ++i) {
        if (i) text += ",";
        text += Outline(node.subSystemList[i]);
    }
    return text + ")";
}

// Outline R(A(B,C(B)),B,C(B),B). B occurs twice as a direct child and also deeper down, so first
// match, direct children only and full recursion all give different results.
PlayerLoopSystem Sample() {
    return Node(typeid(Root), {Node(typeid(A), {Node(typeid(B)), Node(typeid(C), {Node(typeid(B))})}), Node(typeid(B)),
                               Node(typeid(C), {Node(typeid(B))}), Node(typeid(B))});
}

TEST(PlayerLoopExtensionsTest, GetSystemReturnsTheFirstDirectChildByReference) {
    auto loop = Sample();
    auto& c = PlayerLoopExtensions::GetSystem<C>(loop);
    // Clearing through the returned reference changes the tree itself. Only the C directly under
    // the root loses its child; the C inside A keeps its B.
    c.subSystemList.clear();
    EXPECT_EQ(Outline(loop), "R(A(B,C(B)),B,C,B)");
    // Index 1 is the first direct B; the B inside A comes earlier in a depth-first walk but does
    // not count.
    EXPECT_EQ(&PlayerLoopExtensions::GetSystem<B>(loop), &loop.subSystemList[1]);
}

TEST(PlayerLoopExtensionsTest, GetSystemOfAMissingMarkerFailsWithSystemNotFound) {
    auto loop = Node(typeid(Root), {Node(typeid(A), {Node(typeid(C))})});
    // Only direct children count.
    EXPECT_THROW(PlayerLoopExtensions::GetSystem<C>(loop), MetaEngine::SystemNotFoundError);
    try {
        // The loop passed here is a temporary, so the lookup must also accept one that is not a
        // named, modifiable object.
        PlayerLoopExtensions::GetSystem<B>(Node(typeid(Root)));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "System not found");
    }
}

TEST(PlayerLoopExtensionsTest, AddSystemAppendsANodeWithTheCallbackAndNoChildren) {
    auto loop = Node(typeid(Root), {Node(typeid(A))});
    int calls = 0;
    PlayerLoopExtensions::AddSystem<B>(loop, [&] { ++calls; });
    EXPECT_EQ(Outline(loop), "R(A,B)");
    // Calling the stored delegate by hand proves that the new node carries the callback, without
    // running a frame.
    loop.subSystemList.back().updateDelegate();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(loop.subSystemList.back().subSystemList.empty());
}

TEST(PlayerLoopExtensionsTest, RemoveSystemWithAndWithoutRecursion) {
    struct Case {
        bool recursive;
        const char* marker;
        const char* expected;
    };
    // Without recursion every matching direct child goes, not just the first: removing B drops the
    // nodes at 1 and 3 but leaves those inside A and C. A removed node takes its subtree along, so
    // removing C recursively turns A(B,C(B)) into A(B).
    const Case cases[] = {
        {false, "B", "R(A(B,C(B)),C(B))"}, {true, "B", "R(A(C),C)"},   {false, "C", "R(A(B,C(B)),B,B)"},
        {true, "C", "R(A(B),B,B)"},        {true, "A", "R(B,C(B),B)"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.marker) + (test.recursive ? " recursive" : ""));
        auto loop = Sample();
        std::string marker = test.marker;
        // The marker is a template argument, so the name in the table has to be mapped to a type
        // by hand.
        if (marker == "A") PlayerLoopExtensions::RemoveSystem<A>(loop, test.recursive);
        if (marker == "B") PlayerLoopExtensions::RemoveSystem<B>(loop, test.recursive);
        if (marker == "C") PlayerLoopExtensions::RemoveSystem<C>(loop, test.recursive);
        EXPECT_EQ(Outline(loop), test.expected);
    }
    auto leaf = Node(typeid(B));
    // The node passed in is never a candidate itself; only what lies below it can be removed.
    PlayerLoopExtensions::RemoveSystem<B>(leaf, true);
    EXPECT_EQ(Outline(leaf), "B");
}

TEST(PlayerLoopExtensionsTest, AddAndRemoveAtMakeNewArrays) {
    const std::vector<int> empty;
    const std::vector<int> three = {1, 2, 3};
    EXPECT_EQ(PlayerLoopExtensions::Add(empty, 7), (std::vector<int>{7}));
    EXPECT_EQ(PlayerLoopExtensions::Add(three, 7), (std::vector<int>{1, 2, 3, 7}));
    // Add returned a new vector and left its input as it was.
    EXPECT_EQ(three, (std::vector<int>{1, 2, 3}));

    struct Case {
        std::ptrdiff_t index;
        std::vector<int> expected;
    };
    // An index outside 0 to 2, here -1 and 3, gives back an unchanged copy instead of failing.
    const Case cases[] = {{0, {2, 3}}, {1, {1, 3}}, {2, {1, 2}}, {-1, {1, 2, 3}}, {3, {1, 2, 3}}};
    for (const auto& test : cases) {
        EXPECT_EQ(PlayerLoopExtensions::RemoveAt(three, test.index), test.expected) << test.index;
    }
    EXPECT_TRUE(PlayerLoopExtensions::RemoveAt(empty, 0).empty());
}

class ModifyCurrentPlayerLoopTest : public RuntimeTests::LoopFixture {};

TEST_F(ModifyCurrentPlayerLoopTest, InstallsTheChangedTreeAndNothingWhenTheCallbackFails) {
    PlayerLoopExtensions::ModifyCurrentPlayerLoop([](PlayerLoopSystem& loop) {
        PlayerLoopExtensions::RemoveSystem<Engine::PlayerLoopPhase::FixedUpdate>(loop, true);
    });
    // This count is the baseline for the failing edit below.
    auto current = Engine::PlayerLoop::GetCurrentPlayerLoop();
    EXPECT_EQ(current.subSystemList.size(), 6u);
    EXPECT_THROW(PlayerLoopExtensions::GetSystem<Engine::PlayerLoopPhase::FixedUpdate>(current),
                 MetaEngine::SystemNotFoundError);

    // The callback empties its tree and then throws. The tree must therefore be a working copy
    // that is installed only after the callback returns, so the installed loop still has the six
    // phases left by the first edit.
    EXPECT_THROW(PlayerLoopExtensions::ModifyCurrentPlayerLoop([](PlayerLoopSystem& loop) {
                     loop.subSystemList.clear();
                     PlayerLoopExtensions::GetSystem<A>(loop);
                 }),
                 MetaEngine::SystemNotFoundError);
    EXPECT_EQ(Engine::PlayerLoop::GetCurrentPlayerLoop().subSystemList.size(), 6u);
}

}  // namespace
