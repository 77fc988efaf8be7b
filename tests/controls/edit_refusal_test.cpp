#include "controlpage.h"
#include "controls/pkedit.h"
#include "controls/pkedit32.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// An entry the numeric edits refuse: the message says which side of the field's range it
// missed, the module keeps its word and the edit shows the module's value again.
struct Refusal
{
    const char *className;
    // The edit's parameter at 0.1 (a 32-bit edit also uses the next one).
    int param;
    // The module's word before the entry.
    quint32 word;
    const char *properties;
    // What the operator types before Enter; nullptr presses the Down key instead.
    const char *entry;
    const char *message;
    // The text the edit shows afterwards.
    const char *shownAfter;
};

const Refusal refusals[] = {
    // A value below zero does not fit an unsigned field.
    {"TPKEdit", 13, 15, "    Offset = 100\n", "50", "Value below min value", "115"},
    {"TPKEdit", 13, 0, "", nullptr, "Value below min value", "0"},
    {"TPKEdit", 13, 0, "    NumericType = ntDecimal\n", nullptr, "Value below min value", "0"},
    // A field narrower than the word takes neither a negative value nor one above its range.
    {"TPKEdit", 10, 0x1234, "    ParamMaskStr = '00F0'\n    NumericType = ntSigned\n", "-1",
     "Value below min value", "3"},
    {"TPKEdit", 10, 0x1234, "    ParamMaskStr = '00F0'\n", "16", "Value above max value", "3"},
    {"TPKEdit32", 20, 100, "    NumericType = ntUnsigned\n", "-5", "Value below min value", "100"},
    {"TPKEdit32", 20, 100, "    NumericType = ntDecimal\n    Decimals = 1\n", "-0.5",
     "Value below min value", "100.0"},
    {"TPKEdit32", 20, 0x1234, "    ParamMaskStr = '0000FF00'\n", "-1", "Value below min value",
     "18"},
    {"TPKEdit32", 20, 0x1234, "    ParamMaskStr = '0000FF00'\n", "256", "Value above max value",
     "18"},
};

quint32 moduleWord(LivePage &page, const Refusal &c)
{
    if (QByteArray(c.className) == "TPKEdit32")
        return quint32(page.driver.ramValue(0, 1, c.param)) << 16 |
               page.driver.ramValue(0, 1, c.param + 1);
    return page.driver.ramValue(0, 1, c.param);
}

} // namespace

TEST(NumericEntryRefusal, AnEntryOutsideTheFieldIsRefusedWithItsMessageAndNothingIsWritten)
{
    for (const Refusal &c : refusals) {
        SCOPED_TRACE(std::string(c.className) + " " + c.properties + (c.entry ? c.entry : "Down"));
        ScriptedMessages shown;
        LivePage page{EditTestImage};
        if (QByteArray(c.className) == "TPKEdit32") {
            page.driver.setRamValue(0, 1, c.param, quint16(c.word >> 16));
            page.driver.setRamValue(0, 1, c.param + 1, quint16(c.word));
        } else {
            page.driver.setRamValue(0, 1, c.param, quint16(c.word));
        }
        ASSERT_TRUE(loadFormWithBus(page, QByteArray("  object Edit1: ") + c.className +
                                              "\n"
                                              "    KivoBus = KivoBus1\n"
                                              "    ParameterNr = " +
                                              QByteArray::number(c.param) + "\n" + c.properties +
                                              "  end\n"))
            << page.readErrors.join(u'\n').toStdString();
        page.settle();
        auto &edit = *page.find<TPKNumericEdit>("Edit1");

        if (c.entry) {
            edit.selectAll();
            QTest::keyClicks(&edit, QLatin1String(c.entry));
            QTest::keyClick(&edit, Qt::Key_Return);
        } else {
            QTest::keyClick(&edit, Qt::Key_Down);
        }
        EXPECT_EQ(shown.texts(), QStringList{QLatin1String(c.message)});
        EXPECT_EQ(shown.shown.value(0).kind, MsgKind::Error);
        EXPECT_EQ(moduleWord(page, c), c.word);
        EXPECT_EQ(edit.text(), QLatin1String(c.shownAfter));
    }
}
