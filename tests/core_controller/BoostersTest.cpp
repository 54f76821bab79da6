/*
 * Checks the boosters of the colouring game at two levels: the bomb patch, the finish requests and
 * the mistakes list directly as plain data, and the rest through a harness that drives a whole
 * controller. Harness tests give a pattern and, where needed, a starting progress as rows of text,
 * open the controller, act on it, then compare the progress rows, percents, booster state and
 * texts. In those rows the last string is y = 0, a digit is a colour and a dot is an empty cell or
 * one without a stitch. Opening comes before any action, as the boosters work on the opened
 * picture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/boosters/BombPatch.h"
#include "core/boosters/FinishBooster.h"
#include "core/boosters/MistakesList.h"
#include "platform/engine/ui/widgets/Toggle.h"
#include "tests/core_controller/ControllerHarness.h"

namespace {

using ControllerTesting::Harness;
using ControllerTesting::MakePattern;
using ControllerTesting::ProgressRows;
using PixelArtCore::CellPosition;
using PixelArtCore::PixelData;
using PixelArtCore::Boosters::BombPatch;
using PixelArtCore::Controllers::BoosterType;
using Rows = std::vector<std::string>;

// ---- the bomb's patch ----

struct PatchCase {
    // Side length in cells of the square that the patch is cut from, centred on the cell below.
    int size;
    CellPosition centre;
    Rows expected;  // 'x' = taken, on a 7 x 7 pattern with one empty cell at (4, 3)
};

class BombPatchTest : public ::testing::TestWithParam<PatchCase> {};

// Draws the returned requests onto a blank 7 x 7 text grid and compares the whole grid, so a
// surplus cell fails as surely as a missing one.
TEST_P(BombPatchTest, TakesTheDiscOfNonEmptyCellsOnTheGrid) {
    const auto& c = GetParam();
    const Rows rows{"0000000", "0000000", "0000000", "0000.00", "0000000", "0000000", "0000000"};
    const auto pattern = MakePattern(rows);
    Rows taken(7, std::string(7, '.'));
    for (const auto& request : BombPatch::Requests(pattern, c.centre, c.size)) {
        // Cell ids run along x first and then up y: (2, 3) on this grid is 2 + 3 * 7 = 23.
        EXPECT_EQ(request.Id, request.MapPosition.X + request.MapPosition.Y * 7);
        EXPECT_EQ(request.ColorId, 0);  // its own colour
        // Text rows run from the top down while y runs up, hence 6 - y: y = 0 lands in the last
        // string and y = 6 in the first.
        taken[static_cast<std::size_t>(6 - request.MapPosition.Y)][static_cast<std::size_t>(request.MapPosition.X)] =
            'x';
    }
    EXPECT_EQ(taken, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BombPatchTest,
    ::testing::Values(
        PatchCase{1, {2, 3}, {".......", ".......", ".......", "..x....", ".......", ".......", "......."}},
        // Size 1 on the empty cell takes nothing.
        PatchCase{1, {4, 3}, {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
        PatchCase{3, {2, 3}, {".......", ".......", ".xxx...", ".xxx...", ".xxx...", ".......", "......."}},
        // Size 5: the 5 x 5 square without its corners, less the empty cell.
        PatchCase{5, {3, 3}, {".......", "..xxx..", ".xxxxx.", ".xxx.x.", ".xxxxx.", "..xxx..", "......."}},
        // At the edge only the cells on the grid.
        PatchCase{3, {0, 0}, {".......", ".......", ".......", ".......", ".......", "xx.....", "xx....."}},
        PatchCase{5, {0, 3}, {".......", "xx.....", "xxx....", "xxx....", "xxx....", "xx.....", "......."}}));

// The same cell is pressed in two ways. It starts with a wrong stitch, so a quick tap finds
// nothing to fill there and the bomb stays armed.
TEST(BombBooster, AQuickTapOnAStitchedCellKeepsTheBombAHeldPressFillsAroundIt) {
    Harness h({"000", "000", "000"}, {"...", ".1.", "..."});
    h.Open();
    h.Controller().SetBombBoosterSize(3);
    h.Controller().OnBombBoosterClick();
    h.Tap(1, 1);
    EXPECT_EQ(h.Controller().Booster(), BoosterType::Bombs);
    EXPECT_EQ(ProgressRows(*h.Progress), (Rows{"...", ".1.", "..."}));

    // Held into a second frame: the patch goes off whatever the pressed cell holds, then the
    // ordinary tap test answers for the cell (it still needs colour 0 under its wrong stitch).
    EXPECT_TRUE(h.Controller().CheckTapHit(Harness::Centre(1, 1)));
    // One blast uses the bomb up. It fills the eight bare neighbours but leaves the wrong stitch
    // in the middle as it was.
    EXPECT_EQ(h.Controller().Booster(), BoosterType::None);
    EXPECT_EQ(ProgressRows(*h.Progress), (Rows{"000", "010", "000"}));
    EXPECT_EQ(h.BombEvents.back(), false);
    // Eight of nine cells are right, 88.9 percent, and the fraction is cut off rather than
    // rounded.
    EXPECT_EQ(h.Controller().Percents(), 88);
}

// CheckTapHit does two things in order: it sets off an armed bomb, then answers whether the
// pressed cell can still be painted. The order shows in the answer, which is already false for the
// cell just filled.
TEST(BombBooster, AfterTheHeldPressTheOrdinaryTapTestDecidesWhetherToPaint) {
    Harness h({"0000000"});
    h.Open();
    h.Controller().SetBombBoosterSize(1);
    h.Controller().OnBombBoosterClick();
    // The bomb stitches the pressed cell itself, so there is nothing left to paint there.
    EXPECT_FALSE(h.Controller().CheckTapHit(Harness::Centre(3, 0)));
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{"...0..."});
    // The bomb is spent, so this call is the plain test: the cell is bare and wants the selected
    // colour. It answers without stitching.
    EXPECT_TRUE(h.Controller().CheckTapHit(Harness::Centre(4, 0)));
}

// On a 2 x 2 grid the valid coordinates end just below 2, so 2.0 is the first value outside, tried
// once in x and once in y.
TEST(BombBooster, APressOffTheGridNeverSetsItOff) {
    Harness h({"00", "00"});
    h.Open();
    h.Controller().OnBombBoosterClick();
    EXPECT_FALSE(h.Controller().CheckTapHit({2.0f, 0.5f}));
    // DrawPixel reports nothing back, so the armed booster and the bare rows below are the proof.
    h.Controller().DrawPixel({0.5f, 2.0f});
    EXPECT_EQ(h.Controller().Booster(), BoosterType::Bombs);
    EXPECT_EQ(ProgressRows(*h.Progress), (Rows{"..", ".."}));
}

TEST(BombBooster, ArmingTintsTheIconAndReportsTheBombAsUsed) {
    Harness h({"00"});
    h.Open();
    h.Controller().OnBombBoosterClick();
    EXPECT_EQ(h.BombEvents.back(), true);
    const Engine::Color armed = h.BombTint();
    EXPECT_NE(armed, Engine::Color::White());
    // Choosing a colour disarms the bomb even if that colour was already the selected one; tint
    // and event go back together.
    h.Controller().SetCurrentColor(0);
    EXPECT_EQ(h.BombTint(), Engine::Color::White());
    EXPECT_EQ(h.BombEvents.back(), false);
}

// ---- clean-all and finish ----

TEST(CleanAllBooster, ClearsEveryMistakeWithoutEffectsAboveTwelveAndHidesTheCounter) {
    // Fifteen wrong stitches and one bare cell: enough to pass the limit of twelve, with effects
    // switched on so that their absence means something.
    Harness h({"0000000000000001"}, {"111111111111111."}, {.Effects = true});
    h.Open();
    ASSERT_EQ(h.Controller().WrongPixelsPositions().size(), 15u);
    ASSERT_EQ(h.MistakesText(), "MISTAKES: 15");
    h.Controller().OnCleanerAllBoosterClick();
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{std::string(16, '.')});
    EXPECT_TRUE(h.Controller().WrongPixelsPositions().empty());
    EXPECT_FALSE(h.MistakesShown());
    EXPECT_EQ(h.PlayingEffects(), 0);
    EXPECT_EQ(h.Controller().Booster(), BoosterType::None);
}

TEST(CleanAllBooster, UnstitchSeveralClearsTheOldestMistakesWithTheirEffects) {
    Harness h({"0000"}, {"111."}, {.Effects = true});
    h.Open();
    // Mistakes loaded with the progress count in cell order, so the two oldest are x = 0 and x =
    // 1, and x = 2 remains as the last one.
    h.Controller().UnStitchSeveral(2);
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{"..1."});
    // Two cells are below the limit, so each cleared cell plays its own effect.
    EXPECT_EQ(h.PlayingEffects(), 2);
    EXPECT_EQ(h.MistakesText(), "MISTAKES: 1");
    EXPECT_EQ(h.Controller().LastWrongPixel(), (CellPosition{2, 0}));
}

TEST(CleanAllBooster, CleanAllOrFinishWhileTheBombIsArmedReplaceItWithoutSettingItOff) {
    Harness h({"0000"}, {"1..."});
    h.Open();
    h.Controller().OnBombBoosterClick();
    // Taken after arming, so that an unchanged size later proves that no further bomb event was
    // sent.
    const auto events = h.BombEvents.size();
    const Engine::Color armed = h.BombTint();
    h.Controller().OnCleanerAllBoosterClick();
    EXPECT_EQ(h.Controller().Booster(), BoosterType::None);
    EXPECT_EQ(h.BombEvents.size(), events);  // the bomb button stays disabled
    // Replacing the bomb is not the same as disarming it: the booster is gone, but the icon keeps
    // its armed tint until something resets it, such as selecting a colour.
    EXPECT_EQ(h.BombTint(), armed);
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{"...."});
    h.Tap(2, 0);  // no bomb any more: a plain stitch
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{"..0."});

    h.Controller().OnBombBoosterClick();
    h.Controller().OnFinishBoosterClick();
    EXPECT_EQ(h.Controller().Booster(), BoosterType::Cheat);
    // The finish booster takes the bomb's place in the same way, leaving the tint behind.
    EXPECT_EQ(h.BombTint(), armed);
}

TEST(FinishBooster, StitchesAllButTheFirstCellAndStaysArmedUntilAColourIsSelected) {
    // The width is 7, so the bottom row holds indices 0 to 4 and the top row 9 to 13.
    Harness h({"..00000", "00000.."});  // 10 cells; the first in index order is (0, 0)
    h.Open();
    h.Controller().OnFinishBoosterClick();
    EXPECT_EQ(ProgressRows(*h.Progress), (Rows{"..00000", ".0000.."}));
    // Nine of the ten cells are stitched. The one left out gives the player a last stitch to make.
    EXPECT_EQ(h.Controller().Percents(), 90);
    EXPECT_EQ(h.ProgressText(), "90<size=40>%</size>");
    EXPECT_EQ(h.Controller().Booster(), BoosterType::Cheat);

    // While armed a tap repeats the finish instead of painting.
    h.Tap(0, 0);
    EXPECT_EQ(h.Controller().Percents(), 90);
    // Selecting a colour ends the finish mode; without it the next tap would repeat the finish and
    // the picture would stay at 90.
    h.Controller().SetCurrentColor(0);
    EXPECT_EQ(h.Controller().Booster(), BoosterType::None);
    h.Tap(0, 0);
    EXPECT_EQ(h.Controller().Percents(), 100);
}

TEST(FinishBooster, WrongCellsStayWrong) {
    Harness h({"0001"}, {".1.."});
    h.Open();
    h.Controller().OnFinishBoosterClick();
    // The first cell is left out, the wrong one at x = 1 is not overwritten, and the other two get
    // their own colours.
    EXPECT_EQ(ProgressRows(*h.Progress), Rows{".101"});
    EXPECT_EQ(h.Controller().WrongPixelsPositions().size(), 1u);
}

TEST(FinishBooster, LeavesOutOnlyTheLowestNonEmptyIndex) {
    const auto pattern = MakePattern({"0.", ".1"});
    const auto requests = PixelArtCore::Boosters::FinishBooster::Requests(pattern);
    ASSERT_EQ(requests.size(), 1u);
    // On this grid of width 2, colour 1 sits at (1, 0) with index 1 and colour 0 at (0, 1) with
    // index 2. Index 1 is the lowest and is dropped, although its row is written last.
    EXPECT_EQ(requests[0], (PixelData{2, {0, 1}, 0}));
}

// ---- hint and mistakes ----

TEST(HintBooster, FliesToTheNearestCellOfTheLastRealColourKeepingTheZoom) {
    // Colour 1 sits at (1, 2) and (4, 2). From the centre cell (2, 2) they are one and two cells
    // away, so the hint must pick the first.
    Harness h({"00000", "00000", "01001", "00000", "00000"});
    h.Open();
    h.Controller().SetCurrentColor(1);
    h.Controller().OnCleanerBoosterClick();  // the eraser: the hint still looks for colour 1
    h.Controller().OnHintClick();
    EXPECT_EQ(h.Controller().LastFlyCell(), (CellPosition{1, 2}));
}

TEST(HintBooster, WithTheSelectedColourFinishedItFliesToTheScreenCentreCell) {
    // The progress equals the pattern, so no cell of the selected colour is left to find and the
    // centre of the 5 x 5 grid, (2, 2), is the fallback.
    Harness h({"00000", "00000", "00000", "00000", "00000"}, Rows(5, "00000"));
    h.Open();
    ASSERT_EQ(h.Controller().SelectedColorId(), 0);
    h.Controller().OnHintClick();
    EXPECT_EQ(h.Controller().LastFlyCell(), (CellPosition{2, 2}));
}

TEST(Mistakes, ClearingTheNewestMakesThePreviousOneTheLastAndTheJumpGoesThere) {
    // Colour 1 belongs at x = 4, so stitching it in any of the first three cells is a mistake.
    Harness h({"00001"});
    h.Open();
    h.Controller().SetCurrentColor(1);
    h.Tap(0, 0);  // A
    h.Tap(2, 0);  // B
    h.Tap(1, 0);  // C
    ASSERT_EQ(h.Controller().WrongPixelsPositions().size(), 3u);
    EXPECT_EQ(h.Controller().LastWrongPixel(), (CellPosition{1, 0}));
    // The eraser has to be chosen before the tap; it then takes the wrong stitch off and the cell
    // off the list.
    h.Controller().OnCleanerBoosterClick();
    h.Tap(1, 0);
    // The list keeps the order in which the mistakes were made, and erasing C leaves the order of
    // A and B alone.
    const std::vector<PixelData> left{{0, {0, 0}, 1}, {2, {2, 0}, 1}};
    EXPECT_EQ(h.Controller().WrongPixelsPositions(), left);
    EXPECT_EQ(h.Controller().LastWrongPixel(), (CellPosition{2, 0}));
    h.Controller().MoveToLastMistake();
    EXPECT_EQ(h.Controller().LastFlyCell(), (CellPosition{2, 0}));
    EXPECT_EQ(h.MistakesText(), "MISTAKES: 2");
}

TEST(Mistakes, TheListReplacesAnOlderEntryOfTheSameCell) {
    PixelArtCore::Boosters::MistakesList list;
    list.WrongOneDrawn({1, {1, 0}, 2});
    list.WrongOneDrawn({3, {3, 0}, 2});
    // The repeated cell is not updated in place: its old entry goes and the new one joins the end,
    // so id 3 becomes the oldest.
    list.WrongOneDrawn({1, {1, 0}, 4});
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Entries()[0].Id, 3);
    EXPECT_EQ(list.LastMistake()->ColorId, 4);
    // The entry is stored with colour 2 but cleared with -1, so the cell decides the match and not
    // the colour.
    list.WrongOneCleared({3, {3, 0}, -1});
    list.WrongOneCleared({9, {9, 0}, -1});  // not a mistake: nothing happens
    EXPECT_EQ(list.Count(), 1u);
    // Asking for more than there are returns what there is.
    EXPECT_EQ(list.Oldest(5).size(), 1u);
    list.Clear();
    EXPECT_FALSE(list.LastMistake());
}

TEST(EasyMode, TheToggleDrivesItAndChangeEasyModeSetsTheToggle) {
    Harness h({"01"});
    h.Open();
    // The two directions are tested in turn: the widget changes the controller here, and the
    // controller changes the widget below.
    h.EasyToggle().SetIsOn(true);
    EXPECT_TRUE(h.Controller().EasyMode);
    h.Controller().ChangeEasyMode(false);
    EXPECT_FALSE(h.EasyToggle().IsOn());
    EXPECT_FALSE(h.Controller().EasyMode);
}

}  // namespace
