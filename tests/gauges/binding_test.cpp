// The instrument binding on the simulated bus: value mapping, masks, limit and silent colours,
// the address hint and the mouse.

#include "bus/kivobus.h"
#include "gaugepage.h"
#include "gauges/pkbar.h"
#include "gauges/pktank.h"
#include "gauges/pkvalue.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks how an instrument binding turns a module's RAM word into a shown value, refuses scales
// and offsets whose results run too high, picks limit and silent colours, and builds its hint and
// mouse behaviour. Each test reads a page through loadInstruments onto a LivePage over the Plant
// image, then lets settle() run the poll cycles before looking at any instrument. Plant holds one
// module, group 0 station 1, whose RAM parameters 10 to 13 feed the tests and whose parameter 10
// carries two memory texts.
const char *const Plant = R"({ "modules": [
    { "group": 0, "station": 1,
      "ram": { "10": 700, "11": 65535, "12": 4660, "13": 75 },
      "memtext": { "10": ["Supply temperature", "0.1 degrees C"] } } ] })";

} // namespace

TEST(InstrumentBinding, ValueMappingSignedAndMasked)
{
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(page, "  object Supply: TPKValue\n"
                                      "    KivoBus = KivoBus1\n"
                                      "    ParameterNr = 10\n"
                                      "    NumericType = ntDecimal\n"
                                      "    Scale = 0.1\n"
                                      "    Decimals = 1\n"
                                      "  end\n"
                                      "  object Signed: TPKValue\n"
                                      "    KivoBus = KivoBus1\n"
                                      "    ParameterNr = 11\n"
                                      "    NumericType = ntSignedDecimal\n"
                                      "    Scale = 1\n"
                                      "  end\n"
                                      "  object Unsigned: TPKValue\n"
                                      "    KivoBus = KivoBus1\n"
                                      "    ParameterNr = 11\n"
                                      "    NumericType = ntDecimal\n"
                                      "    Scale = 1\n"
                                      "  end\n"
                                      "  object Field: TPKValue\n"
                                      "    KivoBus = KivoBus1\n"
                                      "    ParameterNr = 12\n"
                                      "    ParamMaskStr = '00F0'\n"
                                      "    NumericType = ntDecimal\n"
                                      "    Scale = 10\n"
                                      "    Offset = 2\n"
                                      "  end\n"))
        << page.readErrors.join(u'\n').toStdString();
    // Values reach the instruments only through poll cycles, so the page is settled before any
    // value is read.
    page.settle();
    // 700 x Scale 0.1 gives 70, shown with one decimal because Decimals = 1 yields the format
    // checked next.
    EXPECT_EQ(page.find<TPKValue>("Supply")->ValueText(), QStringLiteral("70.0"));
    EXPECT_EQ(page.find<TPKValue>("Supply")->SignalSettings()->ValueFormat(),
              QStringLiteral("#####0.0"));
    // RAM 11 holds 65535 (0xFFFF); read as a signed 16-bit word that is -1, while the unsigned
    // reading below keeps 65535.
    EXPECT_EQ(page.find<TPKValue>("Signed")->Value(), -1.0f);
    EXPECT_EQ(page.find<TPKValue>("Unsigned")->Value(), 65535.0f);
    // The mask keeps 0x0030 of 0x1234 and the field is shifted down to its lowest bit, so 3 rather
    // than 48 goes into scale and offset.
    EXPECT_EQ(page.find<TPKValue>("Field")->Value(), 32.0f) << "0x1234: field 3, x 10 + 2";
}

TEST(InstrumentBinding, ScaleAndOffsetRefuseValuesAboveTheMaximum)
{
    // Each case sets either Scale or Offset on a fresh bar of the given number type; taken tells
    // whether the setter accepts it or throws. The borders follow the largest raw word: 65535 x 15
    // = 983025 is taken and 65535 x 16 = 1048560 is not, a signed word reaches 32768 so 30 x 32768
    // = 983040 passes and 31 does not, and 65535 + 933465 = 999000 is taken while one more is
    // refused.
    const struct
    {
        int numericType;
        float scale;
        qint32 offset;
        bool taken;
    } cases[] = {
        {Gauges::ntDecimal, 15, 0, true},       {Gauges::ntDecimal, 16, 0, false},
        {Gauges::ntSignedDecimal, 30, 0, true}, {Gauges::ntSignedDecimal, 31, 0, false},
        {Gauges::ntDecimal, 1, 933465, true},   {Gauges::ntDecimal, 1, 933466, false},
        {Gauges::ntDecimal, -100, 0, true},     {Gauges::ntDecimal, 1e38f, 0, false},
    };
    for (const auto &c : cases) {
        TPKBar bar;
        InstrumentBinding &b = bar.binding();
        b.SetNumericType(c.numericType);
        try {
            // Only one setter runs per case, so the other property keeps its default of 1 or 0,
            // which the catch branch relies on.
            if (c.offset != 0)
                b.SetOffset(c.offset);
            else
                b.SetScale(c.scale);
            EXPECT_TRUE(c.taken) << c.scale << " " << c.offset;
        } catch (const Exception &e) {
            EXPECT_FALSE(c.taken) << c.scale << " " << c.offset;
            EXPECT_EQ(e.message(), QStringLiteral("Value above max value!"));
            // A refused value does not reach the binding: Scale and Offset still hold their
            // defaults after the throw.
            EXPECT_EQ(b.Scale(), 1.0f) << "the old value stays";
            EXPECT_EQ(b.Offset(), 0);
        }
    }

    // While a page is read the reader reports it and goes on.
    LivePage page(Plant);
    // The Scale line fails inside the reader, which records the message and keeps reading, so
    // loadInstruments returns false while the bar still exists.
    EXPECT_FALSE(loadInstruments(page, "  object Bar: TPKBar\n"
                                       "    Scale = 16\n"
                                       "    MaxVal = 5\n"
                                       "  end\n"));
    ASSERT_EQ(page.readErrors.size(), 1);
    EXPECT_TRUE(page.readErrors.first().endsWith(QStringLiteral("Value above max value!")));
    // MaxVal comes after the refused Scale in the record and is still applied.
    EXPECT_EQ(page.find<TPKBar>("Bar")->binding().MaxVal(), 5.0f);
}

TEST(InstrumentBinding, LimitAndSilentColours)
{
    LivePage page(Plant);
    // All four instruments watch parameter 13, which holds 75, with limits set at, below and above
    // that value and once with both limits equal, so each colour case comes up once.
    ASSERT_TRUE(loadInstruments(page, "  object AtMax: TPKBar\n"
                                      "    KivoBus = KivoBus1\n"
                                      "    ParameterNr = 13\n"
                                      "    MaxColor = clYellow\n"
                                      "    MinColor = clAqua\n"
                                      "    MaxVal = 75\n"
                                      "    MinVal = 65\n"
                                      "  end\n"
                                      "  object Above: TPKTank\n"
                                      "    KivoBus = KivoBus1\n"
                                      "    ParameterNr = 13\n"
                                      "    MaxColor = clYellow\n"
                                      "    MinColor = clAqua\n"
                                      "    MaxVal = 74\n"
                                      "    MinVal = 65\n"
                                      "  end\n"
                                      "  object Below: TPKHBar\n"
                                      "    KivoBus = KivoBus1\n"
                                      "    ParameterNr = 13\n"
                                      "    MaxColor = clYellow\n"
                                      "    MinColor = clAqua\n"
                                      "    MaxVal = 90\n"
                                      "    MinVal = 80\n"
                                      "  end\n"
                                      "  object NoLimits: TPKValue\n"
                                      "    KivoBus = KivoBus1\n"
                                      "    ParameterNr = 13\n"
                                      "    MaxColor = clYellow\n"
                                      "    MinColor = clAqua\n"
                                      "    MaxVal = 10\n"
                                      "    MinVal = 10\n"
                                      "  end\n"))
        << page.readErrors.join(u'\n').toStdString();
    page.settle();
    auto *atMax = page.find<TPKBar>("AtMax");
    auto *above = page.find<TPKTank>("Above");
    auto *below = page.find<TPKHBar>("Below");
    auto *noLimits = page.find<TPKValue>("NoLimits");
    // The limit test is strict: 75 equals MaxVal, so the bar keeps its normal colour, lime here.
    EXPECT_EQ(atMax->BarSettings()->Color(), clLime) << "a value at MaxVal is normal";
    // 75 is above MaxVal 74, so the tank takes MaxColor.
    EXPECT_EQ(above->TankSettings()->Color(), clYellow);
    // 75 is under MinVal 80, so the horizontal bar takes MinColor.
    EXPECT_EQ(below->BarSettings()->Color(), clAqua);
    EXPECT_EQ(noLimits->BevelValue()->Color(), clBlack) << "MaxVal = MinVal: no limit colours";

    // The bar shows the colour in its picture.
    const QRect r = atMax->BarSettings()->barRect;
    // The pixel one step inside the lower left corner of barRect is compared after pageColorAt
    // puts it in page colour order.
    EXPECT_EQ(pageColorAt(atMax->picture(), r.left() + 1, r.bottom() - 1), clLime);

    // Marking group 0 station 1 silent turns every bound instrument red, with or without limits,
    // once the next polls have run.
    page.driver.setSilent(0, 1, true);
    page.settle();
    EXPECT_EQ(atMax->BarSettings()->Color(), clRed);
    EXPECT_EQ(above->TankSettings()->Color(), clRed);
    EXPECT_EQ(below->BarSettings()->Color(), clRed);
    EXPECT_EQ(noLimits->BevelValue()->Color(), clRed);
    const QRect box = noLimits->geometry().textArea;
    EXPECT_EQ(pageColorAt(noLimits->picture(), box.left(), box.top()), clRed)
        << "the value box in the silent colour";

    page.driver.setSilent(0, 1, false);
    // 76 is above MaxVal 75 of AtMax, so after unsilencing the colour follows this new value, and
    // NoLimits goes back to black.
    page.driver.setRamValue(0, 1, 13, 76);
    page.settle();
    EXPECT_EQ(atMax->BarSettings()->Color(), clYellow) << "the limit colour with the next value";
    EXPECT_EQ(noLimits->BevelValue()->Color(), clBlack);
}

TEST(InstrumentBinding, AddressHintAndMemoryTexts)
{
    LivePage page(Plant);
    ASSERT_TRUE(loadInstruments(page, "  object Auto: TPKValue\n"
                                      "    KivoBus = KivoBus1\n"
                                      "    ParameterNr = 10\n"
                                      "  end\n"
                                      "  object Given: TPKBar\n"
                                      "    Hint = 'Supply'\n"
                                      "    KivoBus = KivoBus1\n"
                                      "    ParameterNr = 10\n"
                                      "  end\n"));
    page.settle();
    auto *automatic = page.find<TPKValue>("Auto");
    // The generated hint names group, station and parameter in decimal and again in hex, where
    // parameter 10 becomes A.
    EXPECT_EQ(automatic->Hint(), QStringLiteral("Address: R 0.1.10 ($ 0.1.A)"));
    // A Hint given in the page is kept instead of the address.
    EXPECT_EQ(page.find<TPKBar>("Given")->Hint(), QStringLiteral("Supply"));

    // Holding the right button shows the memory texts; releasing it brings the address back.
    page.form<TKIVOForm>()->show();
    // The hint is checked straight after the press, with no settle, and holds parameter 10's two
    // memory texts joined by CR LF.
    QTest::mousePress(automatic, Qt::RightButton);
    EXPECT_EQ(automatic->Hint(), QStringLiteral("Supply temperature\r\n0.1 degrees C"));
    QTest::mouseRelease(automatic, Qt::RightButton);
    page.settle();
    EXPECT_TRUE(automatic->Hint().startsWith(QStringLiteral("Address: ")));

    // A double click reads the parameter at once.
    page.driver.setRamValue(0, 1, 10, 650);
    // Resetting the count makes the check below see only transfers caused by the double click; the
    // value is read back without a settle, so the read completes within the click.
    page.driver.resetTransferCount();
    QTest::mouseDClick(automatic, Qt::LeftButton);
    EXPECT_GE(page.driver.transferCount(), 1);
    EXPECT_EQ(automatic->Value(), 650.0f);
}
