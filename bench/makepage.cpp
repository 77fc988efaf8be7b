// Writes the generated page of numeric edits and its moving bus image for bench/viewer_cpu.sh:
//
//   bench_makepage DIRECTORY EDITS     # DIRECTORY/edits.dff and DIRECTORY/bus.json

#include "benchpages.h"

#include <QJsonDocument>
#include <cstdio>

int main(int argc, char **argv)
{
    const int edits = argc == 3 ? QByteArray(argv[2]).toInt() : 0;
    if (edits <= 0) {
        std::fprintf(stderr, "usage: bench_makepage DIRECTORY EDITS\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QByteArray image = QJsonDocument(BenchPages::liveBusImage(edits)).toJson();
    if (!BenchPages::writeFile(dir + QStringLiteral("/edits.dff"),
                               BenchPages::editPageFile(edits)) ||
        !BenchPages::writeFile(dir + QStringLiteral("/bus.json"), image)) {
        std::fprintf(stderr, "cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
