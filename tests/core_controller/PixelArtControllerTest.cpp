/*
 * Exercises the controller through the harness, from opening and colour selection to input,
 * saving, completion and stitch effects. A typical test writes pattern and progress as text rows,
 * opens them, acts by tap, drag or booster, and compares the rows that result. Saving and counting
 * run on workers, so a test that needs their outcome calls Settle, and Step as well where a
 * routine has to take the result over. Value tables hold the boundary cases, with one harness
 * built per case so that no state is carried along.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "core/controller/PixelArtController.h"
#include "core/palette/PaletteColorView.h"
#include "core/patterns/FileUtil.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/widgets/Button.h"
#include "tests/core_controller/ControllerHarness.h"
#include "tests/support/LogCapture.h"

namespace {

using ControllerTesting::Harness;
using ControllerTesting::ProgressRows;
using Engine::Vector2;
using PixelArtCore::CellPosition;
using PixelArtCore::PixelData;
using PixelArtCore::ProgressData;
using PixelArtCore::Controllers::BoosterType;
using PixelArtCore::Controllers::ColorState;
using Rows = std::vector<std::string>;

// Reads the record back from disk, not from the harness's copy in memory. Callers assert the
// pointer before using it, and after an ordinary save they call Settle first, because that write
// happens on a worker.
std::shared_ptr<ProgressData> StoredProgress(const Harness& h) {
    return PixelArtCore::FileUtil::LoadFile<ProgressData>("Patterns/" + std::to_string(h.Meta->PatternId), "Progress");
}

// ---- opening: counting, percentage, mistakes ----

struct PercentCase {
    // An empty progress list stands for a fresh, unstitched record.
    Rows pattern, progress;
    int percents;
    std::string text;
};

class OpeningPercentTest : public ::testing::TestWithParam<PercentCase> {};

// The percentage is checked in three places, because the controller's value, the record that gets
// saved and the text on screen could drift apart.
TEST_P(OpeningPercentTest, CountsTheRightCellsIntoPercentsAndItsText) {
    const auto& c = GetParam();
    Harness h(c.pattern, c.progress);
    h.Open();
    ASSERT_TRUE(h.Controller().TaskCompleted());
    EXPECT_EQ(h.Controller().Percents(), c.percents);
    EXPECT_EQ(h.Progress->Percents, c.percents);
    EXPECT_EQ(h.ProgressText(), c.text);
}

// In the first case 2 of 5 cells are right, giving 40. In the second only the bottom row matches,
// 2 of 4, so wrong stitches add nothing. In "0.2" the empty cell is left out of the total and 2 of
// 2 give 100. A pattern with no cells must give 0 and not divide by zero.
INSTANTIATE_TEST_SUITE_P(Patterns, OpeningPercentTest,
                         ::testing::Values(PercentCase{{"00111"}, {"0.1.."}, 40, "40<size=40>%</size>"},
                                           PercentCase{{"01", "10"}, {"10", "10"}, 50, "50<size=40>%</size>"},
                                           PercentCase{{"0.2"}, {"0.2"}, 100, "100<size=40>%</size>"},
                                           PercentCase{{"..."}, {}, 0, "0%"},
                                           // 1 of 3 is 33.3...: truncated.
                                           PercentCase{{"000"}, {"0.."}, 33, "33<size=40>%</size>"}));

// Each colour is needed by three cells. Only (2, 1) holds its proper colour, 1, so colour 1 has
// one right cell and colour 0 has none.
TEST(PixelArtControllerOpening, CountingBuildsColourStatesAndTheMistakesInCellOrder) {
    // y = 1: 0 0 1    progress: 1 . 1
    // y = 0: 1 1 0              0 . .
    Harness h({"001", "110"}, {"1.1", "0.."});
    h.Open();
    const auto& states = h.Controller().ColorsStates();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states.at(0), (ColorState{3, 0, false}));
    EXPECT_EQ(states.at(1), (ColorState{3, 1, false}));
    EXPECT_EQ(h.Controller().PixelsToDraw(), 6);
    EXPECT_EQ(h.Controller().CorrectPixels(), 1);

    // An entry holds the cell's index, its position and the colour wrongly stitched there, not the
    // colour it needs. Index 3 is 0 + 1 * 3. The list follows the index, so the last wrong pixel
    // is the one at (0, 1).
    const std::vector<PixelData> mistakes{{0, {0, 0}, 0}, {3, {0, 1}, 1}};
    EXPECT_EQ(h.Controller().WrongPixelsPositions(), mistakes);
    EXPECT_EQ(h.Controller().LastWrongPixel(), (CellPosition{0, 1}));
    EXPECT_TRUE(h.MistakesShown());
    EXPECT_EQ(h.MistakesText(), "MISTAKES: 2");
}

TEST(PixelArtControllerOpening, PaintInputIsIgnoredUntilTheCountingHasFinished) {
    // The harness is declared before the worker hold so that it is destroyed after it. The other
    // way round, a test left before Release would wait forever in the harness destructor for a
    // pool that cannot become idle.
    Harness h({"00"});
    // The counting job must not finish (and be taken over at once) before the checks below.
    ControllerTesting::WorkerHold workers;

    // Open cannot be used here: it waits for the pool to go idle, which does not happen while the
    // workers are held.
    h.Controller().SetData(nullptr, h.Meta, h.Pattern, h.Progress, nullptr, nullptr);
    // The job's result is taken over by the routine on a later frame, so nothing is counted yet.
    EXPECT_FALSE(h.Controller().TaskCompleted());
    EXPECT_FALSE(h.Controller().CheckTapHit(Harness::Centre(0, 0)));
    h.Tap(0, 0);
    h.Controller().OnFinishBoosterClick();
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{".."});

    // Settle lets the job end and Step lets the routine take its result; neither is enough alone.
    workers.Release();
    h.Settle();
    h.Step();
    ASSERT_TRUE(h.Controller().TaskCompleted());
    // The same tap now paints, which shows that the earlier one was refused for lack of a count
    // and not for its position.
    h.Tap(0, 0);
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{"0."});
}

// A progress of another size is kept aside (see PatternCheckTest), not cut to fit: the pattern opens fresh.
TEST(PixelArtControllerOpening, AProgressRecordThatDoesNotFitOpensThePatternFresh) {
    Harness h({"000", "000"});
    // The record is altered before Open, since the fit is judged when the data is taken in: 2 x 1
    // here against a pattern of 3 x 2.
    h.Progress->Pixels = {0, 0};  // too short, and from another size
    h.Progress->Width = 2;
    h.Progress->Height = 1;
    h.Open();
    // Asked from the controller, because the record in use need not be the one that was handed in.
    const auto& progress = h.Controller().Progress();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->Width, 3);
    EXPECT_EQ(progress->Height, 2);
    EXPECT_EQ(ProgressRows(*progress), (Rows{"...", "..."}));
    EXPECT_EQ(h.Controller().Percents(), 0);
}

// ---- colour selection ----

struct SelectCase {
    std::string progress;  // of the pattern "0123"
    int request;
    int expected;
};

class SelectionTest : public ::testing::TestWithParam<SelectCase> {};

// Each colour has one cell in "0123", so a stitched id is a finished colour. The result also
// depends on what opening selected: a refused request leaves that selection in place.
TEST_P(SelectionTest, AFinishedColourPassesTheSelectionUpwardThenDownward) {
    const auto& c = GetParam();
    Harness h({"0123"}, {c.progress});
    h.Open();
    h.Controller().SetCurrentColor(c.request);
    EXPECT_EQ(h.Controller().CurrentColorId(), c.expected);
}

// With "..2." both 1 and 3 are open, and 3 wins because the search goes upward first. With "..23"
// nothing above is open, and the way down meets 1 before 0. Request 4 is one past the last id, so
// colour 0, chosen on opening, remains.
INSTANTIATE_TEST_SUITE_P(Colours, SelectionTest,
                         ::testing::Values(SelectCase{"....", 2, 2},   // open colour: itself
                                           SelectCase{"..2.", 2, 3},   // finished: the next open one above
                                           SelectCase{"..23", 2, 1},   // none above: the nearest open one below
                                           SelectCase{".123", 3, 0},   // the last colour: downward only
                                           SelectCase{"0123", 2, 2},   // all finished: it stays
                                           SelectCase{"....", 4, 0},   // outside the palette: ignored
                                           SelectCase{"....", -1, -1}  // the eraser
                                           ));

// Both cells of colour 0 are already stitched, so the initial selection has to pass on to colour 1
// and the marks in the palette must follow it.
TEST(PixelArtControllerSelection, OpeningSelectsColourZeroOrTheNextUnfinishedOne) {
    Harness h({"0011"}, {"00.."});
    h.Open();
    EXPECT_EQ(h.Controller().CurrentColorId(), 1);
    EXPECT_TRUE(h.PaletteDone(0));
    EXPECT_FALSE(h.PaletteDone(1));
    EXPECT_TRUE(h.PaletteSelected(1));
    EXPECT_FALSE(h.PaletteSelected(0));
}

// The views are copies of a hidden template, so each copy's button must be tied to its own colour.
// Pressing the third one would reveal a handler still bound to the template or to another view.
TEST(PixelArtControllerSelection, PaletteButtonsCopiedFromTheTemplateSelectTheirColourAndKeepIt) {
    Harness h({"012"});
    h.Open();
    auto views = h.Controller().PaletteColors();
    ASSERT_EQ(views.size(), 3u);
    auto* swatch = views[2]->BackgroundIcon();
    auto* button = swatch->GetGameObject()->GetComponent<Engine::UI::Button>();
    ASSERT_TRUE(button);
    button->Press();
    EXPECT_EQ(h.Controller().CurrentColorId(), 2);
    // Twenty frames are a third of a simulated second.
    h.Step(20);  // the press tint fades back to the swatch's own colour
    EXPECT_EQ(swatch->GetColor(), Engine::Color(h.Pattern->Palette[2]));
}

// From (2.5, 2.5) to the position (1, 2) is 2.25 + 0.25, and to (4, 2) it is the same. The indices
// are 11 and 14, so (1, 2) comes first.
TEST(PixelArtControllerSelection, SelectingFliesToTheNearestCellStillNeedingTheColour) {
    // 5 x 5, the screen centre is cell position (2.5, 2.5). Colour 1 sits at (1, 2) and (4, 2),
    // both 2.5 away (squared): the lower index wins the tie.
    Harness h({"00000", "00000", "01001", "00000", "00000"});
    h.Open();
    h.Controller().SetCurrentColor(1);
    EXPECT_EQ(h.Controller().LastFlyCell(), (CellPosition{1, 2}));
    // Stitching the first target leaves one cell of colour 1. The colour stays open, and selecting
    // it again must fly on to the other cell although the selection itself does not change.
    h.Tap(1, 2);
    h.Controller().SetCurrentColor(1);
    EXPECT_EQ(h.Controller().LastFlyCell(), (CellPosition{4, 2}));
}

// Three ways of changing the selection are compared: being passed on from a finished colour,
// picking an open colour directly, and taking the eraser. Only the direct pick disarms the bomb.
TEST(PixelArtControllerSelection, AColourSelectionDisarmsTheBombButTheUpwardPassKeepsIt) {
    Harness h({"012"}, {".1."});
    h.Open();
    h.Controller().OnBombBoosterClick();
    EXPECT_EQ(h.Controller().Booster(), BoosterType::Bombs);
    // Colour 1 is finished and 2 above it is open: the selection moves on, the bomb stays armed.
    h.Controller().SetCurrentColor(1);
    EXPECT_EQ(h.Controller().CurrentColorId(), 2);
    EXPECT_EQ(h.Controller().Booster(), BoosterType::Bombs);
    h.Controller().SetCurrentColor(0);
    EXPECT_EQ(h.Controller().Booster(), BoosterType::None);
    EXPECT_EQ(h.BombEvents.back(), false);
    // The eraser keeps whatever is armed.
    h.Controller().OnBombBoosterClick();
    h.Controller().OnCleanerBoosterClick();
    EXPECT_EQ(h.Controller().CurrentColorId(), -1);
    EXPECT_EQ(h.Controller().Booster(), BoosterType::Bombs);
}

// Colour 0 lacks just the cell at (1, 0), and a bomb of size 1 covers exactly that one. Passing
// upward from a finished colour leaves an armed bomb alone, so the None expected below has to come
// from using the bomb.
TEST(PixelArtControllerSelection, FinishingTheLastCellOfTheSelectedColourMovesOnAndTheBombIsSpent) {
    Harness h({"0011"}, {"0..."});
    h.Open();
    ASSERT_EQ(h.Controller().CurrentColorId(), 0);
    h.Controller().SetBombBoosterSize(1);
    h.Controller().OnBombBoosterClick();
    // Taken before the tap, because opening may already have raised the event. The test asks for
    // an increase and not for an exact number.
    const int changes = h.ColorChangeEvents;
    h.Tap(1, 0);  // the bomb's one cell is colour 0's last
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{"00.."});
    EXPECT_EQ(h.Controller().CurrentColorId(), 1);
    EXPECT_EQ(h.Controller().Booster(), BoosterType::None);
    // The leading false is sent before the click that arms the bomb, the true by that click, and
    // the last false when the bomb has gone off.
    EXPECT_EQ(h.BombEvents, (std::vector<bool>{false, true, false}));
    EXPECT_GT(h.ColorChangeEvents, changes);
    EXPECT_TRUE(h.PaletteDone(0));
}

// ---- tap test, tap and drag ----

TEST(PixelArtControllerInput, TheTapTestAcceptsOnlyCellsThatStillNeedTheSelectedColour) {
    Harness h({"0010"}, {"0..."});
    h.Open();
    ASSERT_EQ(h.Controller().CurrentColorId(), 0);
    EXPECT_FALSE(h.Controller().CheckTapHit(Harness::Centre(0, 0)));  // already stitched
    EXPECT_TRUE(h.Controller().CheckTapHit(Harness::Centre(1, 0)));
    EXPECT_FALSE(h.Controller().CheckTapHit(Harness::Centre(2, 0)));  // another colour's cell
    // Cell x covers the range from x up to but not including x + 1, so 4.0 is the first position
    // outside a row of four.
    EXPECT_FALSE(h.Controller().CheckTapHit({4.0f, 0.5f}));           // x = Width
    EXPECT_FALSE(h.Controller().CheckTapHit({-1, -1}));
    h.Controller().SetCurrentColor(-1);
    EXPECT_FALSE(h.Controller().CheckTapHit(Harness::Centre(0, 0)));  // the eraser pans
}

TEST(PixelArtControllerInput, AWrongStitchStaysUntilItIsCleared) {
    Harness h({"01"});
    h.Open();
    h.Controller().SetCurrentColor(1);
    // With easy mode off, a tap may place a wrong colour; the cell needs 0 and gets 1. It goes on
    // the mistake list and does not raise the percentage.
    h.Tap(0, 0);
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{"1."});
    ASSERT_EQ(h.Controller().WrongPixelsPositions().size(), 1u);
    EXPECT_EQ(h.Controller().WrongPixelsPositions()[0], (PixelData{0, {0, 0}, 1}));
    EXPECT_EQ(h.MistakesText(), "MISTAKES: 1");
    EXPECT_EQ(h.Controller().Percents(), 0);

    // Neither the right colour by tap nor any colour by drag changes the wrong cell.
    h.Controller().SetCurrentColor(0);
    h.Tap(0, 0);
    h.Controller().SetCurrentColor(1);
    // This tap also makes (1, 0) the last painted cell. The drag below therefore enters (0, 0) as
    // a new cell, and its refusal comes from the wrong stitch there and not from the rule against
    // repeating the last cell.
    h.Tap(1, 0);
    h.Controller().DraggingPixels({Harness::Centre(0, 0)});
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{"11"});

    // Clearing is the way out of a mistake: the cell goes back to empty, the list loses its entry,
    // and the mistakes object is hidden while its text still goes to 0.
    h.Controller().OnCleanerBoosterClick();
    h.Tap(0, 0);
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{".1"});
    EXPECT_TRUE(h.Controller().WrongPixelsPositions().empty());
    EXPECT_FALSE(h.MistakesShown());
    EXPECT_EQ(h.MistakesText(), "MISTAKES: 0");
}

// Counting has to work in both directions. Removing one of two right cells leaves 1 of 2, which is
// 50, and the colour must lose its done state in the table and in the palette.
TEST(PixelArtControllerInput, ClearingARightCellLowersThePercentageAndReopensItsColour) {
    Harness h({"00"}, {"00"});
    h.Open();
    ASSERT_TRUE(h.PaletteDone(0));
    h.Controller().OnCleanerBoosterClick();
    h.Tap(0, 0);
    EXPECT_EQ(h.Controller().Percents(), 50);
    EXPECT_FALSE(h.Controller().ColorsStates().at(0).Done);
    EXPECT_FALSE(h.PaletteDone(0));
}

struct EdgeCase {
    // In cell units, where whole numbers are the borders between cells.
    Vector2 position;
    bool drag;
};

class GridEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

// A flat index alone cannot tell that a position lies beside the grid, so the column and the row
// have to be checked before x + y * width is formed.
TEST_P(GridEdgeTest, PositionsBesideThePictureNeverPaintACellOfAnotherRow) {
    Harness h({"000", "000"});
    h.Open();
    TestSupport::LogCapture log;
    if (GetParam().drag)
        h.Controller().DraggingPixels({GetParam().position});
    else
        h.Controller().DrawPixel(GetParam().position);
    EXPECT_EQ(ProgressRows(*h.Progress), (Rows{"...", "..."}));
}

// With width 3, x = 3 in row 0 would give index 3, the cell (0, 1). At (-1, 1.5) the index would
// be -1 + 3 = 2, the cell (2, 0). For x = -0.5 a plain cast gives 0 and would paint (0, 1), so
// positions must be rounded down. y = 2.0 gives index 6, one past the last of six cells.
INSTANTIATE_TEST_SUITE_P(Edges, GridEdgeTest,
                         ::testing::Values(EdgeCase{{3.0f, 0.5f}, true}, EdgeCase{{0.5f, 2.0f}, true},
                                           EdgeCase{{3.0f, 0.5f}, false}, EdgeCase{{0.5f, 2.0f}, false},
                                           EdgeCase{{-0.5f, 1.5f}, false}, EdgeCase{{-1.0f, 1.5f}, true},
                                           EdgeCase{{-1.0f, -1.0f}, false}));

TEST(PixelArtControllerInput, ATapOffTheCellArrayWritesItsDebugLineButATapBesideTheGridIsQuiet) {
    Harness h({"000", "000"});
    h.Open();
    {
        // Beside the grid is no cell: nothing painted, nothing logged.
        TestSupport::LogCapture log;
        h.Controller().DrawPixel({-1, -1});
        h.Controller().DrawPixel({-0.5f, -0.5f});
        // The debug line has the form "index and array size", and this grid has six cells.
        EXPECT_FALSE(log.Contains(" and 6"));
        EXPECT_EQ(ProgressRows(*h.Progress), (Rows{"...", "..."}));
    }
    // A grid cell past the end of a short cell array is the fault the line is for.
    h.Pattern->Pixels.resize(4);
    TestSupport::LogCapture log;
    // Width and height still describe a 3 x 2 grid, so (2, 1) passes the grid check. Its index 2 +
    // 1 * 3 = 5 lies outside the four cells left, which gives the text below.
    h.Controller().DrawPixel({2.5f, 1.5f});
    EXPECT_TRUE(log.Contains("5 and 4"));
}

// Converting a float that does not fit into an int is undefined in C++, and comparisons with NaN
// are false, so such positions must be turned away before the conversion. 2147483648 is 2 to the
// power of 31, the first value above the int range.
TEST(PixelArtControllerInput, HugeAndNonNumberPositionsAreNoCells) {
    Harness h({"000", "000"});
    h.Open();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Vector2> positions{{3e38f, 3e38f}, {-3e38f, 0.5f}, {1e30f, 1e30f}, {0.5f, -1e30f},
                                         {nan, 0.5f},    {0.5f, inf},    {-inf, -inf},   {2147483648.0f, 0.5f}};
    for (const Vector2& p : positions) {
        EXPECT_FALSE(h.Controller().CheckTapHit(p)) << p.x << " " << p.y;
        h.Controller().DrawPixel(p);
    }
    h.Controller().DraggingPixels(positions);
    EXPECT_EQ(ProgressRows(*h.Progress), (Rows{"...", "..."}));
    // Cells still paint after them.
    h.Controller().DraggingPixels({{0.5f, 0.5f}, {1e30f, 1e30f}, {1.5f, 0.5f}});
    EXPECT_EQ(ProgressRows(*h.Progress), (Rows{"...", "00."}));
}

struct DragCase {
    // Whether easy mode is on for this drag.
    bool easy;
    Vector2 position;  // on the pattern "01" with colour 0 selected
    std::string expected;
};

class PreciseGridTest : public ::testing::TestWithParam<DragCase> {};

// A drag that brushes the edge of a neighbouring cell must not leave a wrong stitch there, while
// the right colour counts anywhere in its cell. Opening selects colour 0, so cell 0 is the right
// one and cell 1 the wrong one.
TEST_P(PreciseGridTest, NearACentreAnyColourPaintsAtAnEdgeOnlyTheRightOne) {
    const auto& c = GetParam();
    Harness h({"01"});
    h.Open();
    h.Controller().ChangeEasyMode(c.easy);
    ASSERT_EQ(h.Controller().EasyMode, c.easy);
    h.Controller().DraggingPixels({c.position});
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{c.expected});
}

// The wrong colour is accepted at 0.35 from the centre and refused at 0.45, so the limit lies
// between the two. The position (0.05, 0.95) is 0.45 off on both axes and still paints, because
// cell 0 needs colour 0.
INSTANTIATE_TEST_SUITE_P(Drags, PreciseGridTest,
                         ::testing::Values(DragCase{false, {1.5f, 0.5f}, ".0"},    // centre: a wrong stitch
                                           DragCase{false, {1.5f, 0.85f}, ".0"},   // 0.35 from the centre
                                           DragCase{false, {1.05f, 0.5f}, ".."},   // 0.45 off, wrong colour
                                           DragCase{false, {0.05f, 0.95f}, "0."},  // far off, right colour
                                           DragCase{true, {1.5f, 0.5f}, ".."},     // easy: never a wrong one
                                           DragCase{true, {0.05f, 0.95f}, "0."}));

// The drag table covers strokes; this covers taps, which otherwise do place wrong colours. The
// second tap shows that the refusal depends on the cell and does not block painting as such.
TEST(PixelArtControllerInput, EasyModeNeverPlacesAWrongColourByTap) {
    Harness h({"01"});
    h.Open();
    h.Controller().ChangeEasyMode(true);
    h.Controller().SetCurrentColor(1);
    h.Tap(0, 0);
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{".."});
    h.Tap(1, 0);
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{".1"});
}

TEST(PixelArtControllerInput, TheLastPaintedCellSurvivesFromOneGestureToTheNext) {
    Harness h({"000"});
    h.Open();
    h.Tap(0, 0);
    EXPECT_EQ(h.Controller().GetLastCell(), (CellPosition{0, 0}));
    h.Controller().OnCleanerBoosterClick();
    // A drag starting on the cell tapped last leaves it until the finger has been elsewhere.
    h.Controller().DraggingPixels({Harness::Centre(0, 0)});
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{"0.."});
    // Cell (1, 0) is empty, so the eraser changes nothing there, but passing over it makes it the
    // last cell. Coming back to (0, 0) then counts as entering a new cell, and it is cleared.
    h.Controller().DraggingPixels({Harness::Centre(1, 0), Harness::Centre(0, 0)});
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{"..."});
}

// A disabled controller must leave no callbacks behind in the input component, and enabling it has
// to install them again.
TEST(PixelArtControllerInput, TheHooksAreTheInputsOnlyWhileTheControllerIsEnabled) {
    Harness h({"00"});
    h.Open();
    EXPECT_TRUE(h.Input().OnTap);
    EXPECT_TRUE(h.Input().OnDrag);
    h.Controller().SetEnabled(false);
    EXPECT_FALSE(h.Input().OnTap);
    EXPECT_FALSE(h.Input().OnTapDone);
    EXPECT_FALSE(h.Input().OnZooming);
    h.Controller().SetEnabled(true);
    ASSERT_TRUE(h.Input().OnTap);
    // Calling the hook directly shows that it is connected: cell (1, 0) still needs colour 0, so
    // the answer is true.
    EXPECT_TRUE(h.Input().OnTap(Harness::Centre(1, 0)));
}

// The first job's result must not be taken over after the disable, and enabling must start a new
// count; without that the pattern would stay closed to painting. One of two cells is right, hence
// 50.
TEST(PixelArtControllerInput, ADisableDuringCountingCountsAgainWhenEnabled) {
    Harness h({"00"}, {"0."});
    ControllerTesting::WorkerHold workers;
    h.Controller().SetData(nullptr, h.Meta, h.Pattern, h.Progress, nullptr, nullptr);
    h.Controller().SetEnabled(false);
    workers.Release();
    h.Settle();
    // Two frames give a routine that had survived the disable the chance to show itself.
    h.Step(2);
    EXPECT_FALSE(h.Controller().TaskCompleted());
    h.Controller().SetEnabled(true);
    h.Settle();
    h.Step();
    EXPECT_TRUE(h.Controller().TaskCompleted());
    EXPECT_EQ(h.Controller().Percents(), 50);
}

// ---- saving and completion ----

TEST(PixelArtControllerSaving, TheTwentiethChangedCellWritesTheProgress) {
    // Thirty cells keep the pattern unfinished at the twentieth change, so the write comes from
    // the change count and not from completion. 20 of 30 is 66.6, cut to 66.
    Harness h({std::string(30, '0')});
    h.Open();
    for (int x = 0; x < 19; ++x) h.Tap(x, 0);
    EXPECT_FALSE(std::filesystem::exists(h.ProgressPath()));
    EXPECT_EQ(h.Controller().ChangesAmount(), 19);
    h.Tap(19, 0);
    h.Settle();  // written on a worker
    EXPECT_EQ(h.Controller().ProgressWrites(), 1);
    EXPECT_EQ(h.Controller().ChangesAmount(), 0);
    // The stored rows include the twentieth cell, so the save is made after the change that
    // triggers it has been applied.
    auto stored = StoredProgress(h);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Percents, 66);
    EXPECT_EQ(ProgressRows(*stored), Rows{std::string(20, '0') + std::string(10, '.')});
}

// Thirteen changes stay below the twenty that trigger a save, so a file can only come from the
// exit under test. Each round builds a new harness with its own data folder.
TEST(PixelArtControllerSaving, WhatIsUnsavedIsWrittenWhenTheGameIsLeftPausedOrUnfocused) {
    enum class Exit { Disable, Destroy, Pause, FocusLost };
    const std::pair<Exit, const char*> exits[] = {{Exit::Disable, "disabled"},
                                                  {Exit::Destroy, "destroyed"},
                                                  {Exit::Pause, "paused"},
                                                  {Exit::FocusLost, "unfocused"}};
    for (const auto& [exit, name] : exits) {
        SCOPED_TRACE(name);
        Harness h({std::string(30, '0')});
        h.Open();
        for (int x = 0; x < 13; ++x) h.Tap(x, 0);
        ASSERT_FALSE(std::filesystem::exists(h.ProgressPath()));
        switch (exit) {
            case Exit::Disable:
                h.Controller().SetEnabled(false);
                break;
            case Exit::Destroy:
                // Destroy only marks the object, and the flush carries it out. After that
                // h.Controller() refers to an object that is gone, so the checks on the controller
                // further down are limited to the two exits that keep it.
                Engine::Object::Destroy(h.Controller().GetGameObject());
                Engine::SceneGraph::FlushDestroyed();
                break;
            case Exit::Pause:
                Engine::Application::SetPaused(true);
                // The paused and focus states belong to the application and not to the harness, so
                // each is set back before the next round.
                Engine::Application::SetPaused(false);
                break;
            case Exit::FocusLost:
                Engine::Application::SetFocused(false);
                Engine::Application::SetFocused(true);
                break;
        }
        // There is no Settle before this read: a save made on leaving has to be on disk when the
        // call returns, since the process may not get another frame.
        auto stored = StoredProgress(h);
        ASSERT_TRUE(stored);
        EXPECT_EQ(ProgressRows(*stored), Rows{std::string(13, '0') + std::string(17, '.')});
        EXPECT_EQ(stored->Percents, 43);
        if (exit == Exit::Pause || exit == Exit::FocusLost) {
            // Nothing new: nothing written; and the 20-cell rule counts afresh.
            EXPECT_EQ(h.Controller().ProgressWrites(), 1);
            Engine::Application::SetPaused(true);
            Engine::Application::SetPaused(false);
            EXPECT_EQ(h.Controller().ProgressWrites(), 1);
            // Thirteen cells were saved and seventeen are new. Had the counter not gone back to
            // zero, the seventh of these taps would have reached twenty and started a write.
            for (int x = 13; x < 30; ++x) h.Tap(x, 0);
            EXPECT_EQ(h.Controller().ChangesAmount(), 17);
            EXPECT_EQ(h.Controller().ProgressWrites(), 1);
        }
    }
}

TEST(PixelArtControllerSaving, ABombOfNineCellsAfterFifteenChangesWritesOnceAndStartsCountingAgain) {
    // Round brackets pick the count constructor, six equal rows. The sixty cells keep the pattern
    // far from finished.
    Harness h(Rows(6, std::string(10, '0')));
    h.Open();
    // The fifteen single cells lie in rows 5 and 4. The bomb of size 3 around (5, 1) covers
    // columns 4 to 6 and rows 0 to 2, so its nine cells are all new.
    for (int x = 0; x < 10; ++x) h.Tap(x, 5);
    for (int x = 0; x < 5; ++x) h.Tap(x, 4);
    ASSERT_EQ(h.Controller().ChangesAmount(), 15);
    h.Controller().SetBombBoosterSize(3);
    h.Controller().OnBombBoosterClick();
    h.Tap(5, 1);
    h.Settle();
    EXPECT_EQ(h.Controller().ProgressWrites(), 1);
    // 15 + 9 = 24 passes twenty in the middle of the batch. The batch is saved as a whole, with 24
    // cells in the file, and the counter restarts at 0 and not at the 4 left over.
    EXPECT_EQ(h.Controller().ChangesAmount(), 0);
    auto stored = StoredProgress(h);
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::count(stored->Pixels.begin(), stored->Pixels.end(), 0), 24);
}

TEST(PixelArtControllerSaving, AFailedWriteIsAnnouncedOncePerRunOfFailuresAndTheRecordStaysIntact) {
    Harness h({std::string(80, '0')});
    h.Open();
    for (int x = 0; x < 20; ++x) h.Tap(x, 0);
    h.Settle();
    ASSERT_EQ(h.Controller().ProgressWrites(), 1);
    // The last good record, kept to prove that failing saves do not damage it.
    const auto before = StoredProgress(h);
    ASSERT_TRUE(before);
    int failed = 0;
    auto sub = h.Controller().EventProgressSaveFailed.Subscribe([&failed] { ++failed; });

    // A file stands where the pattern's folder was: nothing can be written there, even as root.
    const std::filesystem::path folder = std::filesystem::path(h.ProgressPath()).parent_path();
    const std::filesystem::path aside = folder.string() + "-aside";
    // The folder is moved aside with its record inside, and a plain file takes its name, so
    // creating or opening anything below that path fails. The stream is a temporary and closes the
    // file at the end of the statement.
    const auto block = [&] {
        std::filesystem::rename(folder, aside);
        std::ofstream(folder.string()) << "in the way";
    };
    // The blocking file has to be removed before the folder can take its name back.
    const auto unblock = [&] {
        std::filesystem::remove(folder);
        std::filesystem::rename(aside, folder);
    };
    block();
    for (int x = 20; x < 60; ++x) h.Tap(x, 0);  // two saves, both failing
    h.Settle();
    EXPECT_EQ(h.Controller().ProgressWrites(), 1);
    EXPECT_EQ(failed, 1);

    // Room again: the record is as it was, the next save succeeds silently, a later failure is told again.
    unblock();
    auto stored = StoredProgress(h);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Pixels, before->Pixels);
    // Ten taps stay under the twenty-cell rule, so the save is asked for directly.
    for (int x = 60; x < 70; ++x) h.Tap(x, 0);
    h.Controller().SaveProgress();
    h.Settle();
    EXPECT_EQ(h.Controller().ProgressWrites(), 2);
    EXPECT_EQ(failed, 1);
    // A write has succeeded in between, so this counts as a new run of failures and is announced
    // again, once.
    block();
    for (int x = 70; x < 80; ++x) h.Tap(x, 0);
    h.Controller().SaveProgress();
    h.Settle();
    EXPECT_EQ(failed, 2);
    unblock();
}

// One cell is missing at the start, so a single tap finishes the pattern. The finished flag is set
// at once, while the event comes only after the write, so a listener can rely on the record being
// stored.
TEST(PixelArtControllerCompletion, TheLastCellWritesTheProgressThenAnnouncesTheFinishOnce) {
    Harness h({"01"}, {"0."});
    h.Open();
    TestSupport::LogCapture log;
    h.Controller().SetCurrentColor(1);
    h.Tap(1, 0);
    EXPECT_TRUE(log.Contains("Game Completed"));
    EXPECT_TRUE(h.Controller().GameCompleted());
    // The event waits for the asynchronous write.
    EXPECT_TRUE(h.Completions.empty());
    h.Settle();
    ASSERT_EQ(h.Completions.size(), 1u);
    EXPECT_EQ(h.Controller().CompletedCount(), 1);
    EXPECT_EQ(h.Completions[0]->TargetMeta, h.Meta);
    EXPECT_EQ(h.Completions[0]->TargetData, h.Pattern);
    EXPECT_EQ(h.Completions[0]->TargetProgressData, h.Progress);
    EXPECT_FALSE(h.Completions[0]->TargetTexture);
    auto stored = StoredProgress(h);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Percents, 100);

    // Complete.jpg: the finished picture, 10 pixels a cell for a narrow pattern.
    auto picture = Engine::ImageCodec::Load(h.CompletePath());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 20);
    EXPECT_EQ(picture->height, 10);

    // Later changes are applied but announce nothing.
    h.Controller().OnCleanerBoosterClick();
    // Clearing and stitching the cell again brings the percentage back to 100 a second time. A
    // finish judged by the count alone would be announced twice.
    h.Tap(1, 0);
    h.Controller().SetCurrentColor(1);
    h.Tap(1, 0);
    h.Settle();
    EXPECT_EQ(h.Completions.size(), 1u);
    EXPECT_EQ(h.Controller().Percents(), 100);
}

// With no cells, right and needed are both 0, so a bare comparison would call the pattern
// finished. The empty batch and the finish booster both give the controller an occasion to make
// that mistake.
TEST(PixelArtControllerCompletion, APatternWithoutCellsIsNeverAnnouncedAsFinished) {
    Harness h({"...", "..."});
    h.Open();
    h.Controller().ProcessDrawnPixels({});
    h.Controller().OnFinishBoosterClick();
    h.Settle();
    EXPECT_FALSE(h.Controller().GameCompleted());
    EXPECT_TRUE(h.Completions.empty());
    EXPECT_EQ(h.ProgressText(), "0%");
}

TEST(PixelArtControllerCompletion, TheFinishedPictureShowsEachCellInItsColourOnTheCloth) {
    // The cells (0, 1) and (0, 0) are stitched correctly, (1, 1) needs nothing, and (1, 0) needs
    // colour 0 but is unstitched.
    auto pattern = ControllerTesting::MakePattern({"0.", "10"});
    auto progress = ControllerTesting::MakeProgress({"0.", "1."});
    const auto image = PixelArtCore::Controllers::PixelArtController::CompletePicture(pattern, progress);
    // Two cells at ten pixels each. The samples below are taken at cell middles, such as (5, 15)
    // for cell (0, 1), with y counted from the bottom as in the grid.
    ASSERT_EQ(image.width, 20);
    const auto& palette = pattern.Palette;
    EXPECT_EQ(image.At(5, 15), (Engine::Color32{palette[0].r, palette[0].g, palette[0].b, 255}));  // (0, 1)
    EXPECT_EQ(image.At(15, 15), (Engine::Color32{246, 241, 231, 255}));                            // empty
    EXPECT_EQ(image.At(15, 5), (Engine::Color32{246, 241, 231, 255}));                             // unstitched
    EXPECT_EQ(image.At(5, 5), (Engine::Color32{palette[1].r, palette[1].g, palette[1].b, 255}));   // (0, 0)
}

// ---- stitch effects ----

class StitchEffectTest : public ::testing::TestWithParam<int> {};

// The requests are handed over as one batch, because the limit applies to the batch; tapping the
// cells one by one would make batches of one. Above the limit no effects appear at all, not just
// the first twelve.
TEST_P(StitchEffectTest, OnlyBatchesOfAtMostTwelveCellsShowEffects) {
    const int cells = GetParam();
    Harness h({std::string(20, '0')}, {}, {.Effects = true});
    h.Open();
    std::vector<PixelData> requests;
    // In a single row the cell index equals x.
    for (int x = 0; x < cells; ++x) requests.emplace_back(x, CellPosition{x, 0}, 0);
    h.Controller().ProcessDrawnPixels(requests);
    EXPECT_EQ(h.PlayingEffects(), cells <= 12 ? cells : 0);
    // One simulated second.
    h.Step(60);  // the animations end and the effects go back to the pool
    EXPECT_EQ(h.PlayingEffects(), 0);
}

// The smallest batch, the last one that still shows effects and the first one that shows none.
INSTANTIATE_TEST_SUITE_P(Batches, StitchEffectTest, ::testing::Values(1, 12, 13));

// Starts from a wrong stitch, colour 1 on a cell that needs 0, so clearing it has a colour to
// show.
TEST(PixelArtControllerEffects, ClearingShowsTheUnstitchEffectOfTheRemovedColour) {
    Harness h({"01"}, {"1."}, {.Effects = true});
    h.Open();
    h.Controller().OnCleanerBoosterClick();
    h.Tap(0, 0);
    EXPECT_EQ(h.PlayingEffects(), 1);
    // No frame runs between the two taps, so the first effect is still playing. The count staying
    // at 1 means that the second tap, made with effects switched off, added none.
    h.Controller().EnableStitchEffect = false;
    h.Controller().SetCurrentColor(1);
    h.Tap(1, 0);
    EXPECT_EQ(h.PlayingEffects(), 1);
}

}  // namespace
