/*
 * Drives the alarm window against an AlarmPage. The fixture points the form's store at the page
 * directory, answers its dialogs with TestDialogs, writes a code file with two acknowledgement
 * codes and makes the page directory current for the test's lifetime. Most tests raise two
 * A-alarms first. They then act on the form's lists, password box and buttons, and compare the
 * lists with the report files. They also check the monthly log, launched commands, shown messages
 * and recorded dialog calls.
 */
#include "alarmtestenv.h"
#include "supervision/alarmline.h"
#include "supervision/alarmprinting.h"
#include "supervision/checklarmform.h"
#include "supervision/larmbox.h"
#include "supervision/passbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Short Latin-1 literals as QString.
QString F(const char *text)
{
    return QString::fromLatin1(text);
}

// Answers the window's dialogs: prints to a PDF file with the preset font, picks a log file.
class TestDialogs : public AlarmWindowDialogs
{
public:
    // Output always goes to the PDF file so a test can inspect what was printed; confirmPrinter
    // false acts as a cancelled dialog.
    bool choosePrinter(QPrinter &printer, QWidget *) override
    {
        ++printDialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return confirmPrinter;
    }
    // Records the font the form proposes and accepts it unchanged, so tests can check the preset
    // size and family.
    bool chooseFont(QFont &font, QWidget *) override
    {
        presetFont = font;
        return true;
    }
    // Counts the calls and records the proposed start directory; the returned name may be a file
    // that does not exist.
    QString chooseLogFile(QWidget *, const QString &directory) override
    {
        ++fileDialogs;
        startDirectory = directory;
        return logFile;
    }

    // Records each editor request instead of opening an editor.
    void showAlarmPoints(QWidget *, const QString &path, bool readOnly, const QString &caption,
                         const QVariantList &key) override
    {
        editors.append({path, readOnly, caption, key});
    }

    // One entry per showAlarmPoints call, in call order.
    struct EditorCall
    {
        QString path;
        bool readOnly;
        QString caption;
        QVariantList key;
    };
    QList<EditorCall> editors;
    QString pdf;
    bool confirmPrinter = true;
    int printDialogs = 0;
    QFont presetFont;
    QString logFile;
    int fileDialogs = 0;
    QString startDirectory;
};

class AlarmWindowTest : public testing::Test
{
protected:
    // The code file accepts "1234" and "4711" as whole lines. The current directory is saved
    // before it is changed, so the destructor can restore it.
    AlarmWindowTest()
    {
        form.store().setDirectory(page.dir.path());
        form.setDialogs(&dialogs);
        dialogs.pdf = page.path(F("print.pdf"));
        writeFile(F("code.ini"), "1234\r\n4711\r\n");
        previousDir = QDir::currentPath();
        QDir::setCurrent(page.dir.path());
    }
    ~AlarmWindowTest() override { QDir::setCurrent(previousDir); }

    // An ASSERT here only leaves this helper on failure, not the test; an existing file is
    // overwritten.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(page.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Digital A-alarm points on RAM 100 and 101 of module 1.2, raised.
    std::unique_ptr<TKivoLarm> raiseTwo()
    {
        // Both points use mask 0001 on module 1.2. The first settle lets the source see every RAM
        // value at 0. Then 100 and 101 go to 1 one at a time with a settle after each, so 100 is
        // activated before 101. The returned source must be kept alive for the points to go on
        // polling.
        for (int param : {100, 101})
            page.addPoint({{F("GroupAddress"), 1},
                           {F("StationAddress"), 2},
                           {F("ParameterNumber"), param},
                           {F("ParameterMask"), F("0001")},
                           {F("AlarmType"), F("A-Alarm")},
                           {F("AlarmText"), F("Pump %1").arg(param)},
                           {F("ActionCommand"), F("ack-tool --point %1").arg(param)}});
        auto larm = page.source();
        page.settle();
        page.driver.setRamValue(1, 2, 100, 1);
        page.settle();
        page.driver.setRamValue(1, 2, 101, 1);
        page.settle();
        return larm;
    }

    // Expects the password box to be open, types the code and clicks OK.
    void typeCode(const QString &code)
    {
        TPassBox &box = *form.PassBox();
        EXPECT_TRUE(box.isVisible());
        QTest::keyClicks(box.Edit1, code);
        QTest::mouseClick(box.OKBtn, Qt::LeftButton);
    }

    // Item texts in row order, comparable with the report files.
    QStringList listed(QListWidget *list) const
    {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->item(i)->text());
        return lines;
    }

    // Members are built in declaration order, so the form comes after the page's seams are
    // installed and is destroyed before the page.
    AlarmPage page;
    TCheckLarmForm form;
    TestDialogs dialogs;
    QString previousDir;
};

} // namespace

TEST_F(AlarmWindowTest, WindowsTabsAndHeadings)
{
    EXPECT_EQ(form.windowTitle(), F("Alarm/Log"));
    ASSERT_EQ(form.PageControl1->count(), 3);
    EXPECT_EQ(form.PageControl1->tabText(0), F("Active Alarm"));
    EXPECT_EQ(form.PageControl1->tabText(1), F("Alarm Status"));
    EXPECT_EQ(form.PageControl1->tabText(2), F("Log"));
    EXPECT_EQ(form.ActiveHeading->text(),
              F("Time ; TableName ; Type ; GrpAddr ; StAddr ; Para Numb "
                "; Para Mask ; Value ; Text ; Status "));
    EXPECT_EQ(form.StatusHeading->text(), F("Time ; TableName  ; Type ; GrpAddr ; StAddr ; Para "
                                            "Numb ; Para Mask ; Value ; Text ; Status "));
    // The log viewer stays hidden until a log file is opened with a valid code.
    EXPECT_FALSE(form.LogViewer->isVisibleTo(&form));
    EXPECT_EQ(form.LogViewer->font().family(), F("Courier New"));
    EXPECT_EQ(form.LogViewer->font().pointSize(), 8);
    EXPECT_TRUE(form.LogViewer->font().bold());
    EXPECT_TRUE(form.LogViewer->isReadOnly());

    EXPECT_EQ(form.LarmBox()->windowTitle(), F("Alarm"));
    EXPECT_EQ(form.LarmBox()->TypeLabel->text(), F("Check Alarm"));
    EXPECT_TRUE(form.LarmBox()->isWindow());
    EXPECT_EQ(form.PassBox()->windowTitle(), F("Password"));
    EXPECT_EQ(form.PassBox()->OKBtn->text(), F("&OK"));
    EXPECT_EQ(form.PassBox()->CancelBtn->text(), F("&Cancel"));
    EXPECT_EQ(form.PassBox()->Edit1->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form.PassBox()->isModal());

    // The window stands for the alarm evaluation while it lives.
    EXPECT_EQ(alarmStore(), &form.store());
    EXPECT_EQ(alarmBox(), form.LarmBox());
    EXPECT_EQ(CheckLarmForm(), &form);
}

TEST_F(AlarmWindowTest, ARaisedAlarmShowsTheAlarmBoxAndReachesBothLists)
{
    // The alarm box's output for a raised A-alarm is expected on stderr, so stderr is captured
    // around raising.
    testing::internal::CaptureStderr();
    const auto larm = raiseTwo();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Alarm: A-Alarm\n"), std::string::npos) << printed;

    TLarmBox &box = *form.LarmBox();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.TypeLabel->text(), F("A-Alarm"));
    // The active list mirrors aktiv.rpt and the status list mirrors passiv.rpt, line for line.
    EXPECT_EQ(listed(form.ActiveList), page.active());
    EXPECT_EQ(listed(form.StatusList), page.passive());
    EXPECT_EQ(form.ActiveList->count(), 2);

    // OK hides the box and clears its type label.
    QTest::mouseClick(box.OKButton, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(box.TypeLabel->text().isEmpty());
}

TEST_F(AlarmWindowTest, AReceiptWithACodeRemovesExactlyTheSelectedRow)
{
    const auto larm = raiseTwo();
    // The same line twice: the second copy is acknowledged.
    const QString doubled = page.active()[0];
    // Row 0 and row 2 hold the same line. Selecting row 2 lets the test tell removal by row apart
    // from removal of the first match.
    writeFile(
        F("aktiv.rpt"),
        (doubled + F("\r\n") + page.active()[1] + F("\r\n") + doubled + F("\r\n")).toLatin1());
    form.OpenFromComponent(F("LARM.DB"), true);
    ASSERT_EQ(form.ActiveList->count(), 3);
    form.ActiveList->setCurrentRow(2);
    // The clock moves 30 s so the receipt line carries a later time than the activation.
    page.clock.advance(30000);

    QTest::mouseClick(form.ReceiptBtn, Qt::LeftButton);
    typeCode(F("4711"));
    EXPECT_FALSE(form.PassBox()->isVisible());
    // The first copy and the second point's line remain, in that order.
    EXPECT_EQ(page.active(), (QStringList{doubled, listed(form.ActiveList)[1]}));
    EXPECT_EQ(listed(form.ActiveList), page.active());
    const QString receipt = page.monthlyLog().constLast();
    // The receipt log line repeats the key fields, leaves the value empty, keeps the text, and
    // ends with "Receipt" and the code used.
    EXPECT_EQ(receipt,
              F("2026-01-05 08:00:30;LARM.DB;A-Alarm;1;2;100;0001;;Pump 100;Receipt;4711"));
    EXPECT_TRUE(page.messages.shown.isEmpty());
}

TEST_F(AlarmWindowTest, ReturnInThePasswordBoxIsItsOK)
{
    const auto larm = raiseTwo();
    form.OpenFromComponent(F("LARM.DB"), true);
    // Each Return acknowledges row 0, so the active report goes from two lines to one, then none.
    for (int i = 0; i < 2; ++i) {
        form.ActiveList->setCurrentRow(0);
        form.ReceiptBtnClick();
        QTest::keyClicks(form.PassBox()->Edit1, F("1234"));
        QTest::keyClick(form.PassBox()->Edit1, Qt::Key_Return);
        EXPECT_FALSE(form.PassBox()->isVisible());
        EXPECT_EQ(page.active().size(), 1 - i);
    }
}

TEST_F(AlarmWindowTest, AWrongCodeOrNoSelectedAlarmAcknowledgesNothing)
{
    const auto larm = raiseTwo();
    form.OpenFromComponent(F("LARM.DB"), true);
    const QStringList before = page.active();
    const int logLines = int(page.monthlyLog().size());

    form.ActiveList->setCurrentRow(0);
    QTest::mouseClick(form.ReceiptBtn, Qt::LeftButton);
    // A wrong code shows one message, keeps the box open and clears its edit.
    typeCode(F("0000"));
    EXPECT_EQ(page.messages.texts(), QStringList{F("Wrong password")});
    EXPECT_TRUE(form.PassBox()->isVisible()) << "the operator may try again";
    EXPECT_TRUE(form.PassBox()->Edit1->text().isEmpty());

    // A correct code with nothing selected on the active list asks for a selection and closes the
    // box.
    form.ActiveList->clearSelection();
    typeCode(F("1234"));
    EXPECT_EQ(page.messages.texts().value(1), F("Mark the alarm you want to receipt!"));
    EXPECT_FALSE(form.PassBox()->isVisible());

    // On the Alarm Status tab the same message, whatever is selected there.
    form.PageControl1->setCurrentIndex(TCheckLarmForm::StatusTab);
    form.ActiveList->setCurrentRow(0);
    form.StatusList->setCurrentRow(0);
    form.ReceiptBtnClick();
    typeCode(F("1234"));
    EXPECT_EQ(page.messages.texts().value(2), F("Mark the alarm you want to receipt!"));

    // None of these attempts changed the report or the log.
    EXPECT_EQ(page.active(), before);
    EXPECT_EQ(page.monthlyLog().size(), logLines);
}

TEST_F(AlarmWindowTest, TheReceiptOfTheLastAAlarmLineSwitchesTheOutputOff)
{
    const auto larm = raiseTwo();
    // Point 103 of module 1.2 is the output. While A-alarms are active, settling sets it to 1.
    larm->SetOutput(AlarmOutput::parse(F("1.2.103.0001")));
    page.settle();
    EXPECT_EQ(page.driver.ramValue(1, 2, 103), 1);

    form.OpenFromComponent(F("LARM.DB"), true);
    for (int i = 0; i < 2; ++i) {
        form.ActiveList->setCurrentRow(0);
        form.ReceiptBtnClick();
        typeCode(F("1234"));
        page.settle();
        // After the first receipt one A-alarm line remains, so the output stays 1; the second
        // receipt clears it to 0.
        EXPECT_EQ(page.driver.ramValue(1, 2, 103), i == 0 ? 1 : 0) << "receipt " << i;
    }
    EXPECT_EQ(form.ActiveList->count(), 0);
    EXPECT_TRUE(form.LarmBox()->isVisible());
}

TEST_F(AlarmWindowTest, TheActionStartsTheCommandOfTheSelectedLinesPoint)
{
    const auto larm = raiseTwo();
    form.OpenFromComponent(F("LARM.DB"), true);
    // With no row selected the action starts nothing.
    QTest::mouseClick(form.ActionActiveBtn, Qt::LeftButton);
    EXPECT_TRUE(page.launcher.started.isEmpty()) << "nothing selected";

    form.ActiveList->setCurrentRow(1);
    QTest::mouseClick(form.ActionActiveBtn, Qt::LeftButton);
    // Row 1 is point 101 because it was raised second.
    EXPECT_EQ(page.launcher.started, QStringList{F("ack-tool --point 101")});

    form.PageControl1->setCurrentIndex(TCheckLarmForm::StatusTab);
    form.StatusList->setCurrentRow(0);
    QTest::mouseClick(form.ActionStatusBtn, Qt::LeftButton);
    // On the status tab the first row is point 100.
    EXPECT_EQ(page.launcher.started.value(1), F("ack-tool --point 100"));
    EXPECT_TRUE(page.messages.shown.isEmpty());
}

TEST_F(AlarmWindowTest, AnActionWithoutItsTableOrItsPointStartsNothing)
{
    const QString time = F("2026-01-05 08:00:00");
    // The three rows name a table that does not exist, a parameter with no point in LARM.DB, and a
    // non-numeric station address.
    writeFile(F("aktiv.rpt"), (time + F(";GONE.DB;A-Alarm;1;2;100;0001;1;x;Activated\r\n") + time +
                               F(";LARM.DB;A-Alarm;1;2;999;0001;1;x;Activated\r\n") + time +
                               F(";LARM.DB;A-Alarm;1;x;100;0001;1;x;Activated\r\n"))
                                  .toLatin1());
    page.addPoint({{F("GroupAddress"), 1},
                   {F("StationAddress"), 2},
                   {F("ParameterNumber"), 100},
                   {F("ParameterMask"), F("0001")},
                   {F("ActionCommand"), F("never")}});
    form.OpenFromComponent(F("LARM.DB"), true);
    for (int row = 0; row < 3; ++row) {
        form.ActiveList->setCurrentRow(row);
        form.ActionClick(form.ActiveList);
    }
    // Only the missing table gives a message; the other two rows start nothing, silently.
    EXPECT_EQ(page.messages.texts(), QStringList{F("Can not find the database!")});
    EXPECT_TRUE(page.launcher.started.isEmpty());
}

TEST_F(AlarmWindowTest, ADoubleClickOpensTheAlarmEditorReadOnlyOnTheLinesPoint)
{
    const auto larm = raiseTwo();
    // The form is opened writable, yet the double click below still asks for a read-only editor.
    form.OpenFromComponent(F("LARM.DB"), false);
    form.ActiveList->setCurrentRow(0);
    form.ListDoubleClick(form.ActiveList);
    EXPECT_TRUE(page.messages.shown.isEmpty());
    ASSERT_EQ(dialogs.editors.size(), 1);
    EXPECT_TRUE(dialogs.editors[0].readOnly) << "a double click always opens it read-only";
    EXPECT_EQ(QFileInfo(dialogs.editors[0].path).fileName(), F("LARM.DB"));
    EXPECT_TRUE(dialogs.editors[0].caption.startsWith(F("REVuzav Alarmpoints...")));
    EXPECT_TRUE(dialogs.editors[0].caption.endsWith(F("LARM.DB")));
    const QStringList line = AlarmLines::split(form.ActiveList->item(0)->text());
    // The editor key is built from the line: group, station and parameter as integers, mask as
    // text.
    EXPECT_EQ(dialogs.editors[0].key, (QVariantList{line[AlarmLines::GroupAddress].toInt(),
                                                    line[AlarmLines::StationAddress].toInt(),
                                                    line[AlarmLines::ParameterNumber].toInt(),
                                                    line[AlarmLines::ParameterMask]}));
    // "Alarm&Points" opens it on the component's table as the component says.
    form.AlarmPointsBtnClick();
    ASSERT_EQ(dialogs.editors.size(), 2);
    EXPECT_FALSE(dialogs.editors[1].readOnly);
    EXPECT_TRUE(dialogs.editors[1].key.isEmpty());
    // The lists are reloaded after the editor.
    form.ActiveList->setCurrentRow(0);
    // A list on a tab not shown does nothing.
    form.StatusList->setCurrentRow(0);
    // With the table gone, the double click on the status list is ignored because its tab is not
    // current.
    QFile::remove(page.path(F("LARM.DB")));
    form.ListDoubleClick(form.StatusList);
    EXPECT_TRUE(page.messages.shown.isEmpty());
    form.ListDoubleClick(form.ActiveList);
    // The active list, on the current tab, reports the missing table.
    EXPECT_EQ(page.messages.texts(), QStringList{F("Can not find the database!")});
    form.AlarmPointsBtnClick();
    // The points button reports the same missing table, giving a second message.
    EXPECT_EQ(page.messages.texts().size(), 2);
    // Without a running page nothing at all.
    runState().pageRunning = false;
    form.ListDoubleClick(form.ActiveList);
    EXPECT_EQ(page.messages.texts().size(), 2);
    EXPECT_EQ(dialogs.editors.size(), 2);
}

TEST_F(AlarmWindowTest, APrintedListGoesToTheChosenPrinterInTheChosenFont)
{
    const auto larm = raiseTwo();
    form.OpenFromComponent(F("LARM.DB"), true);
    QTest::mouseClick(form.PrintActiveBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.printDialogs, 1);
    // The font offered to the font dialog is 10 points in the list's family.
    EXPECT_EQ(dialogs.presetFont.pointSize(), 10);
    EXPECT_EQ(dialogs.presetFont.family(), form.ActiveList->font().family());
    QFile pdf(dialogs.pdf);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Counting "/Type /Page" followed by a line end skips "/Type /Pages", so this counts page
    // objects: two lines fit on one page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);
    pdf.close();

    // A cancelled print dialog prints nothing.
    QFile::remove(dialogs.pdf);
    dialogs.confirmPrinter = false;
    QTest::mouseClick(form.PrintStatusBtn, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(dialogs.pdf));
}

TEST_F(AlarmWindowTest, LinesBeyondAPageGoOnTheNextPage)
{
    QStringList lines;
    // printLines is called directly. Three hundred lines at 10 points must spread over at least
    // four pages.
    for (int i = 0; i < 300; ++i)
        lines.append(F("2026-01-05 08:00:00;LARM.DB;A-Alarm;1;2;%1;0001;1;Pump;Activated").arg(i));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dialogs.pdf);
    QFont font;
    font.setPointSize(10);
    ASSERT_TRUE(printLines(printer, font, lines));
    QFile pdf(dialogs.pdf);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_GE(bytes.count("/Type /Page\n"), 4);
}

TEST_F(AlarmWindowTest, ALogFileOpensOnlyWithAValidCode)
{
    writeFile(F("2601.log"), "first line\r\nsecond line\r\n");
    dialogs.logFile = page.path(F("2601.log"));
    form.OpenFromComponent(F("LARM.DB"), true);
    form.PageControl1->setCurrentIndex(TCheckLarmForm::LogTab);

    // A wrong code never reaches the file dialog.
    QTest::mouseClick(form.OpenBtn, Qt::LeftButton);
    typeCode(F("9999"));
    EXPECT_EQ(dialogs.fileDialogs, 0);
    // The box stays open after a wrong code, so it is hidden by hand before the next try.
    form.PassBox()->hide();

    QTest::mouseClick(form.OpenBtn, Qt::LeftButton);
    typeCode(F("1234"));
    EXPECT_EQ(dialogs.fileDialogs, 1);
    // The file dialog starts in the page directory.
    EXPECT_EQ(dialogs.startDirectory, page.dir.path());
    EXPECT_TRUE(form.LogViewer->isVisibleTo(&form));
    // The viewer shows the CRLF lines with plain line feeds.
    EXPECT_EQ(form.LogViewer->toPlainText(), F("first line\nsecond line\n"));

    QTest::mouseClick(form.PrintLogBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.printDialogs, 1);
    EXPECT_TRUE(QFile::exists(dialogs.pdf));

    // A file that does not exist is not opened; no message.
    dialogs.logFile = page.path(F("2512.log"));
    form.OpenBtnClick();
    typeCode(F("1234"));
    // The earlier log stays open, and the only message is still the one from the wrong code.
    EXPECT_EQ(form.logFile(), page.path(F("2601.log")));
    EXPECT_EQ(page.messages.texts(), QStringList{F("Wrong password")});

    // Opened from an alarm component, the viewer is hidden again.
    form.OpenFromComponent(F("LARM.DB"), false);
    EXPECT_FALSE(form.LogViewer->isVisibleTo(&form));
    EXPECT_FALSE(form.readOnly());
}

TEST_F(AlarmWindowTest, AReportThatCannotBeWrittenIsShownOnce)
{
    // A directory in the place of the status report: appending to it fails.
    ASSERT_TRUE(QDir(page.dir.path()).mkdir(F("passiv.rpt")));
    const auto larm = raiseTwo();
    // Events are processed so the store's problem notice reaches the window's label.
    QApplication::processEvents();
    EXPECT_TRUE(form.ProblemLabel->isVisibleTo(&form));
    EXPECT_TRUE(form.ProblemLabel->text().contains(F("passiv.rpt")));
    ASSERT_EQ(page.messages.shown.size(), 1);
    EXPECT_EQ(page.messages.shown[0].kind, MsgKind::Warning);
    EXPECT_TRUE(page.messages.shown[0].text.contains(F("passiv.rpt")));
    // The alarm itself is in the active report and the log.
    EXPECT_EQ(page.active().size(), 2);
    // Both activations were still logged.
    EXPECT_EQ(page.monthlyLog().size(), 2);

    // Clearing and raising point 100 again makes another failed write to passiv.rpt, which must
    // not warn a second time.
    page.driver.setRamValue(1, 2, 100, 0);
    page.settle();
    page.driver.setRamValue(1, 2, 100, 1);
    page.settle();
    QApplication::processEvents();
    EXPECT_EQ(page.messages.shown.size(), 1) << "shown once";
}
