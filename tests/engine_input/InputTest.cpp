/*
 * Checks how raw input events become the per-frame state that Input answers from, and how arriving
 * input decides whether a frame is drawn. A source hands over its events in Poll, Input::Update
 * takes them in once a frame, and the getters describe that frame until the next Update. Tests
 * script frames with ScriptedInputSource, or queue raw events in QueuedSource when their order
 * within one frame matters. Input is global state, so the fixture resets it around each test. The
 * last test goes without Input and feeds SDL events straight to SdlInputSource.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/engine/core/FrameRequests.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/sdl/SdlInputSource.h"

namespace Engine {
namespace {

// Hands Input exactly the events a test queues for the next frame.
class QueuedSource final : public IInputSource {
public:
    // Appends, so events already in the list stay, and clears next so that the following Update
    // does not get the same press again.
    void Poll(std::vector<InputEvent>& events) override {
        events.insert(events.end(), next.begin(), next.end());
        next.clear();
    }
    float Dpi() const override { return dpi; }
    std::vector<InputEvent> next;
    // 0 stands for a source that does not know its density.
    float dpi = 0;
};

class InputTest : public ::testing::Test {
protected:
    // Reset comes first, so that no touch or key from another test is still held when the new
    // source goes in.
    void SetUp() override {
        Input::Reset();
        Input::SetSource(script);
    }
    void TearDown() override {
        Input::SetSource(nullptr);
        Input::SetDpiOverride(0);
        Input::Reset();
    }
    // Input and the test share this object, so frames added after SetSource still reach the next
    // Update.
    std::shared_ptr<ScriptedInputSource> script = std::make_shared<ScriptedInputSource>();
};

TEST_F(InputTest, DragGoesThroughBeganMovedStationaryEnded) {
    ScriptedFrame a, b, c;
    a.fingers = {{3, {10, 20}}};
    b.fingers = {{3, {15, 28}}};
    c.fingers = {{3, {15, 28}}};
    // The first idle frame has no finger, which shows as Ended; the second leaves nothing to
    // report.
    script->AddFrame(a).AddFrame(b).AddFrame(c).Idle(2);

    struct Expect {
        int count;
        TouchPhase phase;
        Vector2 position, delta;
    };
    // The delta is the change since the frame before: 15 - 10 and 28 - 20 give 5, 8. Ended has no
    // position of its own and repeats the last one.
    const Expect frames[] = {
        {1, TouchPhase::Began, {10, 20}, {0, 0}},
        {1, TouchPhase::Moved, {15, 28}, {5, 8}},
        {1, TouchPhase::Stationary, {15, 28}, {0, 0}},
        {1, TouchPhase::Ended, {15, 28}, {0, 0}},
    };
    for (const auto& e : frames) {
        Input::Update();
        ASSERT_EQ(Input::touchCount(), e.count);
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 3);
        EXPECT_EQ(t.phase, e.phase);
        EXPECT_EQ(t.position, e.position);
        EXPECT_EQ(t.deltaPosition, e.delta);
    }
    Input::Update();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range is harmless
}

TEST_F(InputTest, SecondFingerKeepsOrderAndCancelEndsIt) {
    ScriptedFrame a, b, c;
    a.fingers = {{1, {0, 0}}};
    b.fingers = {{1, {0, 0}}, {2, {50, 50}}};
    // The third field cancels finger 2. A cancelled touch is still listed for that one frame, so
    // readers can drop the press, and is gone in the next.
    c.fingers = {{1, {0, 0}}, {2, {50, 50}, true}};
    script->AddFrame(a).AddFrame(b).AddFrame(c).AddFrame(a);
    Input::Update();
    Input::Update();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Input::Update();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    Input::Update();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameAreSpreadOverTwo) {
    auto queued = std::make_shared<QueuedSource>();
    Input::SetSource(queued);
    using T = InputEvent::Type;
    // The mouse press shows in the first frame although it is queued behind finger events that
    // have to wait: a finger does not hold up the mouse. The second frame takes the finger's move
    // and release and the mouse release, the third the second mouse press.
    queued->next = {{T::FingerDown, 7, {1, 1}, {}}, {T::FingerMove, 7, {2, 2}, {}}, {T::FingerUp, 7, {3, 3}, {}},
                    {T::MouseDown, 0, {4, 4}, {}},  {T::MouseUp, 0, {4, 4}, {}},    {T::MouseDown, 0, {4, 4}, {}}};
    Input::Update();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{1, 1}));  // where the finger went down
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    Input::Update();
    ASSERT_EQ(Input::touchCount(), 1);
    // Move and release fall into one frame: Ended wins over Moved, and the position is the last
    // one.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{3, 3}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    Input::Update();  // the second press
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::Update();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, APressThatMovesInItsFirstFrameBeginsWhereItWentDown) {
    // A quick stroke: the platform reports the press and its first motion between two frames.
    auto queued = std::make_shared<QueuedSource>();
    Input::SetSource(queued);
    using T = InputEvent::Type;
    // Only the press gets a frame to itself. The moves behind it wait one Update and then fold
    // together, so the mouse goes from x 5 straight to 45 and 25 is never seen.
    queued->next = {{T::FingerDown, 3, {10, 10}, {}}, {T::FingerMove, 3, {30, 10}, {}},
                    {T::MouseDown, 0, {5, 5}, {}},    {T::MouseMove, 0, {25, 5}, {}},
                    {T::MouseMove, 0, {45, 5}, {}}};
    Input::Update();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 10}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // If the position had already jumped to the motion, a reader would look for the pressed
    // element in the wrong place.
    EXPECT_EQ(Input::mousePosition(), (Vector2{5, 5}));

    Input::Update();  // the motion, in order, one frame later
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{30, 10}));
    // The waiting motion loses nothing: its delta counts from the press, 30 - 10.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 0}));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{45, 5}));
}

TEST_F(InputTest, MouseButtonsPositionAndWheel) {
    // Click takes two frames, press and release, and Scroll a third, so the wheel shows up in the
    // third Update.
    script->Click({30, 40}).Scroll({31, 41}, {0, -2});
    Input::Update();
    EXPECT_TRUE(Input::mousePresent());
    EXPECT_EQ(Input::mousePosition(), (Vector2{30, 40}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // Button numbers out of range read as not pressed.
    EXPECT_FALSE(Input::GetMouseButton(-1));
    EXPECT_FALSE(Input::GetMouseButton(9));
    Input::Update();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::Update();
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, -2}));
    EXPECT_EQ(Input::mousePosition(), (Vector2{31, 41}));
    Input::Update();
    // The wheel delta belongs to one frame; if it stayed, a list would go on scrolling.
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 0}));
    // Mouse input does not show up as touches too, so code that reads both does not count one
    // press twice.
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, DpiFallsBackWhenTheSourceDoesNotKnow) {
    auto queued = std::make_shared<QueuedSource>();
    Input::SetSource(queued);
    struct Case {
        float reported, overrideDpi, expected;
    };
    // An override above 0 wins over whatever was reported, as with 20000 and 160. Without one, a
    // reported 1 is not believed and gives the default, just as 0 does.
    const Case cases[] = {
        {0, 0, Input::kDefaultDpi}, {326, 0, 326}, {1, 0, Input::kDefaultDpi}, {20000, 160, 160}, {0, 220, 220}};
    for (const auto& c : cases) {
        queued->dpi = c.reported;
        Input::SetDpiOverride(c.overrideDpi);
        EXPECT_EQ(Input::dpi(), c.expected) << c.reported << " / " << c.overrideDpi;
    }
}

TEST_F(InputTest, KeysAreHeldPressedAndReleasedAndAQuickPressIsSeenForAFrame) {
    auto queued = std::make_shared<QueuedSource>();
    Input::SetSource(queued);
    using T = InputEvent::Type;
    // Key events carry the code as a plain int, so values that name no key can arrive; 9999 and
    // None have to be dropped without upsetting the other keys.
    const int escape = static_cast<int>(KeyCode::Escape), space = static_cast<int>(KeyCode::Space);
    // Escape pressed and released between two frames; Space pressed and held; a bogus code.
    queued->next = {{T::KeyDown, escape, {}, {}},
                    {T::KeyUp, escape, {}, {}},
                    {T::KeyDown, space, {}, {}},
                    {T::KeyDown, 9999, {}, {}},
                    {T::KeyDown, static_cast<int>(KeyCode::None), {}, {}}};
    struct Expect {
        bool escapeHeld, escapeDown, escapeUp, spaceHeld, spaceDown, anyChange;
    };
    const Expect frames[] = {
        {true, true, false, true, true, true},      // both down; the quick release waits a frame
        {false, false, true, true, false, true},    // Escape comes up; Space still held
        {false, false, false, true, false, false},  // nothing changes: no key change at all
    };
    for (const auto& e : frames) {
        Input::Update();
        EXPECT_EQ(Input::GetKey(KeyCode::Escape), e.escapeHeld);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), e.escapeDown);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), e.escapeUp);
        EXPECT_EQ(Input::GetKey(KeyCode::Space), e.spaceHeld);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), e.spaceDown);
        EXPECT_EQ(Input::AnyKeyChange(), e.anyChange);
    }
    // None reads as up even though a press with that code was queued.
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
    // A repeat of a held key is no new press.
    queued->next = {{T::KeyDown, space, {}, {}}};
    Input::Update();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    // Space is still held here; Reset drops it without a KeyUp event.
    Input::Reset();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, AConsumedKeyPressIsHandledByOneReaderOnly) {
    // Held for two frames, released in the third. Consuming takes away only the down edge: the key
    // still reads as held, and its release is still reported.
    script->PressKey(KeyCode::Escape, 2);
    Input::Update();
    EXPECT_TRUE(Input::ConsumeKeyDown(KeyCode::Escape));   // the popup on top closes
    EXPECT_FALSE(Input::ConsumeKeyDown(KeyCode::Escape));  // the screen below does not leave
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::Update();
    EXPECT_FALSE(Input::ConsumeKeyDown(KeyCode::Escape));  // still held: no new press
    Input::Update();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, ScriptedMouseDragsWithOtherButtonsAndHeldKeys) {
    // Two moves with button 1 and Space make four frames: the press, two moves that end at 30, 10,
    // and the release, where button and key come up together.
    script->MouseDrag({10, 10}, {30, 10}, 2, 1, {KeyCode::Space});
    Input::Update();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    Input::Update();
    Input::Update();
    EXPECT_EQ(Input::mousePosition(), (Vector2{30, 10}));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Input::Update();  // the release frame
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputTest, ArrivingInputAsksForADrawnFrameAndRestDoesNot) {
    // Reset turns always-draw back on, so it has to come before SetAlwaysDraw(false), not after
    // it.
    FrameRequests::Reset();
    FrameRequests::SetAlwaysDraw(false);
    std::uint64_t generation = 7;
    ASSERT_TRUE(FrameRequests::ShouldDraw(generation));  // nothing drawn yet
    // Drawn remembers this generation and keeps one more frame pending; Skipped uses that up, so
    // the steps start from rest.
    FrameRequests::Drawn(generation);
    FrameRequests::Skipped();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool draw;
    };
    bool busy = false;
    // The callback is asked again on later queries, so changing busy is enough to turn its request
    // on or off.
    auto activity = FrameRequests::AddActivity([&busy] { return busy; });
    // The steps build on each other and must keep their order. The tap holds the finger for two
    // Updates and lifts it in the third, which makes the arriving, resting and lifted steps. A
    // resting finger changes nothing and needs no drawing.
    const Step steps[] = {
        {"at rest", [] { Input::Update(); }, false},
        {"a press arrives",
         [&] {
             script->Tap({5, 5}, 2);
             Input::Update();
         },
         true},
        {"the finger rests on", [] { Input::Update(); }, false},
        {"it is lifted", [] { Input::Update(); }, true},
        {"the scene changed", [&] { ++generation; }, true},
        {"an activity is busy", [&] { busy = true; }, true},
        {"it is done", [&] { busy = false; }, false},
        {"a request from anywhere", [] { FrameRequests::Request(); }, true},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(FrameRequests::ShouldDraw(generation), step.draw) << step.what;
        if (step.draw) {
            // Without this the scene change from 7 to 8 would still ask for a frame in the later
            // step where the activity is done.
            FrameRequests::Drawn(generation);
            EXPECT_TRUE(FrameRequests::Pending()) << step.what;  // the frame after a drawn one runs too
        }
        FrameRequests::Skipped();
        EXPECT_EQ(FrameRequests::Pending(), busy) << step.what;  // only a busy activity keeps asking
    }
    // The callback reads the local busy, so it is taken off before the test returns. Reset then
    // brings back always-draw for later tests.
    activity->Dispose();
    FrameRequests::Reset();
    EXPECT_TRUE(FrameRequests::AlwaysDraw());
}

// SDL's window coordinates run top-down; ours bottom-up, in drawable pixels.
TEST(SdlInputSourceTest, ConvertsSdlEventsToScreenPixels) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("input", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Uint32 id = SDL_GetWindowID(window);
    {
        // The inner block ends the source before its window is destroyed.
        SdlInputSource source;
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 0;
        e.button.y = 0;
        source.HandleEvent(e);
        // SDL_Event is a union: cleared between events, so that fields of the last one are not
        // read as part of the next.
        e = {};
        e.type = SDL_FINGERDOWN;
        e.tfinger.windowID = id;
        e.tfinger.touchId = 42;
        e.tfinger.fingerId = 5;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.25f;
        source.HandleEvent(e);
        e.tfinger.touchId = SDL_MOUSE_TOUCHID;  // SDL's copy of the mouse: ignored
        source.HandleEvent(e);
        e = {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = 1.5f;
        e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
        source.HandleEvent(e);
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_EQUALS;  // the '+' key
        source.HandleEvent(e);
        e.key.repeat = 1;  // a held key's repeats are dropped
        source.HandleEvent(e);
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F13;  // a key we do not name: dropped
        source.HandleEvent(e);
        e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        source.HandleEvent(e);

        std::vector<InputEvent> events;
        source.Poll(events);
        using T = InputEvent::Type;
        // Four events from the input and three releases from the lost focus. The copied touch, the
        // key repeat and F13 add nothing.
        ASSERT_EQ(events.size(), 7u);
        EXPECT_EQ(events[0].type, T::MouseDown);
        // Window pixel 0, 0 is the top left one. Its centre lies half a pixel in, which over a
        // height of 100 gives 0.5 and 100 - 0.5.
        EXPECT_EQ(events[0].position, (Vector2{0.5f, 99.5f}));
        EXPECT_EQ(events[1].type, T::FingerDown);
        // SDL gives finger positions as shares of the window: 0.5 * 200 = 100 across and (1 -
        // 0.25) * 100 = 75 from the bottom.
        EXPECT_EQ(events[1].position, (Vector2{100, 75}));
        EXPECT_EQ(events[2].type, T::Wheel);
        // The flipped direction means SDL's sign is reversed, so 1.5 comes out as -1.5.
        EXPECT_EQ(events[2].wheelDelta, (Vector2{0, -1.5f}));
        EXPECT_EQ(events[3].type, T::KeyDown);
        EXPECT_EQ(events[3].id, static_cast<int>(KeyCode::Plus));
        // Losing focus lets go of what was held.
        EXPECT_EQ(events[4].type, T::FingerCancel);
        EXPECT_EQ(events[5].type, T::MouseUp);
        EXPECT_EQ(events[6].type, T::KeyUp);
        // Only Plus is released: the dropped F13 press never counted as held.
        EXPECT_EQ(events[6].id, static_cast<int>(KeyCode::Plus));
        events.clear();
        // A second Poll finds nothing, since events are handed over once.
        source.Poll(events);
        EXPECT_TRUE(events.empty());
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace Engine
