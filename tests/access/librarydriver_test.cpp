/*
 * Tests LibraryDriver, which loads a driver shared library and forwards each bus call to it. The
 * library is first driven directly, then under TKivoSystemType. A missing library and one lacking
 * a required call are each reported once, and every later call fails with a negative handle, zero
 * values or nonzero error codes. The last test checks that createBusDriver returns a loaded
 * LibraryDriver while KIVO_DRIVER names a library, and a SimulatedBus once it is unset.
 */
#include "access/driverfactory.h"
#include "access/kivosystem.h"
#include "access/librarydriver.h"
#include "access/simulatedbus.h"
#include "support/testseams.h"

#include <gtest/gtest.h>

namespace {

// Both paths come from build macros; the incomplete library lacks at least DriverRamRead, as the
// refusal test below expects.
const QString TestDriver = QStringLiteral(KIVO_TEST_DRIVER);
const QString IncompleteDriver = QStringLiteral(KIVO_INCOMPLETE_DRIVER);

TEST(LibraryDriver, CallsTheLibraryByName)
{
    // ScriptedMessages collects messages instead of showing them, so an empty list proves a good
    // load reports nothing.
    ScriptedMessages messages;
    LibraryDriver driver(TestDriver);
    ASSERT_TRUE(driver.isLoaded()) << driver.errorString().toStdString();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(driver.version(), 3000);

    const qint32 h = driver.openPort("COM4", 4800);
    EXPECT_EQ(h, 44);
    // Opening the same port twice gives -8 and an unknown port name gives -7, the codes this test
    // library returns.
    EXPECT_EQ(driver.openPort("COM4", 4800), -8);
    EXPECT_EQ(driver.openPort("XYZ", 4800), -7);
    EXPECT_EQ(driver.showOpenError(-7, 0), -7);
    driver.setTimeOut(h, 321);
    EXPECT_EQ(driver.getTimeOut(h), 321);

    quint16 value = 0;
    quint16 error = 9;
    // The error is preset to 9 so that reading 0 afterwards proves the call wrote it.
    driver.ramRead(h, 0, 1, 10, value, error);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(error, 0);
    driver.ramWrite(h, 0, 1, 10, 5, error);
    driver.ramRead(h, 0, 1, 10, value, error);
    EXPECT_EQ(value, 5);
    // A memoryWrite to address 3 is read back by eepromRead at the same address, giving 66.
    driver.memoryWrite(h, 0, 1, 3, 66, error);
    driver.eepromRead(h, 0, 1, 3, value, error);
    EXPECT_EQ(value, 66);
    // Group 1, station 2 is not served by the test library, so the error comes back as 1.
    driver.eepromRead(h, 1, 2, 3, value, error);
    EXPECT_EQ(error, 1);

    QByteArray text1;
    QByteArray text2;
    driver.memTextExchange(h, 0, 1, 12, text1, text2, error);
    EXPECT_EQ(text1, "first 12");
    EXPECT_EQ(text2, "second 12");

    QByteArray answer;
    driver.enquiry(h, 0, 1, answer, error);
    // The library fills the answer without a terminating NUL, so the driver keeps only 255 bytes.
    EXPECT_EQ(answer, QByteArray(255, 'M')) << "an answer without its NUL is cut";

    QByteArray received;
    quint16 status2 = 0;
    // The sent text holds a NUL, so its length travels with it: "ECHO:" plus the 3 bytes gives 8.
    driver.textExchange(h, 0, 1, QByteArray("\x01\0x", 3), received, true, error, status2);
    EXPECT_EQ(received, QByteArray("ECHO:\x01\0x", 8));
    EXPECT_EQ(status2, 1);

    driver.sendString(h, "AT");
    driver.sendChar(h, '\r');
    // "AT" plus '\r' leaves 3 characters waiting.
    EXPECT_EQ(driver.charReceived(h), 3);
    qint32 status = 9;
    EXPECT_EQ(driver.getChar(h, status), 'A') << "the low byte only";
    EXPECT_EQ(status, 0);
    // These reads take 'T' and '\r', then read from an empty queue, which sets a nonzero status.
    driver.getChar(h, status);
    driver.getChar(h, status);
    driver.getChar(h, status);
    EXPECT_NE(status, 0);
    driver.closePort(h);
}

TEST(LibraryDriver, WorksUnderTheBusSystem)
{
    LibraryDriver driver(TestDriver);
    TKivoSystemType system(driver);
    // The system opens the port through the driver; 45 is the handle the test library gives COM5.
    const qint32 h = system.InitKivoBusList(QStringLiteral("COM5"), 9600, {}, 0, 0);
    ASSERT_EQ(h, 45);
    quint16 value = 0;
    quint16 error = 0;
    system.KivoEEPromReadExList(h, 0, 1, 20, value, error);
    // The value is checked only after a second read with two Handle steps between, which give the
    // polling its turn.
    system.Handle();
    system.Handle();
    system.KivoEEPromReadExList(h, 0, 1, 20, value, error);
    EXPECT_EQ(value, 27);
    EXPECT_EQ(error, 0);
    system.ExitKivoBusList(h);
    // If ExitKivoBusList had left the port open, this second open would fail as the repeated open
    // did above.
    EXPECT_EQ(system.InitKivoBusList(QStringLiteral("COM5"), 9600, {}, 0, 0), 45)
        << "the port was closed in the library";
}

TEST(LibraryDriver, MissingLibraryIsReportedAndOpensNothing)
{
    ScriptedMessages messages;
    // A path that cannot exist; the one error message must name it.
    const QString path = QStringLiteral("/nonexistent/libkivo-none.so");
    LibraryDriver driver(path);
    EXPECT_FALSE(driver.isLoaded());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    EXPECT_TRUE(messages.shown[0].text.contains(path));

    // Every call on the unloaded driver fails: a negative handle, version 0, a cleared value with
    // an error set, and a nonzero getChar status.
    EXPECT_LT(driver.openPort("COM1", 4800), 0);
    EXPECT_EQ(driver.version(), 0) << "the start-up check then asks whether to go on";
    quint16 value = 9;
    quint16 error = 0;
    driver.ramRead(0, 0, 1, 1, value, error);
    EXPECT_EQ(value, 0);
    EXPECT_NE(error, 0);
    qint32 status = 0;
    driver.getChar(0, status);
    EXPECT_NE(status, 0);
}

TEST(LibraryDriver, LibraryWithoutEveryCallIsRefused)
{
    ScriptedMessages messages;
    LibraryDriver driver(IncompleteDriver);
    EXPECT_FALSE(driver.isLoaded());
    ASSERT_EQ(messages.shown.size(), 1);
    // The message names the missing DriverRamRead but not DriverVersion.
    EXPECT_TRUE(messages.shown[0].text.contains(QLatin1String("DriverRamRead")));
    EXPECT_FALSE(messages.shown[0].text.contains(QLatin1String("DriverVersion")));
    EXPECT_LT(driver.openPort("COM1", 4800), 0);
}

TEST(BusDriverFactory, ChoosesTheLibraryWhenKivoDriverIsSet)
{
    // The old value is saved so it can be put back once both drivers are made.
    const QByteArray old = qgetenv("KIVO_DRIVER");
    qputenv("KIVO_DRIVER", TestDriver.toLocal8Bit());
    const std::unique_ptr<BusDriver> library = createBusDriver();
    // With the variable unset the factory falls back to the simulated bus.
    qunsetenv("KIVO_DRIVER");
    const std::unique_ptr<BusDriver> simulated = createBusDriver();
    if (!old.isEmpty())
        qputenv("KIVO_DRIVER", old);

    auto *loaded = dynamic_cast<LibraryDriver *>(library.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isLoaded());
    EXPECT_NE(dynamic_cast<SimulatedBus *>(simulated.get()), nullptr);
}

} // namespace
