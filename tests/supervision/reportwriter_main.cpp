// A helper of the fault test: acknowledges alarms in "aktiv.rpt" of the directory named on the
// command line, over and over, until it is killed. Each round adds a line and acknowledges it
// again, so the file is rewritten all the time; "running" on standard output says the first
// round is done.

#include "supervision/alarmline.h"
#include "supervision/disktype.h"

#include <QDateTime>
#include <QTextStream>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    DiskType store(QString::fromLocal8Bit(argv[1]));
    QTextStream out(stdout);
    for (qint64 round = 0;; ++round) {
        const QString line =
            AlarmLines::compose(QDateTime::currentDateTime(), QStringLiteral("LARM.DB"),
                                AlarmLines::BAlarm, 1, 2, int(round % 1000), QStringLiteral("0001"),
                                QStringLiteral("1"), QStringLiteral("transient %1").arg(round));
        store.WriteLarm(DiskType::ActiveReportName, line, {}, DiskType::ActivatedCode);
        const int row = int(store.readReport(DiskType::Report::Active).size()) - 1;
        if (!store.ReceiptActiveLine(row, line + QStringLiteral(";Activated"), QStringLiteral("1")))
            return 1;
        if (round == 0)
            out << "running" << Qt::endl;
    }
}
