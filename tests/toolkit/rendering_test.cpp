// Pages rendered off-screen look as designed: checked pixel by pixel at a few places. Set
// PANO_TOOLKIT_PNG_DIR to keep the rendered pages as PNG files for a look.

#include "toolkit/classicpaint.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkittestutil.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A 240 x 160 borderless form with a red panel, a blue circle, an Arial caption and a raised
// bevel, each placed so the pixel checks below hit known spots.
const char smallPage[] = "object KIVOForm1: TKIVOForm\r\n"
                         "  Left = 0\r\n"
                         "  Top = 0\r\n"
                         "  BorderStyle = bsNone\r\n"
                         "  ClientHeight = 160\r\n"
                         "  ClientWidth = 240\r\n"
                         "  Color = clBtnFace\r\n"
                         "  Font.Charset = DEFAULT_CHARSET\r\n"
                         "  Font.Color = clWindowText\r\n"
                         "  Font.Height = -11\r\n"
                         "  Font.Name = 'MS Sans Serif'\r\n"
                         "  Font.Style = []\r\n"
                         "  TextHeight = 13\r\n"
                         "  object Panel1: TPanel\r\n"
                         "    Left = 10\r\n"
                         "    Top = 10\r\n"
                         "    Width = 100\r\n"
                         "    Height = 50\r\n"
                         "    Color = clRed\r\n"
                         "    TabOrder = 0\r\n"
                         "  end\r\n"
                         "  object Shape1: TShape\r\n"
                         "    Left = 120\r\n"
                         "    Top = 10\r\n"
                         "    Width = 50\r\n"
                         "    Height = 50\r\n"
                         "    Brush.Color = clBlue\r\n"
                         "    Shape = stCircle\r\n"
                         "  end\r\n"
                         "  object Label1: TLabel\r\n"
                         "    Left = 10\r\n"
                         "    Top = 70\r\n"
                         "    Width = 60\r\n"
                         "    Height = 24\r\n"
                         "    Caption = 'Boiler'\r\n"
                         "    Font.Charset = DEFAULT_CHARSET\r\n"
                         "    Font.Color = clBlack\r\n"
                         "    Font.Height = -20\r\n"
                         "    Font.Name = 'Arial'\r\n"
                         "    Font.Style = []\r\n"
                         "    ParentFont = False\r\n"
                         "  end\r\n"
                         "  object Bevel1: TBevel\r\n"
                         "    Left = 10\r\n"
                         "    Top = 110\r\n"
                         "    Width = 100\r\n"
                         "    Height = 30\r\n"
                         "    Style = bsRaised\r\n"
                         "  end\r\n"
                         "end\r\n";

// Writes the image only when PANO_TOOLKIT_PNG_DIR is set; the test's outcome never depends on the
// save.
void keep(const QImage &image, const char *name)
{
    const QString dir = qEnvironmentVariable("PANO_TOOLKIT_PNG_DIR");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(QLatin1String(name)));
}

// Counts pixels whose grey level is below 100 in area, edges included; the area is expected to lie
// inside the image.
int darkPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    return count;
}

// The colours the page's button face, highlight and shadow are expected to render as.
const QRgb face = qRgb(0xC0, 0xC0, 0xC0);
const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
const QRgb shadow = qRgb(0x80, 0x80, 0x80);

} // namespace

TEST(Rendering, SmallPageLooksAsDesigned)
{
    LoadedPage page = loadTextPage(smallPage);
    // Any reading message stops the test before pixels are compared.
    ASSERT_EQ(page.messages, QStringList());
    const QImage image = renderForm(*page.form);
    keep(image, "smallpage.png");
    // With no border the image is the 240 x 160 client area.
    ASSERT_EQ(image.size(), QSize(240, 160));

    // (200, 100) lies outside every control on the page.
    EXPECT_EQ(image.pixel(200, 100), face) << "the form's colour";
    // The panel: its colour inside a raised bevel.
    EXPECT_EQ(image.pixel(60, 35), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 10), white);
    // The panel's last pixel is 10 + 100 − 1, 10 + 50 − 1.
    EXPECT_EQ(image.pixel(109, 59), shadow);
    // The shape: a blue circle with a black outline on the form's colour.
    EXPECT_EQ(image.pixel(145, 35), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(145, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(121, 11), face);
    // The label: dark text on its auto-sized rectangle, nothing beside it.
    const TLabel *label = page.find<TLabel>("Label1");
    // The label's bounds are read after loading, so they already hold the auto-sized rect.
    EXPECT_GT(darkPixels(image, label->BoundsRect()), 30);
    // A strip starting 2 pixels right of the label's right edge must hold no dark pixels, so the
    // text stays inside the label.
    EXPECT_EQ(darkPixels(image, QRect(label->Left() + label->Width() + 2, 70, 40, 24)), 0);
    // The bevel: highlight at the top left, shadow at the bottom right.
    EXPECT_EQ(image.pixel(10, 110), white);
    // The bevel's last pixel is 10 + 100 − 1, 110 + 30 − 1.
    EXPECT_EQ(image.pixel(109, 139), shadow);
    EXPECT_EQ(image.pixel(60, 125), face) << "a bevel has no face of its own";
}

// Frames are filled rather than stroked on an unscaled painter; they must cover exactly the
// pixels of their lines, down to rectangles too small for a whole ring.
TEST(Rendering, FrameRingsCoverThePixelsOfTheirLines)
{
    const QColor topLeft(Qt::white);
    const QColor bottomRight(0x80, 0x80, 0x80);
    // The rects run down to one pixel, a single column and zero width, and widths up to 3 exceed
    // what the small ones can hold.
    for (const QRect &rect : {QRect(3, 2, 40, 21), QRect(1, 1, 3, 3), QRect(0, 0, 2, 9),
                              QRect(5, 5, 1, 1), QRect(2, 3, 1, 7), QRect(4, 4, 0, 6)}) {
        for (const int width : {1, 2, 3}) {
            QImage expected(48, 32, QImage::Format_RGB32);
            expected.fill(Qt::blue);
            // QImage is implicitly shared, so both images start from the same blue pixels and
            // painting detaches the copy.
            QImage filled = expected;
            {
                QPainter painter(&expected);
                for (const FrameRing &ring : frame3D(rect, width)) {
                    painter.setPen(topLeft);
                    painter.drawLine(ring.top);
                    painter.drawLine(ring.left);
                    painter.setPen(bottomRight);
                    painter.drawLine(ring.right);
                    painter.drawLine(ring.bottom);
                }
            }
            {
                QPainter painter(&filled);
                paintFrame3D(painter, rect, topLeft, bottomRight, width);
            }
            // Every pixel must match the line drawing exactly.
            EXPECT_EQ(filled, expected)
                << "rect " << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                << rect.height() << ", width " << width;
        }
    }
}

TEST(Rendering, TransparentLabelShowsItsParent)
{
    LoadedPage page = loadTextPage(pageWith("  object Panel1: TPanel\r\n"
                                            "    Left = 0\r\n"
                                            "    Top = 0\r\n"
                                            "    Width = 200\r\n"
                                            "    Height = 60\r\n"
                                            "    BevelOuter = bvNone\r\n"
                                            "    Color = clLime\r\n"
                                            "    object Opaque: TLabel\r\n"
                                            "      Left = 10\r\n"
                                            "      Top = 10\r\n"
                                            "      Caption = 'A'\r\n"
                                            "      Color = clYellow\r\n"
                                            "      ParentColor = False\r\n"
                                            "    end\r\n"
                                            "    object Clear: TLabel\r\n"
                                            "      Left = 100\r\n"
                                            "      Top = 10\r\n"
                                            "      Caption = 'A'\r\n"
                                            "      Color = clYellow\r\n"
                                            "      ParentColor = False\r\n"
                                            "      Transparent = True\r\n"
                                            "    end\r\n"
                                            "  end\r\n"));
    ASSERT_EQ(page.messages, QStringList());
    const QImage image = renderForm(*page.form);
    keep(image, "labels.png");
    const TLabel *opaque = page.find<TLabel>("Opaque");
    const TLabel *clear = page.find<TLabel>("Clear");
    // The bottom-right pixel of each label; the panel sits at 0, 0 with no bevel, so the labels'
    // bounds are also form coordinates.
    const QPoint corner(opaque->Width() - 1, opaque->Height() - 1);
    EXPECT_EQ(image.pixel(opaque->BoundsRect().topLeft() + corner), qRgb(255, 255, 0));
    // The transparent label shows the panel's lime there instead of its own yellow.
    EXPECT_EQ(image.pixel(clear->BoundsRect().topLeft() + corner), qRgb(0, 255, 0));
}

TEST(Rendering, EveryControlOfTheFullPageDraws)
{
    // A missing fixture file gives empty text and no form, which the ASSERT catches.
    LoadedPage page = loadFixture("allcontrols.txt");
    ASSERT_NE(page.form, nullptr);
    const QImage image = renderForm(*page.form);
    keep(image, "allcontrols.png");
    TPanel *panel = page.find<TPanel>("Panel1");
    ASSERT_NE(panel, nullptr);
    // The teal panel's face below its caption and child controls, in form coordinates.
    const QPoint inPanel = panel->BoundsRect().topLeft() + QPoint(250, 100);
    const QPoint onScreen = panel->widget()->mapTo(page.form.get(), QPoint(250, 100));
    EXPECT_EQ(image.pixel(onScreen), qRgb(0, 0x80, 0x80)) << inPanel.x() << "," << inPanel.y();
}
