/*
 * Tests TOvcController on a page form. Loading a controller record must restore its epoch, insert
 * mode and entry command table list, and writing the page back must reproduce the stored lines. An
 * event property that names a method the form does not publish must come out as a reader error.
 */
#include "controlpage.h"
#include "controls/ovccontroller.h"
#include "page/textform.h"
#include "page/writer.h"

#include <gtest/gtest.h>

namespace {
// Three named command tables, each with an active flag and an empty command list, plus scalar
// properties and a position.
const QByteArray controller = "  object OvcController1: TOvcController\n"
                              "    EntryCommands.TableList = (\n"
                              "      'Default'\n"
                              "      True\n"
                              "      ()\n"
                              "      'WordStar'\n"
                              "      False\n"
                              "      ()\n"
                              "      'Grid'\n"
                              "      False\n"
                              "      ())\n"
                              "    Epoch = 1950\n"
                              "    InsertMode = False\n"
                              "    Left = 8\n"
                              "    Top = 200\n"
                              "  end\n";
} // namespace

TEST(OvcController, APageWithTheEntryFieldControllerReadsAndWritesItBack)
{
    ScriptedMessages shown;
    LivePage page{EditTestImage};
    ASSERT_TRUE(loadFormWithBus(page, controller)) << page.readErrors.join(u'\n').toStdString();
    auto &ovc = *page.find<TOvcController>("OvcController1");
    EXPECT_EQ(ovc.Epoch(), 1950);
    EXPECT_FALSE(ovc.InsertMode());
    ASSERT_TRUE(ovc.EntryCommands()->hasTableList());

    // The page is written back to text with CRLF turned into LF, and the record from EntryCommands
    // to its end must appear in it unchanged.
    const QByteArray text =
        TextForm::toText(PageWriter::writeRoot(*page.form<TKIVOForm>())).replace("\r\n", "\n");
    EXPECT_TRUE(text.contains(controller.mid(controller.indexOf("    EntryCommands"))))
        << text.toStdString();
}

TEST(OvcController, ControllerEventsNameMethodsOfTheForm)
{
    ScriptedMessages shown;
    LivePage page{EditTestImage};
    EXPECT_FALSE(loadFormWithBus(page, "  object OvcController1: TOvcController\n"
                                       "    OnError = OvcController1Error\n"
                                       "  end\n"));
    // The method name cannot be resolved, so loading fails with one error that names OnError.
    ASSERT_EQ(page.readErrors.size(), 1) << "the page form publishes no such method";
    EXPECT_TRUE(page.readErrors[0].contains(QLatin1String("OnError")));
}
