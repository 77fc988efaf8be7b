#pragma once

// The pages the benchmarks load and run, generated so that their size is a parameter: a page
// form with one bus component and a grid of numeric edits bound to it, the same grid of line
// edits as a Qt Designer form, and the simulated bus whose values move under the edits.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace BenchPages {

// Edits per module: parameters 100 upwards of stations 1 upwards in group 0.
constexpr int EditsPerModule = 50;
constexpr int Columns = 40;
constexpr int CellWidth = 30;
constexpr int CellHeight = 20;

// The page in text form: KIVOForm1 with KivoBus1 on COM1 and edits Edit0 ... Edit<n-1>.
QByteArray editPageText(int edits);
// The same page as a page file.
QByteArray editPageFile(int edits);
// A Designer form of the same size: a QWidget with line edits at the same places.
QByteArray lineEditUi(int edits);
// Every edit's parameter moving (ramps and sines of different periods), as on a plant in
// operation.
QJsonObject liveBusImage(int edits);

// Writes bytes to path; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace BenchPages
