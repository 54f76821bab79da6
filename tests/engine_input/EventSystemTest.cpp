/*
 * Checks which element a screen point hits, and which pointer handlers then run in what order. The
 * tests place boxes on the fixture's canvas and either ask the event system for the hits at a
 * point or queue finger and mouse frames on the script and let the fixture play them. Handler
 * calls land in a journal of strings or in click counters, which are compared once the frames have
 * run. Positions are screen pixels with y going up.
 */
#include <string>
#include <vector>

#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/widgets/Button.h"
#include "tests/engine_input/UiFixture.h"

namespace Engine::UI {
namespace {

// Writes every event it gets into a shared journal.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
public:
    // The journal is borrowed, not owned. Recorders on different objects can share one, which
    // keeps the order of events between objects visible.
    explicit Recorder(std::vector<std::string>* journal) : _journal(journal) {}
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }

private:
    void Note(const char* what) {
        // Consecutive drags fold into one entry, so journals do not depend on frame counts.
        std::string entry = GetGameObject()->Name() + ":" + what;
        // Only drags fold, and only onto the entry right before: B:enter between two A:drag
        // entries keeps both, and a doubled click would show up twice.
        if (!_journal->empty() && _journal->back() == entry && std::string(what) == "drag") return;
        _journal->push_back(entry);
    }
    std::vector<std::string>* _journal;
};

using Journal = std::vector<std::string>;

class EventSystemTest : public Testing::UiFixture {};

TEST_F(EventSystemTest, TopmostHitIsTheFrontElement) {
    // Front covers x 350 to 450 inside Back's 250 to 550, so the point 400, 300 lies in both.
    // Beside starts at x 675 and must stay out of the list.
    Image* back = Box("Back", {400, 300}, {300, 300});
    Image* front = Box("Front", {400, 300}, {100, 100});
    Box("Beside", {700, 100}, {50, 50});
    Canvas::ForceUpdateCanvases();

    auto hits = EventSystem::Current().RaycastAll({400, 300});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.Get(), front->GetGameObject());
    EXPECT_EQ(hits[1].gameObject.Get(), back->GetGameObject());
    // With true the object has to be the topmost hit; with false it is enough that the point lies
    // on it, even if something covers it.
    EXPECT_TRUE(raycaster->HitsObject(front->GetGameObject(), {400, 300}, true));
    EXPECT_FALSE(raycaster->HitsObject(back->GetGameObject(), {400, 300}, true));
    EXPECT_TRUE(raycaster->HitsObject(back->GetGameObject(), {400, 300}, false));

    // Moving the back element last puts it in front.
    back->GetTransform()->SetAsLastSibling();
    // No canvas update runs between the move and this raycast, so the new sibling order has to
    // count at once.
    EXPECT_EQ(EventSystem::Current().RaycastAll({400, 300}).front().gameObject.Get(), back->GetGameObject());
    // A child draws over its parent.
    Image* child = Box("Child", {0, 0}, {20, 20}, back->GetTransform());
    EXPECT_EQ(EventSystem::Current().RaycastAll({400, 300}).front().gameObject.Get(), child->GetGameObject());
    // Outside everything: nothing.
    EXPECT_TRUE(EventSystem::Current().RaycastAll({10, 590}).empty());
}

TEST_F(EventSystemTest, WhatDoesNotCountForRaycasts) {
    Image* back = Box("Back", {400, 300}, {300, 300});
    Image* front = Box("Front", {400, 300}, {100, 100});
    GameObject* expect = front->GetGameObject();
    struct Case {
        const char* what;
        // undo has to bring back what apply changed: the cases share one front box, and a leftover
        // would decide the next case.
        std::function<void()> apply, undo;
        bool frontHit;
    };
    CanvasGroup* group = front->GetGameObject()->AddComponent<CanvasGroup>();
    const Case cases[] = {
        {"not a raycast target", [&] { front->SetRaycastTarget(false); }, [&] { front->SetRaycastTarget(true); },
         false},
        {"disabled", [&] { front->SetEnabled(false); }, [&] { front->SetEnabled(true); }, false},
        {"inactive", [&] { expect->SetActive(false); }, [&] { expect->SetActive(true); }, false},
        {"group blocks raycasts off", [&] { group->SetBlocksRaycasts(false); }, [&] { group->SetBlocksRaycasts(true); },
         false},
        {"transparent group still blocks", [&] { group->SetAlpha(0); }, [&] { group->SetAlpha(1); }, true},
        {"non-interactable group still blocks", [&] { group->SetInteractable(false); },
         [&] { group->SetInteractable(true); }, true},
    };
    for (const auto& c : cases) {
        c.apply();
        auto hits = EventSystem::Current().RaycastAll({400, 300});
        ASSERT_FALSE(hits.empty()) << c.what;
        EXPECT_EQ(hits.front().gameObject.Get() == expect, c.frontHit) << c.what;
        if (!c.frontHit) {
            // It is not enough that the front box drops out: the raycast has to go on to the box
            // behind it.
            EXPECT_EQ(hits.front().gameObject.Get(), back->GetGameObject()) << c.what;
        }
        c.undo();
    }
}

TEST_F(EventSystemTest, MasksClipHitsToTheirRectangle) {
    // The mask covers y 200 to 400. The item's centre lies 150 above the mask's, at y 450, so it
    // spans 375 to 525 and only 375 to 400 stays hittable: 390 hits it, 450 does not.
    Image* view = Box("View", {400, 300}, {200, 200});
    view->GetGameObject()->AddComponent<RectMask>();
    Image* inside = Box("Item", {0, 150}, {100, 150}, view->GetTransform());  // sticks out at the top
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(EventSystem::Current().RaycastAll({400, 390}).front().gameObject.Get(), inside->GetGameObject());
    // Above the mask the item is cut away.
    EXPECT_TRUE(EventSystem::Current().RaycastAll({400, 450}).empty());
}

TEST_F(EventSystemTest, PressOnAButtonUnderADisabledRaycasterDoesNothing) {
    Image* image = Box("Button", {400, 300}, {160, 60});
    auto* button = image->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    auto sub = button->EventOnClick.Subscribe([&] { ++clicks; });

    // The button itself stays enabled, so clicks fail to arrive only because no raycast finds it.
    raycaster->SetEnabled(false);
    script->Tap({400, 300}).Click({400, 300});
    Play();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(image->GetColor(), Color::White());  // not even the pressed tint
    EXPECT_TRUE(EventSystem::Current().RaycastAll({400, 300}).empty());

    raycaster->SetEnabled(true);
    script->Tap({400, 300}).Click({400, 300});
    Play();
    // One click from the finger and one from the mouse. The input played while the raycaster was
    // off is not made up for later.
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ClickDragAndHoverSequences) {
    Journal journal;
    // A covers x 100 to 300 and B 500 to 700; the gap between them belongs to neither.
    Image* a = Box("A", {200, 300}, {200, 200});
    a->GetGameObject()->AddComponent<Recorder>(&journal);
    Image* b = Box("B", {600, 300}, {200, 200});
    b->GetGameObject()->AddComponent<Recorder>(&journal);

    struct Case {
        const char* name;
        std::function<void(ScriptedInputSource&)> script;
        Journal expected;
    };
    const Case cases[] = {
        {"tap",
         [](auto& s) {
             s.Tap({200, 300}, 3);
         },
         {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
        {"small wobble is still a click",
         [](auto& s) {
             // The move is about 5.8 pixels long (5 across, 3 up), which stays under the drag
             // threshold, so the click survives.
             s.Drag({200, 300}, {205, 303}, 3);
         },
         {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
        {"drag past the threshold",
         [](auto& s) {
             // x 260 is still on A, yet the release gives no click, because a drag has begun.
             s.Drag({200, 300}, {260, 300}, 6);
         },
         {"A:enter", "A:down", "A:begin", "A:drag", "A:up", "A:end", "A:exit"}},
        {"released on another object: no click, the drag ends at the pressed one",
         [](auto& s) {
             // Two steps of 200 pixels: the first lands in the gap at x 400, so A gets exit before
             // begin; the second lands on B, which gets enter while drag, up and end still go to
             // A.
             s.Drag({200, 300}, {600, 300}, 2);
         },
         {"A:enter", "A:down", "A:exit", "A:begin", "A:drag", "B:enter", "A:drag", "A:up", "A:end", "B:exit"}},
        {"mouse hover then click",
         [](auto& s) {
             ScriptedFrame f;
             f.mouse = Vector2{600, 300};
             s.AddFrame(f).Click({600, 300});
             // A mouse stays where it is after the release, unlike a lifted finger, so B:exit
             // needs a frame that moves it away.
             ScriptedFrame away;
             away.mouse = Vector2{10, 10};
             s.AddFrame(away);
         },
         {"B:enter", "B:down", "B:up", "B:click", "B:exit"}},
    };
    for (const auto& c : cases) {
        // The recorders and the event system carry over between cases, so each script has to end
        // off both boxes, or a later case could miss its first enter.
        journal.clear();
        c.script(*script);
        Play(2);
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

TEST_F(EventSystemTest, ADragTakesThePressAwayFromTheButtonBelow) {
    Journal journal;
    Image* list = Box("List", {400, 300}, {400, 400});
    list->GetGameObject()->AddComponent<Recorder>(&journal);
    Image* buttonImage = Box("Button", {0, 0}, {100, 50}, list->GetTransform());
    auto* button = buttonImage->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    auto sub = button->EventOnClick.Subscribe([&] { ++clicks; });

    // The finger goes down on the button and moves past its top edge at y 325, but stays inside
    // the list, which reaches y 500.
    script->Drag({400, 300}, {400, 360}, 6);
    Play();
    EXPECT_EQ(clicks, 0);
    // The drag goes up from the button to the parent that handles it. The list gets no click for
    // the release either.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "List:begin"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "List:click"), journal.end());
    script->Tap({400, 300});
    Play();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TwoFingersPressTwoButtons) {
    Image* left = Box("Left", {200, 300}, {100, 100});
    Image* right = Box("Right", {600, 300}, {100, 100});
    int l = 0, r = 0;
    auto s1 = left->GetGameObject()->AddComponent<Button>()->EventOnClick.Subscribe([&] { ++l; });
    auto s2 = right->GetGameObject()->AddComponent<Button>()->EventOnClick.Subscribe([&] { ++r; });
    ScriptedFrame both, one;
    // Finger 0 lifts in the third frame while finger 1 still holds; finger 1 lifts in the idle
    // frame. Each press follows its own finger id, so one release does not end the other press.
    both.fingers = {{0, {200, 300}}, {1, {600, 300}}};
    one.fingers = {{1, {600, 300}}};
    script->AddFrame(both).AddFrame(both).AddFrame(one).Idle();
    Play();
    EXPECT_EQ(l, 1);
    EXPECT_EQ(r, 1);
}

TEST_F(EventSystemTest, DisablingTheEventSystemLetsGoOfPresses) {
    Journal journal;
    Image* a = Box("A", {200, 300}, {200, 200});
    a->GetGameObject()->AddComponent<Recorder>(&journal);
    ScriptedFrame down;
    down.fingers = {{0, {200, 300}}};
    script->AddFrame(down).AddFrame(down).AddFrame(down);
    // Two of the three queued frames run, so the finger is still down when the system is switched
    // off.
    Frame(2);
    EventSystem::Current().SetEnabled(false);
    // No frame runs in between: switching off sends up and exit at once, without a click.
    EXPECT_EQ(journal, (Journal{"A:enter", "A:down", "A:up", "A:exit"}));
    script->Idle();
    Play();
    // The finger is still down in the third queued frame, yet the disabled system starts no new
    // press.
    EXPECT_EQ(journal.size(), 4u);
}

}  // namespace
}  // namespace Engine::UI
