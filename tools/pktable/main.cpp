/*
 * Starts pktable: stdout wrapped in a QFile takes command output, stderr takes errors, and
 * runPktable's status is the exit code.
 */
#include "pktable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return PktableFailed;
    QTextStream err(stderr);
    const int status = runPktable(QCoreApplication::arguments().mid(1), out, err);
    out.flush();
    return status;
}
