#pragma once

#include <QStringList>

class QIODevice;
class QTextStream;

// pktable, the command-line tool for the people who keep the local tables: create empty alarm,
// log point and timer tables, export a table as text, import such text, and convert a legacy
// Paradox table. Kept apart from main() so that tests can run it in-process.

enum PktableExit
{
    PktableDone = 0,
    PktableFailed = 1,
    PktableUsage = 2
};

// Runs the command in arguments (the program name not included). Exports go to out; messages
// to err, failures as one line "pktable: ...". Returns the exit status.
int runPktable(const QStringList &arguments, QIODevice &out, QTextStream &err);

QString pktableUsage();
