// The value display, the bars and the tank on their own: constructor values, sizing, the
// picture, the blinking overflow marks.

#include "gaugepage.h"
#include "gauges/flashservice.h"
#include "gauges/gaugeenums.h"
#include "gauges/gaugepaint.h"
#include "gauges/pkbar.h"
#include "gauges/pktank.h"
#include "gauges/pkvalue.h"
#include "page/classinfo.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace Gauges;

namespace {

// The published names after those of every component (Name, Tag), comma-separated.
std::string publishedNames(const ClassInfo &info)
{
    // Names come from info.properties() in declaration order. mid(2) drops the first two entries,
    // so the string starts at the first property after them. With fewer than two properties the
    // result is an empty string.
    QList<QByteArray> names;
    for (const PropInfo *p : info.properties())
        names.append(p->name);
    return names.mid(2).join(", ").toStdString();
}

// Joining into one std::string lets a failed EXPECT_EQ print the whole expected and actual lists
// side by side, so a wrong order is easy to spot.
std::string joined(const QList<QByteArray> &names)
{
    return names.join(", ").toStdString();
}

QPoint centreOf(const QPolygon &triangle)
{
    // The triangles stand on a vertical or horizontal side: the middle of their box is inside.
    return triangle.boundingRect().center();
}

// Runs flash ticks until the receiver's marks changed colour, at most 8 ticks (two phases of
// code 4); returns the colours seen.
template<class Get> QList<TColor> blink(Get colour)
{
    // A colour is appended only when it differs from the last one recorded. The result is
    // therefore the sequence of distinct runs, such as yellow then red, not one entry per tick.
    QList<TColor> seen;
    for (int i = 0; i < 8; ++i) {
        // Every tick goes to the shared table returned by flashTable(), always with argument 0.
        // The receiver's colour is read after each tick.
        flashTable().tick(0);
        if (seen.isEmpty() || seen.last() != colour())
            seen.append(colour());
    }
    return seen;
}

} // namespace

// These are plain constructed objects with no page behind them, so every value checked here comes
// from the constructors alone.
TEST(Instruments, ConstructorValues)
{
    TPKValue value;
    TPKBar bar;
    TPKHBar hbar;
    TPKVBar vbar;
    TPKTank tank;

    EXPECT_EQ(value.DigitalValue(), 50);
    EXPECT_EQ(bar.DigitalValue(), 50);
    EXPECT_EQ(hbar.DigitalValue(), 50);
    EXPECT_EQ(vbar.DigitalValue(), 50);
    EXPECT_EQ(tank.DigitalValue(), 0);
    // A digital value of 50 out of 1000, mapped onto 0..100, gives 5. The default format "#####0"
    // shows no decimals, so the text is "5".
    EXPECT_EQ(value.ValueText(), QStringLiteral("5")) << "digital 50 of 1000 in 0..100";
    // The tank is left out of this loop because its default format differs; it is checked on the
    // next line.
    for (TGaAnalogGControl *c :
         std::initializer_list<TGaAnalogGControl *>{&value, &bar, &hbar, &vbar})
        EXPECT_EQ(c->SignalSettings()->ValueFormat(), QStringLiteral("#####0"))
            << c->className().constData();
    EXPECT_EQ(tank.SignalSettings()->ValueFormat(), QStringLiteral("##0.0"));

    EXPECT_EQ(value.binding().SilentColor(), clRed);
    EXPECT_EQ(value.binding().MaxColor(), clBlack);
    EXPECT_EQ(value.binding().MinColor(), clBlack);
    // The value display is checked apart from the others because its max and min colours are
    // black, while the bars and the tank use lime.
    for (InstrumentBinding *b :
         {&bar.binding(), &hbar.binding(), &vbar.binding(), &tank.binding()}) {
        EXPECT_EQ(b->MaxColor(), clLime);
        EXPECT_EQ(b->MinColor(), clLime);
        EXPECT_EQ(b->SilentColor(), clRed);
        EXPECT_EQ(b->Scale(), 1.0f);
        // An empty mask string means no parameter mask is set by default.
        EXPECT_EQ(b->source().GetParamMaskStr(), QString());
    }
    EXPECT_TRUE(value.ShowHint() && tank.ShowHint());

    // bit() turns an option index into a mask. The value display's default options equal exactly
    // the two name bits and the unit bit, so none of its bevel bits is set by default.
    EXPECT_EQ(value.Options(),
              bit(TPKValue::opName1) | bit(TPKValue::opName2) | bit(TPKValue::opUnit));
    EXPECT_EQ(hbar.Options(), bit(TPKCustomBar::opValue) | bit(TPKCustomBar::opName1) |
                                  bit(TPKCustomBar::opName2) | bit(TPKCustomBar::opOverflow) |
                                  bit(TPKCustomBar::opUnit));
    EXPECT_EQ(value.BevelInner()->BevelLine(), blInner);
    EXPECT_EQ(value.BevelInner()->Style(), bsLowered);
    EXPECT_EQ(value.BevelOuter()->BevelLine(), blOuter);
    EXPECT_EQ(value.BevelValue()->Color(), clBlack);
    EXPECT_EQ(value.BevelValue()->Spacing(), 0);
    EXPECT_EQ(value.FontValue()->Name(), QStringLiteral("System"));
    EXPECT_EQ(value.FontValue()->Size(), 10);
    EXPECT_EQ(value.FontValue()->Color(), clLime);
    EXPECT_EQ(value.Font()->Name(), QStringLiteral("Arial"));
    EXPECT_EQ(value.Font()->Size(), 8);

    // The plain bar's default height of 28 equals the minimum height derived in
    // PlainBarGrowsButNeverShrinks, so this size already satisfies its growth rule.
    EXPECT_EQ(QSize(bar.Width(), bar.Height()), QSize(164, 28));
    EXPECT_EQ(bar.BevelOuter()->BevelLine(), blNone);
    EXPECT_EQ(bar.BarSettings()->minWidth(), 25);
    EXPECT_EQ(bar.BarSettings()->minHeight(), 12);
    EXPECT_TRUE(bar.BarSettings()->showValue() && bar.BarSettings()->showUnit());
    // The horizontal and vertical bars have mirrored minimum sizes: 100 x 9 against 9 x 100.
    EXPECT_EQ(hbar.BarSettings()->minWidth(), 100);
    EXPECT_EQ(hbar.BarSettings()->minHeight(), 9);
    EXPECT_EQ(vbar.BarSettings()->minWidth(), 9);
    EXPECT_EQ(vbar.BarSettings()->minHeight(), 100);
    EXPECT_EQ(hbar.BarSettings()->Bevel()->Spacing(), 1);
    EXPECT_EQ(hbar.BarSettings()->Bevel()->Color(), clBlack);
    EXPECT_FALSE(hbar.BarSettings()->showValue());
    EXPECT_EQ(QSize(tank.Width(), tank.Height()), QSize(164, 81));
    EXPECT_EQ(tank.TankSettings()->Style(), tsHorizontal);
}

// The names are compared as one joined string, so the order in which properties are published
// matters as well as the set of names.
TEST(Instruments, PublishedPropertiesInOrder)
{
    using Names = QList<QByteArray>;
    const Names common{"Left",
                       "Top",
                       "Width",
                       "Height",
                       "Cursor",
                       "Hint",
                       "SignalSettings",
                       "OnClick",
                       "OnDblClick",
                       "OnDragDrop",
                       "OnDragOver",
                       "OnEndDrag",
                       "OnMouseDown",
                       "OnMouseUp",
                       "OnStartDrag",
                       "OnMinMaxChange",
                       "OnOverflow",
                       "OnSectorChange",
                       "OnSettingsChange",
                       "OnValueChange"};
    const Names address{"KivoBus",      "StationAddress", "ParameterNr", "MemoryType",
                        "GroupAddress", "ParamMaskStr",   "MainAddress", "MainMemType",
                        "NumericType",  "Scale",          "Offset"};
    const Names limits{"SilentColor", "MaxColor", "MinColor", "MaxVal", "MinVal", "ShowHint"};
    const Names decimals{"Decimals"};
    const Names visible{"Visible"};
    const Names value{"Font", "FontValue", "BevelInner", "BevelOuter", "BevelValue", "Options"};
    const Names bar{"Align", "BarSettings", "BevelOuter"};
    const Names hbar{"Font",       "FontValue",  "BarSettings", "BevelInner",
                     "BevelOuter", "BevelValue", "Options"};
    const Names tank{"TankSettings"};
    // Each expected list is concatenated in publishing order: the common block, then the class's
    // own properties, then address, decimals, limits and Visible.
    EXPECT_EQ(publishedNames(TPKValue::staticClassInfo()),
              joined(common + value + address + decimals + limits + visible));
    EXPECT_EQ(publishedNames(TPKBar::staticClassInfo()),
              joined(common + bar + address + decimals + limits + visible));
    EXPECT_EQ(publishedNames(TPKHBar::staticClassInfo()),
              joined(common + hbar + address + decimals + limits + visible));
    // The vertical bar is compared directly with the horizontal one, so both must always publish
    // the same list.
    EXPECT_EQ(publishedNames(TPKVBar::staticClassInfo()),
              publishedNames(TPKHBar::staticClassInfo()));
    // The tank's list is the common block, TankSettings, address and limits, with neither Decimals
    // nor Visible.
    EXPECT_EQ(publishedNames(TPKTank::staticClassInfo()), joined(common + tank + address + limits))
        << "no Decimals, no Visible";
}

TEST(Instruments, ValueDisplaySizesItselfToItsContent)
{
    // The page has an empty module list, so there is no plant data; only loading and layout are
    // exercised here.
    LivePage page(R"({ "modules": [] })");
    ASSERT_TRUE(loadInstruments(
        page, "  object Shown: TPKValue\n"
              "    Left = 10\n"
              "    Top = 20\n"
              "    Width = 300\n"
              "    Height = 300\n"
              "    Options = [opBevelInner, opBevelOuter, opName1, opName2, opUnit]\n"
              "  end\n"
              "  object Bare: TPKValue\n"
              "    Width = 300\n"
              "    Height = 300\n"
              "    Options = []\n"
              "  end\n"))
        << page.readErrors.join(u'\n').toStdString();
    auto *shown = page.find<TPKValue>("Shown");
    auto *bare = page.find<TPKValue>("Bare");
    // The page asks for 300 x 300, but the display sizes itself to its content. Left and Top stay
    // as the page gave them.
    EXPECT_EQ(shown->BoundsRect().topLeft(), QPoint(10, 20)) << "keeps its position";
    EXPECT_LT(shown->Width(), 300);
    // With opBevelOuter set, the outer bevel spans the whole widget rect.
    EXPECT_EQ(shown->geometry().outerBevel, shown->rect());
    // The names are drawn in the font they were measured in: inside their measured box.
    const QSize name =
        GaugePaint::textSize(GaugePaint::font(*shown->Font()), shown->SignalSettings()->Name2());
    const QPoint at = shown->geometry().name2;
    const QImage names = shown->picture();
    int first = names.width();
    int last = -1;
    // Inside the outer bevel's one-pixel line.
    for (int y = at.y(); y < std::min(at.y() + name.height(), names.height() - 1); ++y) {
        for (int x = 1; x < names.width() - 1; ++x) {
            // A pixel with a gray level below 96 is counted as part of the drawn text.
            if (qGray(names.pixel(x, y)) < 96) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    EXPECT_GE(first, at.x());
    EXPECT_LE(last, at.x() + name.width());
    // More than half of the measured width must hold ink. A name that was clipped, or drawn in a
    // much smaller font, would fail this check.
    EXPECT_GT(last - first, name.width() / 2);
    // With every option off the value box is all there is.
    const QRect box = bare->geometry().valueBox;
    EXPECT_FALSE(box.isEmpty());
    // Only the height is required to equal the value box. The width is only required to contain
    // it, through rect().contains(box).
    EXPECT_EQ(bare->Height(), box.height());
    EXPECT_TRUE(bare->rect().contains(box));
    const QImage picture = bare->picture();
    // Offsetting the text area's corner by (1, 1) samples a pixel just inside it, on the box's
    // face rather than on its edge.
    const QPoint inside = bare->geometry().textArea.topLeft() + QPoint(1, 1);
    EXPECT_EQ(pageColorAt(picture, inside.x(), inside.y()), clBlack) << "the value box's face";
}

TEST(Instruments, PlainBarGrowsButNeverShrinks)
{
    LivePage page(R"({ "modules": [] })");
    ASSERT_TRUE(loadInstruments(page, "  object Small: TPKBar\n"
                                      "    Width = 10\n"
                                      "    Height = 10\n"
                                      "  end\n"
                                      "  object Large: TPKBar\n"
                                      "    Width = 300\n"
                                      "    Height = 60\n"
                                      "  end\n"));
    auto *small = page.find<TPKBar>("Small");
    // 2 x outer inset (7) + minWidth 25; 2 x bar bevel inset (1) + 2 x 7 + minHeight 12.
    EXPECT_EQ(QSize(small->Width(), small->Height()), QSize(39, 28));
    auto *large = page.find<TPKBar>("Large");
    // Large is above the minimum in both dimensions, so it keeps the 300 x 60 the page gave it.
    EXPECT_EQ(QSize(large->Width(), large->Height()), QSize(300, 60));
    // barRect is inset 8 pixels on every side, which is the outer inset of 7 plus the bar bevel's
    // 1. That gives 300 - 16 = 284 and 60 - 16 = 44.
    EXPECT_EQ(large->BarSettings()->barRect, QRect(8, 8, 284, 44));
}

TEST(Instruments, BevelLineOmittedByThePageIsTheConstructors)
{
    LivePage page(R"({ "modules": [] })");
    // Each object sets only Spacing on BevelOuter. Reading the page must leave BevelLine at each
    // class's constructor value: blNone for the bar, blOuter for the value display.
    ASSERT_TRUE(loadInstruments(page, "  object Bar: TPKBar\n"
                                      "    BevelOuter.Spacing = 3\n"
                                      "  end\n"
                                      "  object Value: TPKValue\n"
                                      "    BevelOuter.Spacing = 3\n"
                                      "    Options = [opBevelOuter]\n"
                                      "  end\n"));
    EXPECT_EQ(page.find<TPKBar>("Bar")->BevelOuter()->BevelLine(), blNone);
    EXPECT_EQ(page.find<TPKValue>("Value")->BevelOuter()->BevelLine(), blOuter);
}

TEST(Instruments, HorizontalBarAboveItsRangeBlinksItsRightTriangle)
{
    // The bar is built with the constructor value of 50, which is inside its range, so at first
    // neither mark blinks.
    TPKHBar bar;
    const QImage before = bar.picture();
    // The mark centres are taken before any value change. Mark geometry does not depend on the
    // value, so the same points are sampled throughout the test.
    const QPoint low = centreOf(bar.geometry().marks.low);
    const QPoint high = centreOf(bar.geometry().marks.high);
    EXPECT_EQ(pageColorAt(before, high.x(), high.y()), clSilver);

    // A value of 150 lies above the range, so Permille clamps to 1000 and the bar registers with
    // the flash table.
    bar.SetValue(150);
    EXPECT_EQ(bar.Permille(), 1000) << "the bar is full";
    ASSERT_TRUE(flashTable().contains(&bar));
    // The newest entry has code 4. The blink helper's limit of 8 ticks covers two phases of that
    // code.
    EXPECT_EQ(flashTable().entries().last().code, 4);
    const QList<TColor> seen = blink([&] { return bar.highMarkColor(); });
    EXPECT_TRUE(seen.contains(clYellow) && seen.contains(clRed))
        << "yellow and red in turn, every fourth tick";
    EXPECT_EQ(bar.lowMarkColor(), clSilver);
    const QImage blinking = bar.picture();
    // The picture is taken after blink, so the mark must show whatever colour the latest tick
    // left.
    EXPECT_EQ(pageColorAt(blinking, high.x(), high.y()), bar.highMarkColor());
    EXPECT_EQ(pageColorAt(blinking, low.x(), low.y()), clSilver);

    // A value of 60 is back in range. The entry is removed and both marks return to silver.
    bar.SetValue(60);
    EXPECT_FALSE(flashTable().contains(&bar)) << "back in range: no more blinking";
    const QImage after = bar.picture();
    EXPECT_EQ(pageColorAt(after, high.x(), high.y()), clSilver);
    EXPECT_EQ(pageColorAt(after, low.x(), low.y()), clSilver);
}

TEST(Instruments, VerticalBarBelowItsRangeBlinksItsBottomTriangle)
{
    TPKVBar bar;
    // Raising ValueFrom to 20 puts the value 4 below the range, which should make the low mark
    // blink.
    bar.SignalSettings()->SetValueFrom(20);
    bar.SetValue(4);
    ASSERT_TRUE(flashTable().contains(&bar));
    const QList<TColor> seen = blink([&] { return bar.lowMarkColor(); });
    EXPECT_TRUE(seen.contains(clYellow) && seen.contains(clRed));
    EXPECT_EQ(bar.highMarkColor(), clSilver);
    const QPoint low = centreOf(bar.geometry().marks.low);
    // y grows downward, so a larger y puts the low mark under the band's bottom edge.
    EXPECT_GT(low.y(), bar.geometry().band.bottom()) << "the low mark is below the band";
    EXPECT_EQ(pageColorAt(bar.picture(), low.x(), low.y()), bar.lowMarkColor());

    // Without opOverflow the marks neither show nor blink.
    bar.SetOptions(bar.Options() & ~bit(TPKCustomBar::opOverflow));
    // Clearing opOverflow alone removes the registration.
    EXPECT_FALSE(flashTable().contains(&bar));
    bar.SetOptions(bar.Options() | bit(TPKCustomBar::opOverflow));
    // Setting opOverflow again registers the bar with no new SetValue. Registration follows the
    // current value whenever the options change.
    EXPECT_TRUE(flashTable().contains(&bar)) << "still below the range";
}

TEST(Instruments, ABarWithoutOverflowMarksNeverRegisters)
{
    TPKHBar bar;
    bar.SetOptions(bit(TPKCustomBar::opValue));
    // 500 lies beyond the range that 150 already exceeded. With only opValue set, the bar still
    // stays out of the table and gets no high-mark polygon.
    bar.SetValue(500);
    EXPECT_FALSE(flashTable().contains(&bar));
    EXPECT_TRUE(bar.geometry().marks.high.isEmpty());
}

TEST(Instruments, AValueChangeRepaintsOnlyTheMovingPart)
{
    // CountingBar counts calls to paintAll, so the test can tell a full recomposition from a
    // partial update.
    class CountingBar : public TPKHBar
    {
    public:
        int fullPaints = 0;

    protected:
        void paintAll(QPainter &painter) override
        {
            ++fullPaints;
            TPKHBar::paintAll(painter);
        }
    };
    CountingBar bar;
    const QImage before = bar.picture();
    // The first call to picture() composes the picture exactly once.
    ASSERT_EQ(bar.fullPaints, 1);
    bar.SetValue(80);
    const QImage after = bar.picture();
    // The count is still 1 after the value change, so the new picture was made without running
    // paintAll again.
    EXPECT_EQ(bar.fullPaints, 1) << "the value change drew into the picture";
    // QRect's | gives the bounding rect of both areas, so pixels between the bar and the text area
    // also count as inside.
    const QRect moving = bar.BarSettings()->barRect | bar.geometry().box.textArea;
    int changedOutside = 0;
    int changedInside = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            // The conditional picks which counter to increment, so each changed pixel is counted
            // once, either inside or outside.
            ++(moving.contains(x, y) ? changedInside : changedOutside);
        }
    }
    EXPECT_GT(changedInside, 0);
    EXPECT_EQ(changedOutside, 0);
    // A settings change composes the picture anew.
    bar.BarSettings()->SetBkColor(clNavy);
    bar.picture();
    // picture() is called before the count is read, and the settings change leads to a second
    // paintAll.
    EXPECT_EQ(bar.fullPaints, 2);
}

TEST(Instruments, BarStylesInThePicture)
{
    TPKBar bar;
    bar.SetBounds(0, 0, 114, 28);
    // SetOptions(0) clears every bar option bit, so the sampled row holds only the fill and the
    // background colours.
    bar.BarSettings()->SetOptions(0);
    bar.SetValue(25);
    const QRect r = bar.BarSettings()->barRect; // 98 pixels wide
    const QImage image = bar.picture();
    const int y = r.center().y();
    EXPECT_EQ(pageColorAt(image, r.left() + 23, y), clLime);
    // Round(250 x 98 / 1000) = Round(24.5) = 24 filled columns, so offset 23 is lime and offset 25
    // is black. Offset 24 is not checked.
    EXPECT_EQ(pageColorAt(image, r.left() + 25, y), clBlack) << "Round(250 x 98 / 1000) = 24";
    bar.BarSettings()->SetStyle(bsPoint);
    const QImage point = bar.picture();
    EXPECT_EQ(pageColorAt(point, r.left() + 2, y), clBlack);
    // In point style only a narrow mark is lime. Offset 2 before it and offset 27 after it are
    // background, and offset 24 is inside the mark.
    EXPECT_EQ(pageColorAt(point, r.left() + 24, y), clLime) << "a 3-pixel mark at Round(23.75)";
    EXPECT_EQ(pageColorAt(point, r.left() + 27, y), clBlack);
}

TEST(Instruments, BarTextInvertsThePixelsUnderIt)
{
    TPKBar bar;
    bar.SetBounds(0, 0, 200, 40);
    bar.SetValue(50);
    const QImage image = bar.picture();
    const QRect r = bar.BarSettings()->barRect;
    QSet<TColor> colours;
    for (int x = r.left(); x <= r.right(); ++x)
        colours.insert(pageColorAt(image, x, r.center().y()));
    // Lime and black, and where the glyphs are their inversions: magenta and white.
    EXPECT_TRUE(colours.contains(clLime) && colours.contains(clBlack));
    // Either inverted colour is enough, because the glyphs may fall only on the filled part or
    // only on the empty part of the row.
    EXPECT_TRUE(colours.contains(clWhite) || colours.contains(clFuchsia));
}

TEST(Instruments, TankShapesAndOutline)
{
    TPKTank tank;
    tank.TankSettings()->SetStyle(tsRectangle);
    tank.SetValue(50);
    const QImage outlined = tank.picture();
    EXPECT_EQ(pageColorAt(outlined, 80, 0), clBlack) << "the outline, inside the clip";
    EXPECT_EQ(pageColorAt(outlined, 80, 1), clBlack);
    // The outline covers rows 0 and 1, and row 2 already shows the gray empty part.
    EXPECT_EQ(pageColorAt(outlined, 80, 2), clGray) << "PenWidth pixels remain visible";
    EXPECT_EQ(pageColorAt(outlined, 80, 70), clLime);

    tank.TankSettings()->SetPenWidth(0);
    const QImage plain = tank.picture();
    EXPECT_EQ(pageColorAt(plain, 80, 0), clGray) << "PenWidth 0 draws no outline";
    EXPECT_EQ(pageColorAt(plain, 80, 80), clLime);
    // The tank is 81 pixels high and half full, so 40 rows from 41 to 80 are lime and row 40 is
    // the first empty row.
    EXPECT_EQ(pageColorAt(plain, 80, 41), clLime) << "half full: Round(40.5) = 40 rows";
    EXPECT_EQ(pageColorAt(plain, 80, 40), clGray);

    tank.TankSettings()->SetStyle(tsEllipse);
    // With the ellipse style, the corner pixel (1, 1) is fully transparent.
    EXPECT_EQ(qAlpha(tank.picture().pixel(1, 1)), 0) << "outside the shape the parent shows";
    tank.TankSettings()->SetCraterWidth(60);
    // Setting a crater width of 60 reads back as 20, so the setter limits the value.
    EXPECT_EQ(tank.TankSettings()->CraterWidth(), 20);
}

namespace {

// A page form that records which of its methods an instrument ran, with their arguments.
class RecordingForm : public TComponent
{
    // PAGE_CLASS goes with the staticClassInfo definition below, which makes the methods reachable
    // by name.
    PAGE_CLASS

public:
    QList<QByteArray> calls;

    // ppt arrives by reference, and its value at call time is recorded, as in "BarOverflow 1500".
    void BarOverflow(TComponent *, qint32 &ppt)
    {
        calls.append("BarOverflow " + QByteArray::number(ppt));
    }
    void BarSector(TComponent *, bool &s1, bool &s2, bool &s3, bool &enter)
    {
        // Each set flag adds its sector digit and enter picks the word, so leaving sector 1
        // records as "BarSector 1 leave".
        calls.append(QByteArray("BarSector ") + (s1 ? "1" : "") + (s2 ? "2" : "") +
                     (s3 ? "3" : "") + (enter ? " enter" : " leave"));
    }
    void BarValue(TComponent *) { calls.append("BarValue"); }
    void BarMinMax(TComponent *) { calls.append("BarMinMax"); }
    void BarSettings(TComponent *) { calls.append("BarSettings"); }
};

const ClassInfo &RecordingForm::staticClassInfo()
{
    using C = RecordingForm;
    // The names given to method() are the strings that setEventMethod uses later in
    // PageEventsOfTheValueModel, so the two must match exactly.
    static const ClassInfo info = ClassBuilder<C, TComponent>("RecordingForm")
                                      .method("BarOverflow", &C::BarOverflow)
                                      .method("BarSector", &C::BarSector)
                                      .method("BarValue", &C::BarValue)
                                      .method("BarMinMax", &C::BarMinMax)
                                      .method("BarSettings", &C::BarSettings)
                                      .build();
    return info;
}

} // namespace

TEST(Instruments, PageEventsOfTheValueModel)
{
    RecordingForm form;
    auto *bar = new TPKHBar;
    // InsertComponent makes the form the bar's owner, which is why the bar is allocated with new
    // and never deleted here.
    form.InsertComponent(bar);
    bar->setEventMethod("OnOverflow", "BarOverflow");
    bar->setEventMethod("OnSectorChange", "BarSector");
    bar->setEventMethod("OnValueChange", "BarValue");
    bar->setEventMethod("OnMinMaxChange", "BarMinMax");
    bar->setEventMethod("OnSettingsChange", "BarSettings");

    // Going from 50 to 150 changes min/max, leaves sector 1 and leaves the range. BarOverflow
    // receives 1500, not the clamped 1000 that Permille reports.
    bar->SetValue(150);
    EXPECT_EQ(form.calls,
              QList<QByteArray>({"BarMinMax", "BarSector 1 leave", "BarOverflow 1500", "BarValue"}))
        << "sector 1 left, the range left, once each";
    form.calls.clear();
    // At 160 the bar is still above the range, so neither the sector nor the overflow event fires
    // again. Only BarMinMax and BarValue are recorded.
    bar->SetValue(160);
    EXPECT_EQ(form.calls, QList<QByteArray>({"BarMinMax", "BarValue"}));
    form.calls.clear();
    bar->SetValue(50);
    // Returning to 50 enters sector 2 and fires the overflow event again with 500, but BarMinMax
    // is not called this time.
    EXPECT_EQ(form.calls, QList<QByteArray>({"BarSector 2 enter", "BarOverflow 500", "BarValue"}));
    form.calls.clear();
    bar->SignalSettings()->SetValueUnit(QStringLiteral("bar"));
    // Changing the unit is a settings change: only BarSettings fires, and no value event.
    EXPECT_EQ(form.calls, QList<QByteArray>({"BarSettings"}));
}
