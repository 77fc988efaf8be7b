#pragma once

#include "access/busdefaults.h"

#include <QString>
#include <functional>
#include <optional>

// What the communication settings dialog hands to the bus search: the open port and the
// settings a module's setup page is started with.
struct SearchSettings
{
    qint32 handle = -1;
    // Indexes: COM1.., 8e1/8n1/8o1, 300..19200 bit/s.
    int commPort = 1;
    int commFormat = 0;
    int baudRate = BusDefaults::BitRateIndex;
    quint16 repeats = 1;
    qint32 timeOut = BusDefaults::TimeOutMs;
};

// A module chosen in the search list.
struct ModuleSelection
{
    quint16 group = 0;
    quint16 station = 1;
    // The first three characters of its enquiry answer.
    QString typePrefix;
};

// The module of a search list entry ("GG.SS: ENQUIRY"): group from characters 1-2, station
// from 4-5, type prefix from 8-10. Nothing unless both numbers are decimal numbers.
std::optional<ModuleSelection> moduleOfEntry(const QString &entryText);

// Starting the setup page of a module in a second viewer: the page "<type prefix>setup.dff" in
// the setup directory, which "PANOKIVO.INI" in the settings directory names (section "SETUP",
// key "Setuppath"), run with the communication settings and the module's address on the
// viewer's nine-argument command line.
namespace ModuleSetup {

QString pageName(const QString &typePrefix);
// The viewer program next to this program.
QString viewerProgram();
QString iniPath();
QString setupDirectory();
bool setSetupDirectory(const QString &directory);

// The command line: program, the page in the setup directory, then CommPort + 1,
// CommFormat + 1, BaudRate, Repeats, TimeOut, group, station and 0 (the page's memory type).
// Paths holding blanks are quoted.
QString commandLine(const QString &program, const QString &setupDirectory, const QString &pageName,
                    const SearchSettings &settings, quint16 group, quint16 station);

// Asks the operator for a file: the dialog's title, default suffix, filter (0: pages, 1:
// programs) and start directory. Empty when cancelled.
using FileChooser = std::function<QString(const QString &title, const QString &defaultSuffix,
                                          int filterIndex, const QString &startDirectory)>;

// Starts the setup page of selected through the program-launch seam. A missing viewer program
// or setup page is asked for with chooser (a setup directory chosen so is written back to the
// INI file). Without a selection the operator is told "Select module !"; a command that cannot
// be started gives "Can not send Command!". True when the viewer was started.
bool execute(const std::optional<ModuleSelection> &selected, const SearchSettings &settings,
             const FileChooser &chooser);

} // namespace ModuleSetup
