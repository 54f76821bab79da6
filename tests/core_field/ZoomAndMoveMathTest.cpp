#include <gtest/gtest.h>

#include <cmath>

#include "core/input/ZoomAndMoveMath.h"

namespace {

using Engine::Vector2;
using PixelArtCore::Components::ZoomAndMoveMath;

TEST(ZoomAndMoveMathTest, LimitsFollowTheScreenDensity) {
    // A 540 px wide viewport in pixel world units, a 40 x 40 pattern, 160 dpi.
    const Vector2 boundaries{540, 800};
    const auto container = ZoomAndMoveMath::FitContainer(boundaries, 40, 40);
    EXPECT_FLOAT_EQ(container.x, 540);
    EXPECT_FLOAT_EQ(container.y, 540);
    const auto limits = ZoomAndMoveMath::Limits(boundaries, boundaries, container, 40, 160, 540);

    // By hand: k = 160 dpi x 40 cells / 540 px = 11.85185; pad = 0.4 / (0.4 k) = 0.084375;
    // x: 540 / 540.084375 = 0.9998438; y: (800 x 800 / 540) / 800.084375 = 1.4813252;
    // c = k x 0.9998438 = 11.85, so the limits are 11.85 x 0.4, 0.45, 0.125, 0.1, 0.18, 0.22,
    // the two smallest clamped to 1 and 0.8.
    EXPECT_NEAR(limits.BoundariesScale.x, 0.9998438f, 1e-6);
    EXPECT_NEAR(limits.BoundariesScale.y, 1.4813252f, 1e-6);
    EXPECT_NEAR(limits.MaxScale, 4.74f, 1e-4);
    EXPECT_NEAR(limits.MaxElasticScale, 5.3325f, 1e-4);
    EXPECT_FLOAT_EQ(limits.MinScale, 1.0f);  // 1.48 clamped
    EXPECT_FLOAT_EQ(limits.MinElasticScale, 0.8f);  // 1.185 clamped
    EXPECT_NEAR(limits.TransitionEndScale, 2.133f, 1e-4);
    EXPECT_NEAR(limits.TapZoomScale, 2.607f, 1e-4);
    // A cell at maximum zoom is about 0.4 inch: scale x 540 px / 40 cells / 160 dpi.
    EXPECT_NEAR(limits.MaxScale * 540 / 40 / 160, 0.4, 0.01);
}

TEST(ZoomAndMoveMathTest, MissingOrAbsurdDensityFallsBackToTheDefault) {
    for (float dpi : {0.0f, -5.0f, NAN, INFINITY, 1e6f})
        EXPECT_EQ(ZoomAndMoveMath::SaneDpi(dpi), ZoomAndMoveMath::kDefaultDpi) << dpi;
    EXPECT_EQ(ZoomAndMoveMath::SaneDpi(326), 326);
}

TEST(ZoomAndMoveMathTest, ZoomFractionIsOneFromTheTransitionScaleAndNegativeBelowTheMinimum) {
    EXPECT_EQ(ZoomAndMoveMath::ZoomFraction(2.0f, 1.0f, 2.0f), 1.0f);
    EXPECT_EQ(ZoomAndMoveMath::ZoomFraction(3.0f, 1.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(ZoomAndMoveMath::ZoomFraction(1.5f, 1.0f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(ZoomAndMoveMath::ZoomFraction(1.0f, 1.0f, 2.0f), 0.0f);
    EXPECT_LT(ZoomAndMoveMath::ZoomFraction(0.9f, 1.0f, 2.0f), 0.0f);
}

TEST(ZoomAndMoveMathTest, ElasticOvershootDecaysByATenthPerFrameAndSnaps) {
    EXPECT_FALSE(ZoomAndMoveMath::ElasticStep(1.5f, 1.0f, 2.0f).has_value());
    EXPECT_FLOAT_EQ(*ZoomAndMoveMath::ElasticStep(2.5f, 1.0f, 2.0f), 2.0f + 0.45f);
    EXPECT_FLOAT_EQ(*ZoomAndMoveMath::ElasticStep(0.8f, 1.0f, 2.0f), 1.0f - 0.18f);
    EXPECT_EQ(*ZoomAndMoveMath::ElasticStep(2.011f, 1.0f, 2.0f), 2.0f);  // 0.0099 < 0.01
}

TEST(ZoomAndMoveMathTest, WheelZoomsByAFifthPerUnitWithinTheLimits) {
    EXPECT_FLOAT_EQ(ZoomAndMoveMath::WheelScale(1.0f, 1, 0.5f, 2.0f), 1.2f);
    EXPECT_FLOAT_EQ(ZoomAndMoveMath::WheelScale(1.0f, -1, 0.5f, 2.0f), 0.8f);
    EXPECT_FLOAT_EQ(ZoomAndMoveMath::WheelScale(1.9f, 3, 0.5f, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(ZoomAndMoveMath::WheelScale(1.0f, 1, 0.5f, 0.4f), 0.5f);  // crossed limits: minimum wins
}

TEST(ZoomAndMoveMathTest, DragStepsWholeCellsWithoutDuplicates) {
    const auto cells = ZoomAndMoveMath::DragCells({0.5f, 0.5f}, {4.0f, 0.5f});
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0], (Vector2{1, 0}));
    EXPECT_EQ(cells[3], (Vector2{4, 0}));
    // Half a cell: the raw position.
    const auto half = ZoomAndMoveMath::DragCells({2.2f, 3.1f}, {2.7f, 3.1f});
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0], (Vector2{2.7f, 3.1f}));
    // A shallow diagonal crosses some cells twice in a row: each is listed once.
    // g = 2.84, so three unit steps: (0.28, 1.08), (0.45, 2.07), (0.63, 3.05).
    const auto diagonal = ZoomAndMoveMath::DragCells({0.1f, 0.1f}, {0.6f, 2.9f});
    ASSERT_EQ(diagonal.size(), 3u);
    for (std::size_t i = 1; i < diagonal.size(); ++i) EXPECT_FALSE(diagonal[i] == diagonal[i - 1]);
    EXPECT_EQ(diagonal, (std::vector<Vector2>{{0, 1}, {0, 2}, {0, 3}}));
    // At 45 degrees a unit step moves 0.71 a side: the steps land in (0,0), (1,1), (2,2), (2,2),
    // and the repeated cell is listed once.
    const auto steep = ZoomAndMoveMath::DragCells({0.1f, 0.1f}, {2.9f, 2.9f});
    EXPECT_EQ(steep, (std::vector<Vector2>{{0, 0}, {1, 1}, {2, 2}}));
}

TEST(ZoomAndMoveMathTest, PanLimitsCentreSmallPicturesAndKeepALargeOneWithinTheMargin) {
    // Whole picture visible: centred.
    EXPECT_EQ(ZoomAndMoveMath::LimitPivot(0.8f, 1.0f, 1.0f, 0, 100, 10, 90, 5), 0.5f);
    // A picture 200 wide pulled 30 past the left margin of 5: pulled back to the margin.
    const float pivot = ZoomAndMoveMath::LimitPivot(0.3f, 2.0f, 1.0f, 0, 100, 30, 230, 5);
    EXPECT_FLOAT_EQ(pivot, 0.3f - (-30.0f + 5.0f) / 200.0f);
    // Inside the limits nothing changes.
    EXPECT_EQ(ZoomAndMoveMath::LimitPivot(0.4f, 2.0f, 1.0f, 0, 100, -50, 150, 5), 0.4f);
}

TEST(ZoomAndMoveMathTest, StepZoomGoesToTheNextStep) {
    const std::vector<float> steps{0.5f, 1.0f, 2.0f};
    struct Case {
        float scale;
        bool in;
        float expected;
    };
    const Case cases[] = {
        {1.0f, true, 2.0f},  {0.5f, true, 1.0f},  {0.7f, true, 1.0f},  {3.0f, true, 2.0f},
        {1.0f, false, 0.5f}, {3.0f, false, 2.0f}, {0.5f, false, 0.5f}, {1.5f, false, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoomAndMoveMath::StepScale(steps, c.scale, c.in), c.expected) << c.scale << " " << c.in;
}

TEST(ZoomAndMoveMathTest, TimesOfAutomaticMoves) {
    EXPECT_NEAR(ZoomAndMoveMath::StepZoomTime(1.0f, 1.06f), 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(ZoomAndMoveMath::StepZoomTime(1.0f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(ZoomAndMoveMath::MoveTime(1.0f, 2.0f, 0.01f), 0.75f);  // below the transition scale
    EXPECT_FLOAT_EQ(ZoomAndMoveMath::MoveTime(3.0f, 2.0f, 0.2f), 0.4f);
    EXPECT_FLOAT_EQ(ZoomAndMoveMath::MoveTime(3.0f, 2.0f, 0.5f), 0.75f);
}

}  // namespace
