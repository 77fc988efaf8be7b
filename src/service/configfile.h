#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class TKivoSystemType;

// Module configuration files: a module's parameter memory saved to a text file and loaded back
// into the same or another module.
//
// A file is a sequence of sections. A section is its letter ("R" for RAM, "P" for EEPROM), its
// start parameter number as four upper-case hexadecimal digits and CR LF, then one value per
// parameter from the start on, each as four upper-case hexadecimal digits and a blank, with CR
// LF after every 16th value of the section. A section whose value count is not a multiple of 16
// ends without a line end, so a section appended to the file begins on that same line.
namespace ConfigFile {

enum class Memory
{
    Ram,
    EEProm
};

// What to transfer: the module, its memory and the parameter range (stop included).
struct Request
{
    qint32 handle = -1;
    Memory memory = Memory::Ram;
    quint16 group = 0;
    quint16 station = 1;
    quint16 start = 0;
    quint16 stop = 0x100;
};

// The highest parameter number the dialog's fields accept.
constexpr qint32 HighestParameter = 0xFFF;

// The messages the transfers report.
QString moduleSilentMessage();  // "Module is Silent"
QString wrongFileTypeMessage(); // "Wrong File Type"

// The result of a transfer. message is the operator's message of a failure ("Module is Silent",
// "Wrong File Type"), or empty when the file itself failed (detail says why); detail also says
// how far a failed transfer got.
struct Outcome
{
    bool ok = false;
    QString message;
    QString detail;
    // Values read or written.
    int values = 0;
};

// Told the progress in percent (0..100) whenever it changes.
using Progress = std::function<void(int percent)>;

// A parameter number typed by the operator: decimal, or hexadecimal after "$". Nothing for a
// text that is no number.
std::optional<qint32> parameterNumber(const QString &text);
// The check on leaving a parameter field: empty when the text is a number from 0 to
// HighestParameter, else "Illegal input" or "Value out of range (0-$FFF)".
QString parameterFieldError(const QString &text);
// The check of a start and stop before saving: empty, or "Illegal Start Module Address",
// "Illegal Stop Module Address", "Stop Module Address must be greater than Start ModuleAddress".
QString rangeError(const QString &startText, const QString &stopText);

// The bytes of one section holding values for start, start + 1, ...
QByteArray sectionText(Memory memory, quint16 start, const QList<quint16> &values);

// Reads the request's parameters from the module and writes them as one section to path:
// a new file (replacing one), or appended to an existing file. A parameter the module does not
// answer ends the transfer with "Module is Silent"; the values written so far stay in the file.
Outcome save(TKivoSystemType &bus, const Request &request, const QString &path, bool append,
             const Progress &progress = {});

// Writes the values of the file at path into the module. The file must begin with a section
// letter ("Wrong File Type" otherwise; nothing is written). RAM parameter 18 is cleared before
// the first value and restored after the last one; parameters 0, 1 and 18 of the file are
// written last (18, then 0, then 1), parameter 17 never. A write the module does not answer ends
// the loading with "Module is Silent", RAM parameter 18 staying 0.
Outcome load(TKivoSystemType &bus, qint32 handle, quint16 group, quint16 station,
             const QString &path, const Progress &progress = {});

} // namespace ConfigFile
