/*
 * Loads a shared library of bus driver functions and forwards each BusDriver call to the function
 * resolved from it. The constructor resolves every entry point by name into a Calls table. The
 * table is kept only when all of them resolved, so m_calls is either complete or null. Each
 * forwarding method checks m_calls first and, when it is null, returns or leaves fixed values:
 * OpenErrorNoLibrary, ErrorNoLibrary, 0 or -1. Calls that return text get zeroed stack buffers
 * from here, and the result is copied into a QByteArray that never reaches past the buffer.
 */
#include "access/librarydriver.h"

#include "access/kivodriver.h"
#include "core/logging.h"
#include "core/messages.h"

#include <QStringList>
#include <algorithm>
#include <array>

// One pointer per C entry point. Each is typed by decltype of the declaration in kivodriver.h, so
// a signature change there changes the pointer type here.
struct LibraryDriver::Calls
{
    decltype(&DriverOpenPort) openPort = nullptr;
    decltype(&DriverClosePort) closePort = nullptr;
    decltype(&DriverSetTimeOut) setTimeOut = nullptr;
    decltype(&DriverGetTimeOut) getTimeOut = nullptr;
    decltype(&DriverTextExchange) textExchange = nullptr;
    decltype(&DriverRamRead) ramRead = nullptr;
    decltype(&DriverEEPromRead) eepromRead = nullptr;
    decltype(&DriverRamWrite) ramWrite = nullptr;
    decltype(&DriverMemoryWrite) memoryWrite = nullptr;
    decltype(&DriverMemTextExchange) memTextExchange = nullptr;
    decltype(&DriverEnquiry) enquiry = nullptr;
    decltype(&DriverVersion) version = nullptr;
    decltype(&DriverShowOpenError) showOpenError = nullptr;
    decltype(&DriverSetRepeats) setRepeats = nullptr;
    decltype(&DriverSendChar) sendChar = nullptr;
    decltype(&DriverSendString) sendString = nullptr;
    decltype(&DriverCharReceived) charReceived = nullptr;
    decltype(&DriverGetChar) getChar = nullptr;
    decltype(&DriverSetCommFormat) setCommFormat = nullptr;
    decltype(&DriverSetBusCommFormat) setBusCommFormat = nullptr;
};

namespace {

// Leaves call null when the library lacks name and adds the name to missing. The constructor can
// then list every absent function in one message instead of stopping at the first.
template<typename Function>
void resolveCall(QLibrary &library, const char *name, Function &call, QStringList &missing)
{
    call = reinterpret_cast<Function>(library.resolve(name));
    if (!call)
        missing.append(QLatin1String(name));
}

// A C text in a buffer of bufferSize bytes, cut where a driver forgot the terminating NUL.
QByteArray textOf(const char *buffer, qsizetype bufferSize)
{
    // The length search stops at bufferSize - 1, so the text is at most one byte shorter than the
    // buffer. With a bufferSize of 8 and no NUL in the buffer, the result is the first 7 bytes.
    // Callers pass the full size of a zeroed array.
    return QByteArray(buffer, static_cast<qsizetype>(qstrnlen(buffer, uint(bufferSize - 1))));
}

} // namespace

LibraryDriver::LibraryDriver(const QString &libraryPath)
    : m_library(libraryPath)
{
    // On a load failure m_errorString takes the QLibrary reason and m_calls stays null.
    if (!m_library.load()) {
        m_errorString = QStringLiteral("The bus driver library \"%1\" could not be loaded: %2")
                            .arg(libraryPath, m_library.errorString());
    } else {
        // Resolves into a local table first, so m_calls never points at a partly resolved set.
        auto calls = std::make_unique<Calls>();
        QStringList missing;
        resolveCall(m_library, "DriverOpenPort", calls->openPort, missing);
        resolveCall(m_library, "DriverClosePort", calls->closePort, missing);
        resolveCall(m_library, "DriverSetTimeOut", calls->setTimeOut, missing);
        resolveCall(m_library, "DriverGetTimeOut", calls->getTimeOut, missing);
        resolveCall(m_library, "DriverTextExchange", calls->textExchange, missing);
        resolveCall(m_library, "DriverRamRead", calls->ramRead, missing);
        resolveCall(m_library, "DriverEEPromRead", calls->eepromRead, missing);
        resolveCall(m_library, "DriverRamWrite", calls->ramWrite, missing);
        resolveCall(m_library, "DriverMemoryWrite", calls->memoryWrite, missing);
        resolveCall(m_library, "DriverMemTextExchange", calls->memTextExchange, missing);
        resolveCall(m_library, "DriverEnquiry", calls->enquiry, missing);
        resolveCall(m_library, "DriverVersion", calls->version, missing);
        resolveCall(m_library, "DriverShowOpenError", calls->showOpenError, missing);
        resolveCall(m_library, "DriverSetRepeats", calls->setRepeats, missing);
        resolveCall(m_library, "DriverSendChar", calls->sendChar, missing);
        resolveCall(m_library, "DriverSendString", calls->sendString, missing);
        resolveCall(m_library, "DriverCharReceived", calls->charReceived, missing);
        resolveCall(m_library, "DriverGetChar", calls->getChar, missing);
        resolveCall(m_library, "DriverSetCommFormat", calls->setCommFormat, missing);
        resolveCall(m_library, "DriverSetBusCommFormat", calls->setBusCommFormat, missing);
        // All or nothing: a single missing name keeps the whole library out of use, and the
        // message names every missing function.
        if (missing.isEmpty())
            m_calls = std::move(calls);
        else
            m_errorString = QStringLiteral("The bus driver library \"%1\" lacks %2.")
                                .arg(m_library.fileName(), missing.join(QLatin1String(", ")));
    }
    // The only place a failed library is reported; later calls fail quietly, except showOpenError.
    if (m_calls) {
        qCDebug(lcBus) << "bus driver library" << m_library.fileName();
    } else {
        showMessage(MsgKind::Error,
                    m_errorString + QLatin1String(" No port can be opened on the bus."));
    }
}

// The library stays loaded: a driver may have started threads of its own, and unloading it
// while they run would pull the code from under them.
LibraryDriver::~LibraryDriver() = default;

// constData() is NUL-terminated, which the C function needs for the port name.
qint32 LibraryDriver::openPort(const QByteArray &portName, qint32 baud)
{
    return m_calls ? m_calls->openPort(portName.constData(), baud) : OpenErrorNoLibrary;
}

void LibraryDriver::closePort(qint32 handle)
{
    if (m_calls)
        m_calls->closePort(handle);
}

void LibraryDriver::setTimeOut(qint32 handle, qint32 milliseconds)
{
    if (m_calls)
        m_calls->setTimeOut(handle, milliseconds);
}

qint32 LibraryDriver::getTimeOut(qint32 handle)
{
    return m_calls ? m_calls->getTimeOut(handle) : 0;
}

void LibraryDriver::textExchange(qint32 handle, quint16 group, quint16 station,
                                 const QByteArray &sendText, QByteArray &received, bool option,
                                 quint16 &error, quint16 &status2)
{
    // The outputs are reset before the library check, so without a library the caller gets an
    // empty text and ErrorNoLibrary. A driver that leaves error untouched also leaves
    // ErrorNoLibrary in it.
    received.clear();
    error = ErrorNoLibrary;
    status2 = 0;
    if (!m_calls)
        return;
    std::array<char, TextBufferSize> buffer{};
    qint32 receiveLength = 0;
    m_calls->textExchange(handle, group, station, sendText.constData(),
                          static_cast<qint32>(sendText.size()), buffer.data(), &receiveLength,
                          option ? 1 : 0, &error, &status2);
    // The driver's length is clamped to the buffer: a negative length gives an empty text, and one
    // past TextBufferSize is cut to the buffer. Unlike textOf, this counts bytes by length, so
    // NULs inside the text are kept.
    received = QByteArray(buffer.data(), std::clamp(receiveLength, 0, TextBufferSize));
}

void LibraryDriver::ramRead(qint32 handle, quint16 group, quint16 station, quint16 param,
                            quint16 &value, quint16 &error)
{
    // Without a library value is 0 and error is ErrorNoLibrary; with one, the driver writes
    // through the pointers.
    value = 0;
    error = ErrorNoLibrary;
    if (m_calls)
        m_calls->ramRead(handle, group, station, param, &value, &error);
}

void LibraryDriver::eepromRead(qint32 handle, quint16 group, quint16 station, quint16 param,
                               quint16 &value, quint16 &error)
{
    value = 0;
    error = ErrorNoLibrary;
    if (m_calls)
        m_calls->eepromRead(handle, group, station, param, &value, &error);
}

void LibraryDriver::ramWrite(qint32 handle, quint16 group, quint16 station, quint16 param,
                             quint16 value, quint16 &error)
{
    error = ErrorNoLibrary;
    if (m_calls)
        m_calls->ramWrite(handle, group, station, param, value, &error);
}

void LibraryDriver::memoryWrite(qint32 handle, quint16 group, quint16 station, quint16 param,
                                quint16 value, quint16 &error)
{
    // Same pattern as ramWrite: ErrorNoLibrary stays unless the driver overwrites it.
    error = ErrorNoLibrary;
    if (m_calls)
        m_calls->memoryWrite(handle, group, station, param, value, &error);
}

void LibraryDriver::memTextExchange(qint32 handle, quint16 group, quint16 station, quint16 param,
                                    QByteArray &text1, QByteArray &text2, quint16 &error)
{
    text1.clear();
    text2.clear();
    error = ErrorNoLibrary;
    if (!m_calls)
        return;
    // Each text is read up to its first NUL, so anything the driver wrote after a NUL is dropped.
    std::array<char, TextBufferSize> buffer1{};
    std::array<char, TextBufferSize> buffer2{};
    m_calls->memTextExchange(handle, group, station, param, buffer1.data(), buffer2.data(), &error);
    text1 = textOf(buffer1.data(), TextBufferSize);
    text2 = textOf(buffer2.data(), TextBufferSize);
}

void LibraryDriver::enquiry(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                            quint16 &error)
{
    answer.clear();
    error = ErrorNoLibrary;
    if (!m_calls)
        return;
    // The enquiry answer uses its own buffer size and is read up to the first NUL.
    std::array<char, EnquiryBufferSize> buffer{};
    m_calls->enquiry(handle, group, station, buffer.data(), &error);
    answer = textOf(buffer.data(), EnquiryBufferSize);
}

qint32 LibraryDriver::version()
{
    return m_calls ? m_calls->version() : 0;
}

// Without a library no driver dialog exists, so the reason from construction is shown as a warning
// instead, and 0 is returned.
qint32 LibraryDriver::showOpenError(qint32 code, qint32 flag)
{
    if (m_calls)
        return m_calls->showOpenError(code, flag);
    showMessage(MsgKind::Warning,
                QStringLiteral("The bus cannot be opened: %1").arg(m_errorString));
    return 0;
}

void LibraryDriver::setRepeats(qint32 handle, qint32 repeats)
{
    if (m_calls)
        m_calls->setRepeats(handle, repeats);
}

qint32 LibraryDriver::sendChar(qint32 handle, qint32 ch)
{
    // -1 stands for a failed send when no library is loaded; sendString does the same.
    return m_calls ? m_calls->sendChar(handle, ch) : -1;
}

qint32 LibraryDriver::sendString(qint32 handle, const QByteArray &data)
{
    return m_calls ? m_calls->sendString(handle, data.constData(), qint32(data.size())) : -1;
}

qint32 LibraryDriver::charReceived(qint32 handle)
{
    return m_calls ? m_calls->charReceived(handle) : 0;
}

qint32 LibraryDriver::getChar(qint32 handle, qint32 &status)
{
    status = 1;
    // The & binds before ?:, so only the driver's result is masked to its low byte, which keeps it
    // in 0 to 255. Without a library status keeps the 1 set above and 0 is returned.
    return m_calls ? m_calls->getChar(handle, &status) & 0xFF : 0;
}

void LibraryDriver::setCommFormat(qint32 handle, qint32 baud, qint32 bits, qint32 parity,
                                  qint32 stopCode, qint32 flowCode)
{
    if (m_calls)
        m_calls->setCommFormat(handle, baud, bits, parity, stopCode, flowCode);
}

// Does nothing without a library, like every other void call here.
void LibraryDriver::setBusCommFormat(qint32 handle)
{
    if (m_calls)
        m_calls->setBusCommFormat(handle);
}
