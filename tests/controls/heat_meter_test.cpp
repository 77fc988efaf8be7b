/*
 * Tests for the heat-meter field TPKHeat on simulated meters. meterImage builds a JSON bus image
 * whose meters answer with records given in hex. heatControl writes one TPKHeat object record, and
 * the fixture's load appends the bus record and shows the form. Each test runs poll cycles and
 * then checks the field's text and colour: the value shown, telegrams taken in turn, records of
 * the wrong length, silent meters, meter-type detection and refetching on Enter or double click.
 * Two plain tests check the image validation and the constructor's defaults.
 */
#include "access/busimage.h"
#include "controlpage.h"
#include "controls/heatcontrol.h"
#include "support/heatrecords.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// 840 records with the energy in bytes 30-33, two energy decimals and kWh.
QByteArray record840(quint32 energy)
{
    // The energy is stored little-endian, lowest byte at 30. For example, 123456 is 0x0001E240,
    // giving bytes 0x40, 0xE2, 0x01 and 0x00. With two decimals it is shown as 1234.56 kWh.
    return heatRecord(HeatRecordLength840, {{0, 1},
                                            {30, quint8(energy)},
                                            {31, quint8(energy >> 8)},
                                            {32, quint8(energy >> 16)},
                                            {33, quint8(energy >> 24)},
                                            {65, 1},
                                            {66, 2},
                                            {58, 0x8C},
                                            {59, 0x1B}});
}

QByteArray record820Energy(int version)
{
    // Position 0 holds the version digit. With version 1 the Version_Nr field shows " 1".
    return heatRecord820({{0, version}, {35, 4}, {36, 2}, {37, 0xE}, {38, 1}, {52, 1}, {53, 2}});
}

// 0.1: an 820 meter. 0.2: an 840 meter whose energy moves on every second. 0.3: an "840"
// meter that gives a record of the 820 length; 0.4 the other way round. 0.5: silent.
QByteArray meterImage()
{
    // Each record becomes a quoted hex string, ready to be a JSON value.
    const auto hex = [](const QByteArray &bytes) { return "\"" + bytes.toHex() + "\""; };
    // Station 2 lists two records with step 1000, so the simulated meter moves to the next record
    // each time the clock advances by 1000.
    return "{ \"modules\": ["
           "{ \"group\": 0, \"station\": 1, \"heatmeter\": { \"820hex\": " +
           hex(record820Energy(1)) +
           " } },"
           "{ \"group\": 0, \"station\": 2, \"heatmeter\": { \"step\": 1000, \"840hex\": [" +
           hex(record840(123456)) + ", " + hex(record840(123556)) +
           "] } },"
           "{ \"group\": 0, \"station\": 3, \"heatmeter\": { \"840hex\": " +
           hex(QByteArray(HeatRecordLength820, '\x01')) +
           " } },"
           "{ \"group\": 0, \"station\": 4, \"heatmeter\": { \"820hex\": " +
           hex(QByteArray(HeatRecordLength840, '\x01')) +
           " } },"
           "{ \"group\": 0, \"station\": 5, \"heatmeter\": { \"820\": \"x\" }, \"silent\": true }"
           "] }";
}

// The record lines end in CRLF and are indented by two. Every field is bound to KivoBus1, and the
// data type defaults to Energy.
QByteArray heatControl(const char *name, int station, const char *meterType,
                       const char *dataType = "Energy")
{
    return QByteArray("  object ") + name +
           ": TPKHeat\r\n"
           "    KivoBus = KivoBus1\r\n"
           "    StationAddress = " +
           QByteArray::number(station) +
           "\r\n"
           "    HeatMeterType = " +
           meterType +
           "\r\n"
           "    HeatDataType = " +
           dataType +
           "\r\n"
           "    SilentColor = clRed\r\n"
           "  end\r\n";
}

// An empty bus record; the fixture's load appends it after the controls.
const QByteArray Bus = "  object KivoBus1: TKivoBus\r\n"
                       "  end\r\n";

class HeatMeterTest : public ::testing::Test
{
protected:
    // m_savedLocale is built before this body runs, so it holds the previous default. The C locale
    // makes the decimal separator a point, as in "1234.56".
    HeatMeterTest() { QLocale::setDefault(QLocale::c()); }
    ~HeatMeterTest() override { QLocale::setDefault(m_savedLocale); }

    void load(const QByteArray &controls)
    {
        // An ASSERT inside a helper returns only from the helper, so the test itself carries on
        // after a failed load.
        ASSERT_TRUE(loadForm(page, controls + Bus)) << page.readErrors.join(u'\n').toStdString();
        page.form<TKIVOForm>()->show();
    }
    TPKHeat &heat(const char *name) { return *page.find<TPKHeat>(name); }

    QLocale m_savedLocale;
    // m_image is declared before page, so the pointer page receives already points at the built
    // image.
    QByteArray m_image = meterImage();
    ScriptedMessages shownMessages;
    ManualClock clock;
    LivePage page{m_image.constData()};
};

} // namespace

TEST_F(HeatMeterTest, TheChosenQuantityOfTheTelegramIsShown)
{
    load(heatControl("Energy820", 1, "hmt820") + heatControl("Energy840", 2, "hmt840") +
         heatControl("Forward840", 2, "hmt840", "Forward_Temp") +
         heatControl("Version820", 1, "hmt820", "Version_Nr"));
    page.cycle(4);
    EXPECT_EQ(heat("Energy820").Text(), QStringLiteral("1234.56 kWh"));
    EXPECT_EQ(heat("Energy840").Text(), QStringLiteral("1234.56 kWh"));
    EXPECT_EQ(heat("Forward840").Text(), QStringLiteral(" 70.52 \u00B0C"));
    EXPECT_EQ(heat("Version820").Text(), QStringLiteral(" 1"));
    EXPECT_EQ(heat("Energy820").Color(), heat("Energy820").NormalColor());
}

TEST_F(HeatMeterTest, TheSimulatedMeterGivesItsTelegramsInTurn)
{
    load(heatControl("Energy840", 2, "hmt840"));
    // After the first telegram, each advance of 1000 plus two cycles shows the next one. 123556 is
    // shown as 1235.56, and the list of two then wraps back to 123456.
    page.cycle(3);
    EXPECT_EQ(heat("Energy840").Text(), QStringLiteral("1234.56 kWh"));
    clock.advance(1000);
    page.cycle(2);
    EXPECT_EQ(heat("Energy840").Text(), QStringLiteral("1235.56 kWh"));
    clock.advance(1000);
    page.cycle(2);
    EXPECT_EQ(heat("Energy840").Text(), QStringLiteral("1234.56 kWh"));
}

TEST_F(HeatMeterTest, ARecordOfTheOtherLengthShowsSilent)
{
    load(heatControl("Short840", 3, "hmt840") + heatControl("Long820", 4, "hmt820"));
    page.cycle(4);
    // A record of the wrong length shows the text Silent. The text error stays 0 and the colour
    // stays normal, unlike a meter that does not answer at all.
    EXPECT_EQ(heat("Short840").Text(), QStringLiteral("Silent"));
    EXPECT_EQ(heat("Long820").Text(), QStringLiteral("Silent"));
    EXPECT_EQ(heat("Short840").source().TextError(), 0);
    EXPECT_EQ(heat("Short840").Color(), heat("Short840").NormalColor());
}

TEST_F(HeatMeterTest, AMeterThatDoesNotAnswerTurnsTheFieldToTheSilentColour)
{
    load(heatControl("Silent", 5, "hmt820") + heatControl("Wrong", 1, "hmt840"));
    page.cycle(4);
    EXPECT_EQ(heat("Silent").Color(), clRed);
    EXPECT_EQ(heat("Wrong").Color(), clRed) << "an 820 meter leaves the 840 request unanswered";
    EXPECT_EQ(heat("Silent").source().DisplayText(), QStringLiteral("Silent"));
}

TEST_F(HeatMeterTest, TheMeterTypeIsDetectedFromTheFirstTelegramOfTheRightLength)
{
    load(heatControl("Found820", 1, "hmtQ41") + heatControl("Found840", 2, "hmtQ41") +
         heatControl("Unknown", 5, "hmtQ41"));
    // A single cycle is enough to replace hmtQ41 with the detected type. Station 5 never answers,
    // so Unknown keeps hmtQ41.
    page.cycle();
    EXPECT_EQ(heat("Found820").HeatMeterType(), hmt820);
    EXPECT_EQ(heat("Found840").HeatMeterType(), hmt840);
    EXPECT_EQ(heat("Unknown").HeatMeterType(), hmtQ41);
    EXPECT_TRUE(heat("Found820").Text().isEmpty()) << "nothing is shown while detecting";

    page.cycle(4);
    EXPECT_EQ(heat("Found820").Text(), QStringLiteral("1234.56 kWh"));
    EXPECT_EQ(heat("Found840").Text(), QStringLiteral("1234.56 kWh"));
}

TEST_F(HeatMeterTest, EnterAndDoubleClickFetchTheTelegramAgain)
{
    load(heatControl("Energy840", 2, "hmt840"));
    // One cycle leaves the text empty, so any text that appears later comes from the key press
    // alone.
    page.cycle();
    TPKHeat &field = heat("Energy840");
    ASSERT_TRUE(field.Text().isEmpty());
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.Text(), QStringLiteral("1234.56 kWh")) << "without a poll cycle";

    // The clock moves on to the second telegram, so the double click must fetch a new one for the
    // text to change.
    clock.advance(1000);
    QTest::mouseDClick(&field, Qt::LeftButton);
    EXPECT_EQ(field.Text(), QStringLiteral("1235.56 kWh"));

    QTest::keyClicks(&field, "typed");
    EXPECT_EQ(field.Text(), QStringLiteral("1235.56 kWh")) << "read-only";
}

TEST(SimulatedHeatMeter, TelegramListsNeedAtLeastOneTelegram)
{
    QString error;
    // An empty telegram list is rejected, with an error that names the key. A step of 0 is
    // rejected as well.
    EXPECT_FALSE(
        BusImage::fromJson(QJsonDocument::fromJson(R"({ "modules": [ { "group": 0, "station": 1,
            "heatmeter": { "820": [] } } ] })")
                               .object(),
                           &error));
    EXPECT_TRUE(error.contains(QLatin1String("heatmeter.820"))) << error.toStdString();
    EXPECT_FALSE(
        BusImage::fromJson(QJsonDocument::fromJson(R"({ "modules": [ { "group": 0, "station": 1,
            "heatmeter": { "820": "x", "step": 0 } } ] })")
                               .object(),
                           &error));
}

TEST(HeatControlProperties, DefaultsOfTheConstructor)
{
    TPKHeat heat;
    EXPECT_EQ(heat.HeatMeterType(), hmt820);
    EXPECT_EQ(heat.HeatDataType(), TKvHeatDataType::Energy);
    EXPECT_EQ(heat.SilentColor(), clRed);
    EXPECT_TRUE(heat.ReadOnly());
}
