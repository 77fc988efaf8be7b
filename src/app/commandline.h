#pragma once

#include <QStringList>
#include <array>

// The viewer's command line: the page file alone, or the page file and eight communication
// values that override the page's bus settings.
enum class CommandLineStatus
{
    // The page can be opened (with overrides when commOverrides is set).
    Open,
    // Not one and not nine arguments.
    NoPage,
    // The page file does not exist.
    PageMissing,
    // Nine arguments with a value that is no integer or lies outside its range.
    OutOfRange
};

// Positions 2 to 9 of the nine-argument command line, as indexes into the override values.
enum CommOverride
{
    coCommPort,           // 1..4: COM1..COM4
    coCommFormat,         // 1..3: f8e1, f8n1, f8o1
    coBaudRate,           // 0..6: bd300..bd19200
    coRepeats,            // 1..65535
    coTimeOut,            // 1..65535 (ms)
    coMainGroupAddress,   // 0..63
    coMainStationAddress, // 1..63
    coMainMemoryType,     // 0 keep the page's, 1 RAM, 2 EEPROM
    coCount
};

struct CommandLine
{
    CommandLineStatus status = CommandLineStatus::NoPage;
    // Argument 1 as given.
    QString pagePath;
    // Nine arguments that passed the range test.
    bool commOverrides = false;
    // The values converted, in order; 0 from the first one that is no integer on.
    std::array<qint32, coCount> overrides{};
};

// Checks arguments (the program name not included). Conversion of the eight values stops at
// the first one that is no integer; such a command line always fails the range test.
CommandLine checkCommandLine(const QStringList &arguments);

// True when path names an existing file (not a directory); the name is matched without regard
// to case when no file has exactly that name.
bool pageFileExists(const QString &path);
