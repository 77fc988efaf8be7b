/*
 * Tests for the module status shapes TPKSilentModule and TPKVersion on three simulated modules, of
 * which 0.3 never answers. The fixture reads StatusPage and looks up both shapes. The tests follow
 * the fill colour and text through poll cycles, through a module going silent and coming back, and
 * through a change of the bus's main address. They also check the hint that shows the address, the
 * immediate enquiry on a double click and the painted pixels. Plain tests then cover the
 * text-centring helper, the constructor defaults and which properties are written out.
 */
#include "bus/kivobus.h"
#include "controlpage.h"
#include "controls/modulecontrols.h"
#include "page/textform.h"
#include "page/writer.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Module 0.1 and 0.2 answer with their identification; 0.3 is silent.
const char *const Modules = R"({ "modules": [
    { "group": 0, "station": 1, "enquiry": "ABC controller 2.4 build 17" },
    { "group": 0, "station": 2, "enquiry": "XYZ expander" },
    { "group": 0, "station": 3, "enquiry": "never heard", "silent": true } ] })";

// Neither shape sets an address; the hint test shows that they address module 0.1.
const QByteArray StatusPage = "  object Presence: TPKSilentModule\r\n"
                              "    Left = 8\r\n"
                              "    Top = 8\r\n"
                              "    KivoBus = KivoBus1\r\n"
                              "  end\r\n"
                              "  object Version: TPKVersion\r\n"
                              "    Left = 8\r\n"
                              "    Top = 48\r\n"
                              "    KivoBus = KivoBus1\r\n"
                              "    Hint = 'Boiler controller'\r\n"
                              "    SilentString = 'Module is Silent'\r\n"
                              "  end\r\n"
                              "  object KivoBus1: TKivoBus\r\n"
                              "  end\r\n";

class ModuleStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failing ASSERT in SetUp ends the test before its body runs.
        ASSERT_TRUE(loadForm(page, StatusPage)) << page.readErrors.join(u'\n').toStdString();
        presence = page.find<TPKSilentModule>("Presence");
        version = page.find<TPKVersion>("Version");
        ASSERT_TRUE(presence && version);
    }

    ScriptedMessages shownMessages;
    ManualClock clock;
    LivePage page{Modules};
    TPKSilentModule *presence = nullptr;
    TPKVersion *version = nullptr;
};

} // namespace

TEST_F(ModuleStatusTest, SilentUntilTheFirstAnswerAndSilentAgainWhenPresenceAndEnquiryFail)
{
    // Before any cycle the shape is filled with the silent colour.
    EXPECT_EQ(presence->fillColor(), clRed);
    page.cycle();
    EXPECT_EQ(presence->fillColor(), clRed) << "the first enquiry only queues its request";
    EXPECT_EQ(version->shapeText(), QStringLiteral("Module is Silent"));

    page.cycle(3);
    EXPECT_EQ(presence->fillColor(), clGreen);
    // Both texts are cut from the enquiry answer "ABC controller 2.4 build 17", each in its own
    // way.
    EXPECT_EQ(presence->shapeText(), QStringLiteral("ABC"));
    EXPECT_EQ(version->shapeText(), QStringLiteral("ABC controller 2"));

    // Answering: the presence read of parameter 0 keeps it green.
    page.cycle(6);
    EXPECT_EQ(presence->fillColor(), clGreen);
    // A non-empty RamList shows that a read is registered on the bus's port.
    ASSERT_FALSE(page.system.findPort(page.bus().PortHandle())->RamList.empty());

    // Once module 0.1 stops answering, four cycles turn the presence shape red and empty its text,
    // and the version shape shows its SilentString.
    page.driver.setSilent(0, 1, true);
    page.cycle(4);
    EXPECT_EQ(presence->fillColor(), clRed);
    EXPECT_TRUE(presence->shapeText().isEmpty());
    EXPECT_EQ(version->shapeText(), QStringLiteral("Module is Silent"));

    page.driver.setSilent(0, 1, false);
    page.cycle(4);
    EXPECT_EQ(presence->fillColor(), clGreen);
}

TEST_F(ModuleStatusTest, MainAddressChangeMakesTheDisplaysSilentUntilTheNewModuleAnswers)
{
    // Here the displays follow the bus's main address, so changing the main station moves both
    // shapes to the new module.
    page.bus().SetMainAddress(true);
    page.cycle(4);
    ASSERT_EQ(presence->fillColor(), clGreen);
    ASSERT_EQ(presence->shapeText(), QStringLiteral("ABC"));

    page.bus().SetMainStationAddress(2);
    page.cycle();
    EXPECT_EQ(presence->fillColor(), clRed) << "module 0.2 has not answered yet";
    EXPECT_EQ(version->shapeText(), QStringLiteral("Module is Silent"));
    page.cycle(4);
    EXPECT_EQ(presence->fillColor(), clGreen);
    EXPECT_EQ(version->shapeText(), QStringLiteral("XYZ expander"));

    page.bus().SetMainStationAddress(3);
    page.cycle(6);
    EXPECT_EQ(presence->fillColor(), clRed) << "module 0.3 never answers";
}

TEST_F(ModuleStatusTest, AnEmptyHintShowsTheModuleAddressAndFollowsIt)
{
    page.cycle();
    // The address is shown in decimal and then in hex after "$".
    EXPECT_EQ(presence->Hint(), QStringLiteral("Address: 0.1 ($ 0.1)"));
    EXPECT_EQ(version->Hint(), QStringLiteral("Boiler controller"));

    presence->SetGroupAddress(33);
    presence->SetStationAddress(12);
    page.cycle();
    // 33 is 0x21 and 12 is 0xC, hence "21.C". No module answers at 33.12, so the shape is red.
    EXPECT_EQ(presence->Hint(), QStringLiteral("Address: 33.12 ($ 21.C)"));
    EXPECT_EQ(presence->fillColor(), clRed);
}

TEST_F(ModuleStatusTest, DoubleClickAsksTheModuleAtOnce)
{
    page.form<TKIVOForm>()->show();
    page.cycle();
    ASSERT_TRUE(presence->source().EnquiryText().isEmpty());
    // transferCount counts the driver's transfers. A double click adds exactly one, and the answer
    // arrives without a poll cycle.
    const int before = page.driver.transferCount();
    QTest::mouseDClick(presence, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(page.driver.transferCount(), before + 1);
    EXPECT_EQ(presence->source().EnquiryText(), QStringLiteral("ABC controller 2.4 build 17"));
}

TEST_F(ModuleStatusTest, TheShapeIsFilledWithTheStateColourAndCarriesTheText)
{
    page.form<TKIVOForm>()->show();
    const auto pixel = [&](TPKModuleShape *shape, QPoint at) {
        return shape->grab().toImage().pixelColor(at);
    };
    EXPECT_EQ(pixel(presence, QPoint(3, 14)), QColor(Qt::red));
    page.cycle(4);
    // The green fill reads as RGB 0, 128, 0.
    EXPECT_EQ(pixel(presence, QPoint(3, 14)), QColor(0, 128, 0));

    // The text is drawn in SilentColor on the green.
    const QImage image = presence->grab().toImage();
    // The scan skips 8 pixels on each side and looks for any reddish pixel, so anti-aliased text
    // edges still count.
    bool redText = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 8; x < image.width() - 8; ++x) {
            const QColor c = image.pixelColor(x, y);
            redText = redText || (c.red() > 160 && c.green() < 100);
        }
    }
    EXPECT_TRUE(redText);
}

TEST(ModuleShapeGeometry, TextIsCentredWithHalvesRoundedDown)
{
    // Each coordinate is half the control size minus half the text size, each half rounded down.
    // For example, 37/2 − 21/2 = 18 − 10 = 8 and 29/2 − 14/2 = 14 − 7 = 7. For 180 and 200 the
    // result is 90 − 100 = −10.
    const struct
    {
        QSize control;
        QSize text;
        QPoint origin;
    } cases[] = {
        {{36, 28}, {20, 13}, {8, 8}},
        {{37, 29}, {21, 14}, {8, 7}},
        {{180, 28}, {200, 13}, {-10, 8}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(centredTextOrigin(c.control, c.text), c.origin);
}

TEST(ModuleShapeProperties, DefaultsOfThePageAndOfTheConstructor)
{
    TPKVersion version;
    EXPECT_EQ(version.Width(), 180);
    EXPECT_EQ(version.Height(), 28);
    EXPECT_EQ(version.Shape(), stRoundRect);
    EXPECT_EQ(version.SilentColor(), clRed);
    EXPECT_EQ(version.NotSilentColor(), clGreen);
    EXPECT_EQ(version.SilentString(), QStringLiteral("Module is Silent"));
    EXPECT_EQ(version.source().ErrorFlag(), 1);
    TPKSilentModule presence;
    EXPECT_EQ(presence.Width(), 36);

    // Black is the declared default of NotSilentColor: it is not stored, and a page read back
    // has the constructor's green.
    version.SetName(QStringLiteral("Version1"));
    version.SetNotSilentColor(clBlack);
    // Writing the component to its text form shows which properties get stored.
    const QByteArray text = TextForm::toText(PageWriter::writeRoot(version));
    EXPECT_FALSE(text.contains("NotSilentColor")) << text.constData();
    EXPECT_TRUE(text.contains("SilentString")) << "no declared default: always stored";
}
