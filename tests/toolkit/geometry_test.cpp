// The geometry of the classic look, computed without painting.

#include "toolkit/buttons.h"
#include "toolkit/classicpaint.h"
#include "toolkit/comctrls.h"
#include "toolkit/grids.h"
#include "toolkit/groupbox.h"
#include "toolkit/headers.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pagecontrol.h"
#include "toolkit/panel.h"
#include "toolkit/shapes.h"
#include "toolkit/statusbar.h"
#include "toolkit/tabset.h"

#include <gtest/gtest.h>

TEST(FrameGeometry, OneRingOwnsItsCornersLikeTheClassicFrame)
{
    const FrameRing ring = frameRing(QRect(0, 0, 4, 3));
    // For a 4 x 3 rect the right edge is x = 3 and the bottom is y = 2; top stops at x = 2 and
    // left at y = 1, so those corners belong to right and bottom.
    EXPECT_EQ(ring.top, QLine(0, 0, 2, 0)) << "the top-right pixel is the dark colour's";
    EXPECT_EQ(ring.left, QLine(0, 0, 0, 1)) << "the bottom-left pixel is the dark colour's";
    EXPECT_EQ(ring.right, QLine(3, 0, 3, 2));
    EXPECT_EQ(ring.bottom, QLine(0, 2, 3, 2));
}

TEST(FrameGeometry, RingsGoInwardsAndStopWhenNothingIsLeft)
{
    // A height of 6 holds only three rings (rows 10/15, 11/14, 12/13), so asking for five yields
    // three; ring 1's top ends at 27, one short of its right edge at 28.
    const QList<FrameRing> rings = frame3D(QRect(10, 10, 20, 6), 5);
    ASSERT_EQ(rings.size(), 3);
    EXPECT_EQ(rings[1].top, QLine(11, 11, 27, 11));
    EXPECT_EQ(rings[2].bottom, QLine(12, 13, 27, 13));
}

TEST(BevelGeometry, ShapesAndStyles)
{
    const QSize size(10, 6);
    // In a 10 x 6 size the right edge is x = 9 and the bottom y = 5; lowered puts shadow on the
    // top and left lines and highlight on the right and bottom.
    const QList<BevelLine> box = bevelLines(size, bsBox, bsLowered);
    ASSERT_EQ(box.size(), 4);
    EXPECT_EQ(box[0], (BevelLine{QLine(0, 5, 0, 0), clBtnShadow}));
    EXPECT_EQ(box[1], (BevelLine{QLine(0, 0, 8, 0), clBtnShadow}));
    EXPECT_EQ(box[2], (BevelLine{QLine(9, 0, 9, 5), clBtnHighlight}));
    EXPECT_EQ(box[3], (BevelLine{QLine(9, 5, 1, 5), clBtnHighlight}));

    // A lowered frame is a shadow box with a highlight box one pixel right and down.
    const QList<BevelLine> frame = bevelLines(size, bsFrame, bsLowered);
    ASSERT_EQ(frame.size(), 8);
    // frame[0] is the highlight box's left edge at x = 1; frame[6] is the right edge of the shadow
    // box, which spans x 0 to 8 and y 0 to 4.
    EXPECT_EQ(frame[0], (BevelLine{QLine(1, 5, 1, 1), clBtnHighlight}));
    EXPECT_EQ(frame[6], (BevelLine{QLine(8, 0, 8, 4), clBtnShadow}));

    // Single-line styles give two one-pixel lines side by side: raised puts highlight first,
    // lowered puts shadow first.
    EXPECT_EQ(
        bevelLines(size, bsTopLine, bsRaised),
        QList<BevelLine>({{QLine(0, 0, 9, 0), clBtnHighlight}, {QLine(0, 1, 9, 1), clBtnShadow}}));
    EXPECT_EQ(
        bevelLines(size, bsRightLine, bsLowered),
        QList<BevelLine>({{QLine(8, 0, 8, 5), clBtnShadow}, {QLine(9, 0, 9, 5), clBtnHighlight}}));
    EXPECT_TRUE(bevelLines(size, bsSpacer, bsLowered).isEmpty());
    // A zero width yields no lines at all.
    EXPECT_TRUE(bevelLines(QSize(0, 5), bsBox, bsLowered).isEmpty());
}

TEST(ShapeGeometry, PenInsideSquaresCentred)
{
    struct Case
    {
        QSize size;
        qint32 shape;
        qint32 pen;
        QRect box;
        int corner;
        bool ellipse;
    };
    // Each case gives the expected box, corner and ellipse flag. With pen 4 on 65 x 41 the box
    // starts at 4 / 2 = 2 and measures 65 − 4 + 1 = 62 by 41 − 4 + 1 = 38. Squares and circles
    // take the shorter side and centre along the longer one: (80 − 40) / 2 = 20, (81 − 40) / 2 =
    // 20. Pen 0 gives the same box as pen 1.
    const Case cases[] = {
        {{65, 65}, stRectangle, 1, {0, 0, 65, 65}, 0, false},
        {{65, 41}, stRectangle, 4, {2, 2, 62, 38}, 0, false},
        {{80, 40}, stSquare, 1, {20, 0, 40, 40}, 0, false},
        {{80, 40}, stRoundRect, 1, {0, 0, 80, 40}, 10, false},
        {{40, 81}, stRoundSquare, 1, {0, 20, 40, 40}, 10, false},
        {{60, 30}, stEllipse, 2, {1, 1, 59, 29}, 0, true},
        {{60, 30}, stCircle, 0, {15, 0, 30, 30}, 0, true},
    };
    for (const Case &c : cases) {
        const ShapeGeometry g = shapeGeometry(c.size, c.shape, c.pen);
        EXPECT_EQ(g.box, c.box) << c.shape << " pen " << c.pen;
        EXPECT_EQ(g.corner, c.corner) << c.shape;
        EXPECT_EQ(g.ellipse, c.ellipse) << c.shape;
    }
}

TEST(PanelGeometry, BevelsBorderAndFace)
{
    PanelSettings s; // raised outer bevel of one pixel
    // With default settings the one raised pixel of bevel leaves a 98 x 38 face.
    PanelGeometry g = panelGeometry(QSize(100, 40), s, clBtnFace);
    EXPECT_EQ(g.border, 0);
    ASSERT_EQ(g.bevels.size(), 1);
    EXPECT_EQ(g.bevels[0].colors.topLeft, clBtnHighlight);
    EXPECT_EQ(g.face, QRect(1, 1, 98, 38));

    s.bevelInner = bvLowered;
    s.bevelWidth = 2;
    s.borderWidth = 3;
    s.borderStyle = 1;
    g = panelGeometry(QSize(100, 40), s, clRed);
    EXPECT_EQ(g.border, 2) << "a single border in 3D is the sunken edge";
    ASSERT_EQ(g.bevels.size(), 2);
    // These rects fit the 96 x 36 area inside the 2-pixel border: outer bevel 2 plus border width
    // 3 puts the inner bevel at 5, 100 − 4 − 10 = 86 wide; its own 2 pixels leave the face at 7,
    // 82 x 22.
    EXPECT_EQ(g.bevels[1].rect, QRect(5, 5, 86, 26));
    EXPECT_EQ(g.bevels[1].colors.topLeft, clBtnShadow);
    EXPECT_EQ(g.face, QRect(7, 7, 82, 22));

    s.ctl3D = false;
    EXPECT_EQ(panelGeometry(QSize(100, 40), s, clRed).border, 1);

    // The caption is centred vertically in the face: 1 + (38 − 13) / 2 = 13.
    EXPECT_EQ(panelCaptionRect(QRect(1, 1, 98, 38), 13), QRect(1, 13, 98, 13));
}

TEST(LabelGeometry, AcceleratorCharacters)
{
    // The returned index points into the stripped text. In "A&&B &C &D", "&&" becomes a literal
    // "&", so C lands at index 4; a trailing "&" marks nothing, and with the flag false the text
    // stays as given.
    EXPECT_EQ(accelText(QStringLiteral("&File"), true), (AccelText{QStringLiteral("File"), 0}));
    EXPECT_EQ(accelText(QStringLiteral("Save &as"), true),
              (AccelText{QStringLiteral("Save as"), 5}));
    EXPECT_EQ(accelText(QStringLiteral("Pump && valve"), true),
              (AccelText{QStringLiteral("Pump & valve"), -1}));
    EXPECT_EQ(accelText(QStringLiteral("A&&B &C &D"), true),
              (AccelText{QStringLiteral("A&B C D"), 4}))
        << "the first mark counts";
    EXPECT_EQ(accelText(QStringLiteral("End&"), true), (AccelText{QStringLiteral("End"), -1}));
    EXPECT_EQ(accelText(QStringLiteral("&File"), false), (AccelText{QStringLiteral("&File"), -1}));
    EXPECT_EQ(accelText(QStringLiteral("Save &as"), true).accelChar(), QChar(u'a'));
}

TEST(LabelGeometry, LayoutAlignmentAndAutoSize)
{
    const QRect client(0, 0, 100, 40);
    // Only the position changes: centring moves the rect down by (40 − 13) / 2 = 13, and bottom
    // alignment by 40 − 13 = 27.
    EXPECT_EQ(labelTextRect(client, 13, tlTop), client);
    EXPECT_EQ(labelTextRect(client, 13, tlCenter), client.translated(0, 13));
    EXPECT_EQ(labelTextRect(client, 13, tlBottom), client.translated(0, 27));

    // The first argument 1 gives right alignment, the second turns on word wrap and the third
    // shows the mnemonic.
    EXPECT_TRUE(labelTextFlags(1, false, true) & Qt::AlignRight);
    EXPECT_TRUE(labelTextFlags(2, true, false) & Qt::TextWordWrap);
    EXPECT_FALSE(labelTextFlags(2, true, false) & Qt::TextShowMnemonic);
    EXPECT_TRUE(labelTextFlags(0, false, true) & Qt::TextShowMnemonic);

    EXPECT_EQ(autoSizeBounds(QRect(10, 5, 65, 17), QSize(40, 13), 0), QRect(10, 5, 40, 13));
    // The right edge stays at 10 + 65 = 75, so the new left is 75 − 40 = 35.
    EXPECT_EQ(autoSizeBounds(QRect(10, 5, 65, 17), QSize(40, 13), 1), QRect(35, 5, 40, 13))
        << "right-justified text keeps its right edge";
}

TEST(ButtonGeometry, GlyphAndCaptionLayout)
{
    const QRect face(2, 2, 71, 21); // a 75 x 25 button inside its frame
    const QSize glyph(16, 16);
    const QSize text(30, 13);
    // Centred together, four pixels apart.
    GlyphLayout l = buttonGlyphLayout(face, glyph, text, blGlyphLeft, -1, 4);
    // Glyph, spacing and text take 16 + 4 + 30 = 50 of the 71 pixels; the odd spare pixel goes
    // before, so the glyph starts 11 in, and 3 down ((21 − 16) rounded up).
    EXPECT_EQ(l.glyphPos, QPoint(2 + 11, 2 + 3));
    EXPECT_EQ(l.textRect, QRect(2 + 31, 2 + 4, 30, 13));
    // A fixed margin on the right.
    l = buttonGlyphLayout(face, glyph, text, blGlyphRight, 5, 4);
    // With margin 5 the glyph ends 5 pixels inside the face's right edge (73 − 5 − 16 = 52); the
    // text sits the 4-pixel spacing before the glyph, at 52 − 4 − 30 = 18.
    EXPECT_EQ(l.glyphPos, QPoint(2 + 50, 5));
    EXPECT_EQ(l.textRect.left(), 2 + 16);
    // Glyph on top, spread evenly.
    l = buttonGlyphLayout(QRect(0, 0, 60, 60), glyph, text, blGlyphTop, -1, -1);
    // Spacing −1 splits the free 60 − 16 − 13 = 31 pixels into three gaps of about 10: glyph at y
    // = 10, text at 10 + 16 + 10 = 36.
    EXPECT_EQ(l.glyphPos, QPoint(22, 10));
    EXPECT_EQ(l.textRect.topLeft(), QPoint(15, 36));
    // No glyph: the text is centred, spacing does not count.
    l = buttonGlyphLayout(face, QSize(), text, blGlyphLeft, -1, 4);
    // The text alone is centred: (71 − 30) rounded up to 21.
    EXPECT_EQ(l.textRect.left(), 2 + 21);
}

TEST(GroupBoxGeometry, EtchedFrameAndCaption)
{
    const GroupBoxGeometry g = groupBoxGeometry(QSize(100, 50), 13, 30, true);
    // The highlight frame is the shadow frame moved one pixel right and down, and the caption
    // starts at x = 8.
    EXPECT_EQ(g.shadowFrame, QRect(QPoint(0, 5), QPoint(98, 48)));
    EXPECT_EQ(g.highlightFrame, QRect(QPoint(1, 6), QPoint(99, 49)));
    EXPECT_EQ(g.captionRect, QRect(8, 0, 30, 13));
    const GroupBoxGeometry flat = groupBoxGeometry(QSize(100, 50), 13, 0, false);
    EXPECT_EQ(flat.shadowFrame, QRect(QPoint(0, 5), QPoint(99, 49)));
    // A flat box has a single frame over the whole size, and a caption width of 0 gives an invalid
    // caption rect.
    EXPECT_FALSE(flat.highlightFrame.isValid());
    EXPECT_FALSE(flat.captionRect.isValid());
}

TEST(GroupBoxGeometry, RadioButtonsInColumns)
{
    // 185 x 105 with 13-pixel text: five buttons in two columns of three and two.
    const QList<QRect> rects = radioGroupButtonRects(QSize(185, 105), 5, 2, 13);
    ASSERT_EQ(rects.size(), 5);
    // Five buttons in two columns place three in the first; rows step by 29 and columns by 87, so
    // rects[3] opens the second column at 8 + 87 = 95.
    EXPECT_EQ(rects[0], QRect(8, 14, 87, 29));
    EXPECT_EQ(rects[2], QRect(8, 14 + 58, 87, 29));
    EXPECT_EQ(rects[3], QRect(95, 14, 87, 29));
    EXPECT_TRUE(radioGroupButtonRects(QSize(185, 105), 0, 1, 13).isEmpty());
    // A column count of 0 is treated as one column, so the second button sits under the first at x
    // = 8.
    EXPECT_EQ(radioGroupButtonRects(QSize(185, 105), 2, 0, 13)[1].left(), 8)
        << "one column at least";
}

TEST(GridGeometry, FixedCellsThenScrolledOnes)
{
    const QList<int> widths{40, 60, 80, 50, 50};
    QList<GridSpan> spans = gridSpans(widths, 1, 1, 1, 1000);
    ASSERT_EQ(spans.size(), 5);
    // Each cell is followed by a one-pixel line: 40 + 1 = 41, then 41 + 60 + 1 = 102.
    EXPECT_EQ(spans[1].start, 41);
    EXPECT_EQ(spans[2].start, 102);
    // Scrolled by two: the fixed column, then columns 3 and 4.
    spans = gridSpans(widths, 1, 3, 1, 1000);
    ASSERT_EQ(spans.size(), 3);
    EXPECT_EQ(spans[1].index, 3);
    EXPECT_EQ(spans[1].start, 41);
    // A short extent cuts the list after the first cell that reaches into it.
    spans = gridSpans(widths, 1, 1, 1, 110);
    EXPECT_EQ(spans.size(), 3);
    // With extent 110, column 2 starts at 102 and is listed, but only column 1 (ending at 101)
    // fits whole; with no fixed cells or lines all 280 pixels fit in 1000.
    EXPECT_EQ(gridFullyVisible(widths, 1, 1, 1, 110), 1);
    EXPECT_EQ(gridFullyVisible(widths, 0, 0, 0, 1000), 5);
}

TEST(BarGeometry, StatusPanelsHeaderSectionsTabs)
{
    // Each panel starts 2 pixels down and is 2 narrower than its width; the last takes what
    // remains, 300 − 180 − 2 = 118.
    EXPECT_EQ(statusPanelRects(QSize(300, 19), {100, 80, 50}, false),
              QList<QRect>({QRect(0, 2, 98, 17), QRect(100, 2, 78, 17), QRect(180, 2, 118, 17)}))
        << "the last panel reaches the right edge";
    EXPECT_EQ(statusPanelRects(QSize(300, 19), {100}, true), QList<QRect>({QRect(0, 2, 300, 17)}));

    EXPECT_EQ(headerSectionRects({120, 80}, 17),
              QList<QRect>({QRect(0, 0, 120, 17), QRect(120, 0, 80, 17)}));

    // Height 0 falls back to 20 for 13-pixel text; a set height is used as is.
    EXPECT_EQ(tabRowHeight(0, 13), 20);
    EXPECT_EQ(tabRowHeight(30, 13), 30);
    // The page is inset 4 on each side and loses the 20-pixel row: 289 − 8 = 281, 193 − 20 − 8 =
    // 165; with true the row is not above the page, so it starts at y = 4.
    EXPECT_EQ(tabPageRect(QSize(289, 193), 20, false), QRect(4, 24, 281, 165));
    EXPECT_EQ(tabPageRect(QSize(289, 193), 20, true), QRect(4, 4, 281, 165));

    // Each tab is its width plus 18, and the next one starts 9 pixels before the previous ends: 5
    // + 48 − 9 = 44.
    EXPECT_EQ(tabSetTabRects(5, {30, 40}, 20),
              QList<QRect>({QRect(5, 0, 48, 20), QRect(44, 0, 58, 20)}));
}

TEST(ImageGeometry, StretchCentreOrCorner)
{
    EXPECT_EQ(imageDestRect(QSize(100, 50), QSize(20, 10), true, true), QRect(0, 0, 100, 50));
    EXPECT_EQ(imageDestRect(QSize(100, 50), QSize(20, 10), false, true), QRect(40, 20, 20, 10));
    EXPECT_EQ(imageDestRect(QSize(100, 50), QSize(20, 10), false, false), QRect(0, 0, 20, 10));
    // An image larger than the area is still centred, giving negative offsets (10 − 20) / 2 = −5
    // and (10 − 30) / 2 = −10.
    EXPECT_EQ(imageDestRect(QSize(10, 10), QSize(20, 30), false, true), QRect(-5, -10, 20, 30));
}

TEST(UpDownGeometry, ButtonsAndSteps)
{
    EXPECT_EQ(upDownButtonRects(QSize(16, 24), udVertical),
              std::make_pair(QRect(0, 0, 16, 12), QRect(0, 12, 16, 12)));
    // An odd width of 31 gives 15 to the first button and the extra pixel to the second.
    EXPECT_EQ(upDownButtonRects(QSize(31, 16), udHorizontal),
              std::make_pair(QRect(0, 0, 15, 16), QRect(15, 0, 16, 16)));
    // Arguments are position, increment, minimum, maximum and wrap; without wrap the result is
    // clamped, and with wrap going past one end lands on the other end (0 − 5 gives 10).
    EXPECT_EQ(upDownStep(5, 1, 0, 10, false), 6);
    EXPECT_EQ(upDownStep(10, 1, 0, 10, false), 10);
    EXPECT_EQ(upDownStep(10, 1, 0, 10, true), 0);
    EXPECT_EQ(upDownStep(0, -5, 0, 10, true), 10);
    EXPECT_EQ(upDownStep(2, -5, 0, 10, false), 0);
}
