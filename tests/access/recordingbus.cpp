/*
 * RecordingBus fakes a bus driver by appending one text line per call to calls, with the call's
 * name followed by its numbers, and answering from public fields a test sets beforehand. Reads
 * look up values by param alone and return readError; writes store into the same map only when
 * writeError is 0, so later reads see them. duringRead lets a test run code in the middle of a
 * read, and destroyed lets it see when the object is deleted.
 */
#include "recordingbus.h"

#include <QRegularExpression>

RecordingBus::~RecordingBus()
{
    // Left null when no test watches for deletion.
    if (destroyed)
        *destroyed = true;
}

QStringList RecordingBus::callsOf(const QString &prefix) const
{
    // The prefix is escaped so characters such as '.' match literally, and anchored so it must
    // start the line.
    return calls.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
}

// qint64 holds every handle, address and value passed in; record("setTimeOut", {5, 100}) adds
// "setTimeOut 5 100".
void RecordingBus::record(const char *name, std::initializer_list<qint64> numbers)
{
    QString line = QLatin1String(name);
    for (const qint64 number : numbers)
        line += QLatin1Char(' ') + QString::number(number);
    calls.append(line);
}

qint32 RecordingBus::openPort(const QByteArray &portName, qint32 baud)
{
    // Written out directly because the port name is text, not a number.
    calls.append(QStringLiteral("openPort %1 %2").arg(QString::fromLatin1(portName)).arg(baud));
    return openResult;
}

void RecordingBus::closePort(qint32 handle)
{
    record("closePort", {handle});
}

void RecordingBus::setTimeOut(qint32 handle, qint32 milliseconds)
{
    record("setTimeOut", {handle, milliseconds});
}

qint32 RecordingBus::getTimeOut(qint32 handle)
{
    record("getTimeOut", {handle});
    // Always 77, whatever the handle.
    return 77;
}

void RecordingBus::textExchange(qint32 handle, quint16 group, quint16 station,
                                const QByteArray &sendText, QByteArray &received, bool option,
                                quint16 &error, quint16 &status2)
{
    // The text is logged as hex so control bytes stay readable: "\x01A" appears as "0141".
    calls.append(QStringLiteral("textExchange %1 %2 %3 %4 %5")
                     .arg(handle)
                     .arg(group)
                     .arg(station)
                     .arg(QString::fromLatin1(sendText.toHex()))
                     .arg(option ? 1 : 0));
    // The answer is always "TEXT", with readError as the error and status2 as 0.
    received = "TEXT";
    error = readError;
    status2 = 0;
}

void RecordingBus::read(const char *name, qint32 handle, quint16 group, quint16 station,
                        quint16 param, quint16 &value, quint16 &error)
{
    record(name, {handle, group, station, param});
    // Runs after the call is logged but before value and error are set.
    if (duringRead)
        duringRead();
    // Group, station, and RAM versus EEPROM are ignored; an unknown param reads as 0.
    value = values.value(param);
    error = readError;
}

void RecordingBus::ramRead(qint32 handle, quint16 group, quint16 station, quint16 param,
                           quint16 &value, quint16 &error)
{
    read("ramRead", handle, group, station, param, value, error);
}

void RecordingBus::eepromRead(qint32 handle, quint16 group, quint16 station, quint16 param,
                              quint16 &value, quint16 &error)
{
    read("eepromRead", handle, group, station, param, value, error);
}

void RecordingBus::ramWrite(qint32 handle, quint16 group, quint16 station, quint16 param,
                            quint16 value, quint16 &error)
{
    record("ramWrite", {handle, group, station, param, value});
    // On failure the map keeps its old value.
    error = writeError;
    if (error == 0)
        values.insert(param, value);
}

void RecordingBus::memoryWrite(qint32 handle, quint16 group, quint16 station, quint16 param,
                               quint16 value, quint16 &error)
{
    record("memoryWrite", {handle, group, station, param, value});
    error = writeError;
    if (error == 0)
        values.insert(param, value);
}

void RecordingBus::memTextExchange(qint32 handle, quint16 group, quint16 station, quint16 param,
                                   QByteArray &text1, QByteArray &text2, quint16 &error)
{
    record("memTextExchange", {handle, group, station, param});
    // 300 bytes of 'a'.
    text1 = QByteArray(300, 'a');
    text2 = "b";
    error = readError;
}

void RecordingBus::enquiry(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                           quint16 &error)
{
    record("enquiry", {handle, group, station});
    answer = enquiryAnswer;
    error = readError;
}

qint32 RecordingBus::version()
{
    // Not logged; it only returns versionNumber.
    return versionNumber;
}

qint32 RecordingBus::showOpenError(qint32 code, qint32 flag)
{
    record("showOpenError", {code, flag});
    return 0;
}

void RecordingBus::setRepeats(qint32 handle, qint32 repeats)
{
    record("setRepeats", {handle, repeats});
}

qint32 RecordingBus::sendChar(qint32 handle, qint32 ch)
{
    record("sendChar", {handle, ch});
    return 1;
}

qint32 RecordingBus::sendString(qint32 handle, const QByteArray &data)
{
    calls.append(QStringLiteral("sendString %1 %2").arg(handle).arg(QString::fromLatin1(data)));
    // Reports every byte as sent.
    return qint32(data.size());
}

qint32 RecordingBus::charReceived(qint32 handle)
{
    record("charReceived", {handle});
    return 0;
}

qint32 RecordingBus::getChar(qint32 handle, qint32 &status)
{
    record("getChar", {handle});
    status = 0;
    // Always returns 'x' with status 0.
    return 'x';
}

void RecordingBus::setCommFormat(qint32 handle, qint32 baud, qint32 bits, qint32 parity,
                                 qint32 stopCode, qint32 flowCode)
{
    record("setCommFormat", {handle, baud, bits, parity, stopCode, flowCode});
}

void RecordingBus::setBusCommFormat(qint32 handle)
{
    record("setBusCommFormat", {handle});
}
