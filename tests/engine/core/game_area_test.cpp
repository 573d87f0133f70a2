// The game area of a window of any shape, the point mapping through it, and the window
// that must fit the screen.
#include "engine/core/game_area.h"

#include <gtest/gtest.h>

#include "engine/core/view.h"

namespace {

using engine::Rect;
using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;

// The frame is the window's size in pixels, and the area is the part of it that the game's picture
// should fill.
struct AreaCase {
    const char* name;
    Size frame;
    Rect area;  // pixels, origin bottom left
};

// The 640 x 960 design in windows of every shape: whole pixels, centred, never past the frame.
TEST(GameArea, IsTheLargestCentredRectangleInTheDesignsProportions) {
    // In the square window the width is 1000 * 640 / 960 = 666.67, rounded to 667, and the left
    // bar is (1000 - 667) / 2 = 166.5, cut to 166. The sliver's height is 3 * 960 / 640 = 4.5,
    // rounded to 5, with 497 pixels below it. When the spare pixels are odd, the extra one goes to
    // the right or the top.
    const AreaCase cases[] = {
        {"the design's own size", {640, 960}, {0, 0, 640, 960}},
        {"2:3, smaller", {480, 720}, {0, 0, 480, 720}},
        {"2:3, tiny", {320, 480}, {0, 0, 320, 480}},
        {"landscape 16:9", {1280, 720}, {400, 0, 480, 720}},
        {"full HD", {1920, 1080}, {600, 0, 720, 1080}},
        {"square: the width rounds", {1000, 1000}, {166, 0, 667, 1000}},
        {"a tall phone-like window", {640, 1400}, {0, 220, 640, 960}},
        {"one pixel wider than 2:3", {641, 960}, {0, 0, 640, 960}},
        {"a sliver", {3, 1000}, {0, 497, 3, 5}},
        {"nothing to fit", {0, 0}, {0, 0, 0, 0}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::fitDesignAspect(c.frame, Size(640, 960)), c.area);
    }
    // A design without a width has no proportions to keep, and dividing by it must be avoided.
    EXPECT_EQ(engine::fitDesignAspect(Size(300, 200), Size(0, 960)), Rect(0, 0, 300, 200))
        << "no design: the whole frame";
}

struct PointCase {
    const char* name;
    Size frame;
    Vec2 pixel;  // origin top left, as the window reports it
    bool inGame;
    Vec2 design;  // where it lands (also for a point on a bar)
};

TEST(GameArea, FramePixelsMapThroughTheArea) {
    // In the 16:9 window the area starts at x = 400 and has 480 pixels for 640 units, or 0.75
    // pixels a unit, so pixel 399 lands at -1 / 0.75. The y axis flips: in the tall window pixel
    // row 220 is design 960 and row 1180 is 0. The left and top edges belong to the area, the
    // right and bottom ones do not, so neighbouring regions do not overlap.
    const PointCase cases[] = {
        {"2:3: top left", {480, 720}, {0, 0}, true, {0, 960}},
        {"2:3: bottom right corner", {480, 720}, {480, 720}, false, {640, 0}},
        {"16:9: the area's left edge", {1280, 720}, {400, 0}, true, {0, 960}},
        {"16:9: the middle", {1280, 720}, {640, 360}, true, {320, 480}},
        {"16:9: the left bar", {1280, 720}, {399, 360}, false, {-1.f / 0.75f, 480}},
        {"16:9: the right bar", {1280, 720}, {880, 360}, false, {640, 480}},
        {"tall: above the area", {640, 1400}, {320, 219}, false, {320, 961}},
        {"tall: the area's top row", {640, 1400}, {320, 220}, true, {320, 960}},
        {"tall: below the area", {640, 1400}, {320, 1180}, false, {320, 0}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::View v;
        v.setFitsDesignAspect(true);
        v.setFrameSize(c.frame.width, c.frame.height);
        v.setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
        EXPECT_EQ(v.getVisibleSize(), Size(640, 960)) << "the whole design shows";
        EXPECT_EQ(v.getVisibleOrigin(), Vec2(0, 0));
        EXPECT_EQ(v.isInGameArea(c.pixel), c.inGame);
        // Points on a bar are mapped without clamping, so a drag can leave the design and its
        // coordinates go on past the edge.
        const Vec2 d = v.frameToDesign(c.pixel);
        EXPECT_NEAR(d.x, c.design.x, 1e-3);
        EXPECT_NEAR(d.y, c.design.y, 1e-3);
    }
}

// A window of exactly the design's proportions is the phone's picture either way; any other
// keeps the no-border crop only while the bars are off.
TEST(GameArea, OnlyAnotherShapeChangesWithBars) {
    for (const Size frame : {Size(640, 960), Size(480, 720), Size(1280, 720)}) {
        SCOPED_TRACE(frame.width);
        engine::View phone;
        phone.setFrameSize(frame.width, frame.height);
        phone.setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
        engine::View desktop;
        desktop.setFitsDesignAspect(true);
        desktop.setFrameSize(frame.width, frame.height);
        desktop.setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
        // Cross-multiplying compares the proportions without a rounded division: 480 * 3 equals
        // 720 * 2, while 1280 * 3 differs from 720 * 2.
        const bool sameShape = frame.width * 3 == frame.height * 2;
        EXPECT_EQ(phone.getViewportRect() == desktop.getViewportRect(), sameShape);
        EXPECT_EQ(phone.getVisibleSize() == desktop.getVisibleSize(), sameShape);
        // With the fitting off, the game area is the whole frame even where the picture is
        // cropped.
        EXPECT_EQ(phone.getGameArea(), Rect(0, 0, frame.width, frame.height));
    }
}

struct FitCase {
    const char* name;
    Size asked;
    Size limit;
    Size fitted;
};

TEST(FitWithin, ShrinksInTheSameProportionsOnlyWhatDoesNotFit) {
    // The smaller of the two ratios scales both sides, and the result is cut down, so it cannot
    // exceed the limit: 1024 / 1440 turns a width of 960 into 682.67 and then 682. A side that
    // would fall below one is held at 1, and a zero limit leaves the size as asked.
    const FitCase cases[] = {
        {"fits", {640, 960}, {1280, 1024}, {640, 960}},
        {"exactly the limit", {1280, 1024}, {1280, 1024}, {1280, 1024}},
        {"a huge square", {16384, 16384}, {1280, 1024}, {1024, 1024}},
        {"2:3 too tall", {960, 1440}, {1280, 1024}, {682, 1024}},
        {"too wide", {4000, 500}, {1000, 1000}, {1000, 125}},
        {"headless maximum", {16384, 100}, {8192, 8192}, {8192, 50}},
        {"a sliver stays a unit wide", {1, 100000}, {8192, 8192}, {1, 8192}},
        {"no limit known", {5000, 5000}, {0, 0}, {5000, 5000}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::fitWithin(c.asked, c.limit), c.fitted);
    }
}

}  // namespace
