/*
 * Saves a range of a module's parameters as one file section and loads such files back into a
 * module, and also holds the checks for the dialog's parameter fields. save reads the parameters
 * one at a time and writes each value as soon as it arrives, so a failure leaves a partial section
 * in the file. load scans the whole file byte by byte, turning each group of four hexadecimal
 * digits into either the section's start number or the next value, which it hands to a Loader. The
 * Loader holds back some parameters and writes them in its finish; Meter turns counts into
 * percent.
 */
#include "service/configfile.h"

#include "access/buscause.h"
#include "access/kivosystem.h"
#include "core/exception.h"

#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <optional>

namespace ConfigFile {

namespace {

constexpr int ValuesPerLine = 16;
constexpr int DigitsPerNumber = 4;
const QByteArray LineEnd = "\r\n";

// Parameters that the loading treats specially: 0 and 1 are written last (they may restart
// the module), 17 never; 18 is cleared while loading and written or restored at the end; 128
// asks for 17 to be cleared.
constexpr quint16 FirstLateParameter = 0;
constexpr quint16 SecondLateParameter = 1;
constexpr quint16 SkippedParameter = 17;
constexpr quint16 GuardParameter = 18;
constexpr quint16 ProgramParameter = 128;
// The bits of parameter 18 its restore value keeps: bit 5, and bit 0 for any of bits 0 to 3.
constexpr quint16 GuardKeptBit = 0x20;
constexpr quint16 GuardLowBits = 0x0F;

// For example, 26 gives "1a", then "1A", then "001A"; a quint16 never needs more than four digits.
QByteArray hexNumber(quint16 number)
{
    return QByteArray::number(number, 16).toUpper().rightJustified(DigitsPerNumber, '0');
}

char sectionLetter(Memory memory)
{
    return memory == Memory::Ram ? 'R' : 'P';
}

// Lower case is accepted although saving writes upper case. Neither R nor P is a hexadecimal
// digit, so a section letter is never read as part of a number.
std::optional<Memory> sectionOf(char ch)
{
    switch (ch) {
    case 'R':
    case 'r':
        return Memory::Ram;
    case 'P':
    case 'p':
        return Memory::EEProm;
    default:
        return std::nullopt;
    }
}

QString memoryName(Memory memory)
{
    return memory == Memory::Ram ? QStringLiteral("RAM") : QStringLiteral("EEPROM");
}

// Reports progress only when the percentage changes.
class Meter
{
public:
    explicit Meter(const Progress &progress)
        : m_progress(progress)
    {}
    void set(qint64 done, qint64 total)
    {
        // A total of zero or less counts as finished. For example, 3 of 7 gives 300 / 7 = 42
        // percent, capped at 100.
        const int percent = total <= 0 ? 100 : int(std::min<qint64>(100, done * 100 / total));
        if (percent != m_last && m_progress)
            m_progress(percent);
        m_last = percent;
    }

private:
    // Held by reference, so the Progress passed in must outlive the meter, as the function
    // parameters in save and load do.
    const Progress &m_progress;
    int m_last = -1;
};

quint16 readParameter(TKivoSystemType &bus, qint32 handle, Memory memory, quint16 group,
                      quint16 station, quint16 param, quint16 &value)
{
    quint16 error = 0;
    if (memory == Memory::Ram)
        bus.KivoRamReadDirekt(handle, group, station, param, value, error);
    else
        bus.KivoEEPromReadDirekt(handle, group, station, param, value, error);
    return error;
}

quint16 writeParameter(TKivoSystemType &bus, qint32 handle, Memory memory, quint16 group,
                       quint16 station, quint16 param, quint16 value)
{
    quint16 error = 0;
    if (memory == Memory::Ram)
        bus.KivoRamWriteDirekt(handle, group, station, param, value, error);
    else
        bus.KivoMemoryWriteDirekt(handle, group, station, param, value, error);
    return error;
}

// The loading of one file into one module.
class Loader
{
public:
    Loader(TKivoSystemType &bus, qint32 handle, quint16 group, quint16 station)
        : m_bus(bus)
        , m_handle(handle)
        , m_group(group)
        , m_station(station)
    {}

    // Handles one value of the file; false when the module did not answer.
    bool value(Memory memory, quint16 param, quint16 value);
    // The writes after the last value; their answers do not change the result.
    void finish();

    // Values of the file written so far (the held-back ones once they are written at the end).
    int written() const { return m_written; }
    QString failure() const { return m_failure; }

private:
    struct Held
    {
        Memory memory;
        quint16 value;
    };

    bool clearGuard();
    bool write(Memory memory, quint16 param, quint16 value);

    TKivoSystemType &m_bus;
    qint32 m_handle;
    quint16 m_group;
    quint16 m_station;
    bool m_guardCleared = false;
    quint16 m_guardRestore = 0;
    // For parameters 0, 1 and 18, the last value of the file together with its section's memory; a
    // later value in the file replaces an earlier one.
    std::optional<Held> m_late0;
    std::optional<Held> m_late1;
    std::optional<Held> m_guard;
    // Whether the file held parameter 17 or 128; finish uses these to decide whether RAM parameter
    // 17 is cleared.
    bool m_seen17 = false;
    bool m_seen128 = false;
    int m_written = 0;
    QString m_failure;
};

bool Loader::clearGuard()
{
    m_guardCleared = true;
    quint16 guard = 0;
    // Without the old value its bits could not be restored: a module that does not answer
    // this read is not written at all.
    if (readParameter(m_bus, m_handle, Memory::Ram, m_group, m_station, GuardParameter, guard) !=
        0) {
        m_failure = QStringLiteral("RAM parameter %1 could not be read (%2)")
                        .arg(GuardParameter)
                        .arg(busCauseText(m_bus.lastCause()));
        return false;
    }
    // For example, an old value of 0x26 (bits 5, 2 and 1) gives 0x20 | 1 = 0x21, and 0x10 gives 0.
    m_guardRestore = quint16((guard & GuardKeptBit) | ((guard & GuardLowBits) != 0 ? 1 : 0));
    // A failed clear also ends the loading, and m_failure then names parameter 18.
    return write(Memory::Ram, GuardParameter, 0);
}

bool Loader::write(Memory memory, quint16 param, quint16 value)
{
    if (writeParameter(m_bus, m_handle, memory, m_group, m_station, param, value) != 0) {
        m_failure = QStringLiteral("%1 parameter %2 was not written (%3)")
                        .arg(memoryName(memory))
                        .arg(param)
                        .arg(busCauseText(m_bus.lastCause()));
        return false;
    }
    return true;
}

bool Loader::value(Memory memory, quint16 param, quint16 value)
{
    // The guard is cleared only when the first value arrives, so a file with section headers but
    // no values writes nothing at all.
    if (!m_guardCleared && !clearGuard())
        return false;
    switch (param) {
    case FirstLateParameter:
        m_late0 = Held{memory, value};
        return true;
    case SecondLateParameter:
        m_late1 = Held{memory, value};
        return true;
    case GuardParameter:
        m_guard = Held{memory, value};
        return true;
    // Parameter 17 of the file is neither written nor counted in written(); only the fact that it
    // was present is kept.
    case SkippedParameter:
        m_seen17 = true;
        return true;
    // Parameter 128 is written at once like any other; it is only noted here for finish.
    case ProgramParameter:
        m_seen128 = true;
        break;
    default:
        break;
    }
    if (!write(memory, param, value))
        return false;
    // Only values from the file are counted; the guard clear and any clear of 17 are not.
    ++m_written;
    return true;
}

void Loader::finish()
{
    // A held-back value of the file that was written counts as written.
    const auto writeHeld = [this](const std::optional<Held> &held, quint16 param) {
        if (held && write(held->memory, param, held->value))
            ++m_written;
    };
    // If the file holds a value for 18, then 17 is cleared (unless the file held 17) whatever 128
    // said, and the file's value takes the place of the saved restore value.
    if (m_guard) {
        if (!m_seen17)
            write(Memory::Ram, SkippedParameter, 0);
        writeHeld(m_guard, GuardParameter);
    } else {
        // Otherwise, 17 is cleared only when the file held 128 but not 17, and 18 gets back the
        // restore value computed in clearGuard.
        if (m_seen128 && !m_seen17)
            write(Memory::Ram, SkippedParameter, 0);
        if (m_guardCleared)
            write(Memory::Ram, GuardParameter, m_guardRestore);
    }
    writeHeld(m_late0, FirstLateParameter);
    writeHeld(m_late1, SecondLateParameter);
}

} // namespace

QString moduleSilentMessage()
{
    return QStringLiteral("Module is Silent");
}

QString wrongFileTypeMessage()
{
    return QStringLiteral("Wrong File Type");
}

std::optional<qint32> parameterNumber(const QString &text)
{
    qint32 number = 0;
    if (!tryStrToInt(text, number))
        return std::nullopt;
    return number;
}

QString parameterFieldError(const QString &text)
{
    const std::optional<qint32> number = parameterNumber(text);
    if (!number)
        return QStringLiteral("Illegal input");
    // Any number outside the range is refused, also one whose low 16 bits would fit.
    if (*number < 0 || *number > HighestParameter)
        return QStringLiteral("Value out of range (0-$FFF)");
    return {};
}

QString rangeError(const QString &startText, const QString &stopText)
{
    const std::optional<qint32> start = parameterNumber(startText);
    if (!start)
        return QStringLiteral("Illegal Start Module Address");
    const std::optional<qint32> stop = parameterNumber(stopText);
    if (!stop)
        return QStringLiteral("Illegal Stop Module Address");
    // Equal start and stop pass as a range of one parameter; neither value is checked against
    // HighestParameter here.
    if (*stop < *start)
        return QStringLiteral("Stop Module Address must be greater than Start ModuleAddress");
    return {};
}

QByteArray sectionText(Memory memory, quint16 start, const QList<quint16> &values)
{
    // For example, 20 values give the header line, then 16 values and CR LF, then 4 values with no
    // line end; an empty list gives the header line alone.
    QByteArray text = sectionLetter(memory) + hexNumber(start) + LineEnd;
    for (qsizetype i = 0; i < values.size(); ++i) {
        text += hexNumber(values[i]) + ' ';
        if ((i + 1) % ValuesPerLine == 0)
            text += LineEnd;
    }
    return text;
}

Outcome save(TKivoSystemType &bus, const Request &request, const QString &path, bool append,
             const Progress &progress)
{
    Outcome outcome;
    QFile file(path);
    // Appending needs an existing file; otherwise Truncate creates a new file or empties an
    // existing one.
    if (append && !QFileInfo::exists(path)) {
        outcome.detail = QStringLiteral("%1 does not exist").arg(path);
        return outcome;
    }
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
    if (!file.open(mode)) {
        outcome.detail = QStringLiteral("%1: %2").arg(path, file.errorString());
        return outcome;
    }
    // The header is written before any read, so a silent module still leaves the section start and
    // the values read so far in the file.
    file.write(sectionLetter(request.memory) + hexNumber(request.start) + LineEnd);

    Meter meter(progress);
    // Counted as qint32: start 0 with stop 0xFFFF gives 65536 without overflow, and a stop below
    // start gives no iterations, leaving just the header.
    const qint32 count = qint32(request.stop) - qint32(request.start) + 1;
    outcome.ok = true;
    for (qint32 i = 0; i < count; ++i) {
        const quint16 param = quint16(request.start + i);
        quint16 value = 0;
        if (readParameter(bus, request.handle, request.memory, request.group, request.station,
                          param, value) != 0) {
            outcome.ok = false;
            outcome.message = moduleSilentMessage();
            outcome.detail =
                QStringLiteral("%1 parameter %2 was not answered (%3); %4 values saved")
                    .arg(memoryName(request.memory))
                    .arg(param)
                    .arg(busCauseText(bus.lastCause()))
                    .arg(outcome.values);
            break;
        }
        file.write(hexNumber(value) + ' ');
        ++outcome.values;
        // outcome.values counts from the start of this section, so the line ends fall where
        // sectionText puts them.
        if (outcome.values % ValuesPerLine == 0)
            file.write(LineEnd);
        meter.set(i + 1, count);
    }
    // File errors are checked once, after all the writes. They set ok to false and replace detail,
    // even after a silent module.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        outcome.ok = false;
        outcome.detail = QStringLiteral("%1: %2").arg(path, file.errorString());
    }
    return outcome;
}

Outcome load(TKivoSystemType &bus, qint32 handle, quint16 group, quint16 station,
             const QString &path, const Progress &progress)
{
    Outcome outcome;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.detail = QStringLiteral("%1: %2").arg(path, file.errorString());
        return outcome;
    }
    const QByteArray data = file.readAll();
    // The first byte must be a section letter, so leading blanks or line ends make the file the
    // wrong type.
    if (data.isEmpty() || !sectionOf(data.front())) {
        outcome.message = wrongFileTypeMessage();
        return outcome;
    }

    Loader loader(bus, handle, group, station);
    Meter meter(progress);
    Memory memory = Memory::Ram;
    bool haveStart = false;
    quint16 param = 0;
    QByteArray digits;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char ch = data[i];
        // A letter starts a new section: any partly read digit group is dropped, and the next four
        // digits become its start number.
        if (const std::optional<Memory> section = sectionOf(ch)) {
            memory = *section;
            haveStart = false;
            digits.clear();
        } else if (std::isxdigit(static_cast<unsigned char>(ch))) {
            digits.append(ch);
            if (digits.size() == DigitsPerNumber) {
                const quint16 number = quint16(digits.toUInt(nullptr, 16));
                digits.clear();
                if (!haveStart) {
                    param = number;
                    haveStart = true;
                } else if (!loader.value(memory, param++, number)) {
                    outcome.message = moduleSilentMessage();
                    // finish is not called on this path, so the held-back values are never written
                    // and 17 and 18 are not restored. The byte position is counted from 1.
                    outcome.values = loader.written();
                    outcome.detail = QStringLiteral("%1 at byte %2 of %3; %4 values written")
                                         .arg(loader.failure())
                                         .arg(i + 1)
                                         .arg(data.size())
                                         .arg(loader.written());
                    return outcome;
                }
            }
        }
        // Every other character is skipped; a group of digits goes on across it.
        meter.set(i + 1, data.size());
    }
    // A trailing group of fewer than four digits is ignored. The answers to finish's writes only
    // affect the count.
    loader.finish();
    outcome.ok = true;
    outcome.values = loader.written();
    return outcome;
}

} // namespace ConfigFile
