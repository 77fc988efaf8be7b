// The bevel painters, probed pixel by pixel.

#include "gaugepage.h"
#include "gauges/gaugeenums.h"
#include "gauges/gaugepaint.h"
#include "gauges/pkbevel.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace Gauges;

// flatBevel paints inside r and then shrinks r to the face inside the lines and edges. Here that
// is 9 pixels on each side: 40 - 18 = 22 wide and 30 - 18 = 12 high, at (9,9).
TEST(BevelPaint, FlatBevelFaceEdgesAndLines)
{
    TPKBevel bevel;
    bevel.SetBevelLine(blBoth);
    bevel.SetPenColor(clNavy);
    bevel.SetColor(clYellow);
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QRect r(0, 0, 40, 30);
    {
        // The painter lives in its own block, so painting ends before the image's pixels are read.
        QPainter painter(&image);
        GaugePaint::flatBevel(painter, r, bevel);
    }
    EXPECT_EQ(r, QRect(9, 9, 22, 12));
    EXPECT_EQ(pageColorAt(image, 0, 15), clNavy) << "the outer line";
    EXPECT_EQ(pageColorAt(image, 1, 15), clWhite) << "raised: white top and left";
    EXPECT_EQ(pageColorAt(image, 38, 15), clGray) << "gray bottom and right";
    EXPECT_EQ(pageColorAt(image, 3, 15), clNavy) << "the inner line";
    EXPECT_EQ(pageColorAt(image, 20, 15), clYellow) << "the face";

    // The lowered bevel is painted over the first image, and only the two edge pixels are checked
    // again.
    bevel.SetStyle(bsLowered);
    QRect again(0, 0, 40, 30);
    {
        QPainter painter(&image);
        GaugePaint::flatBevel(painter, again, bevel);
    }
    EXPECT_EQ(pageColorAt(image, 1, 15), clGray);
    EXPECT_EQ(pageColorAt(image, 38, 15), clWhite);
}

TEST(BevelPaint, RoundBevelIsClippedToItsCircle)
{
    TPKBevel bevel;
    bevel.SetColor(clLime);
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QRect r(0, 0, 60, 60);
    {
        QPainter painter(&image);
        GaugePaint::roundBevel(painter, r, bevel);
    }
    // roundBevel also shrinks r, here by 7 on each side: 60 - 14 = 46.
    EXPECT_EQ(r, QRect(7, 7, 46, 46));
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "outside the circle nothing is drawn";
    EXPECT_EQ(pageColorAt(image, 30, 30), clLime) << "the face";
    EXPECT_GT(qGray(image.pixel(30, 1)), qGray(image.pixel(30, 58)))
        << "raised: light at the top, dark at the bottom";

    QRect narrow(0, 0, 4, 40);
    QImage untouched(4, 40, QImage::Format_ARGB32_Premultiplied);
    untouched.fill(Qt::transparent);
    {
        // The rectangle is only 4 pixels wide, so both the rectangle and the image are expected to
        // stay as they were.
        QPainter painter(&untouched);
        GaugePaint::roundBevel(painter, narrow, bevel);
    }
    EXPECT_EQ(narrow, QRect(0, 0, 4, 40)) << "narrower than 5: nothing happens";
}
