/*
 * Builds the benchmark pages as bytes from an edit count. editPageText lays out a grid of numeric
 * edits bound to KivoBus1, and editPageFile runs that text through the text-form reader and the
 * page-file serializer. lineEditUi places QLineEdits on the same grid in Designer XML.
 * liveBusImage describes the simulated modules whose station and parameter numbers match the
 * edits' addresses. Since every geometry and address comes from the same constants, the generated
 * pages and the bus image stay consistent.
 */
#include "benchpages.h"

#include "page/streamformat.h"
#include "page/textform.h"

#include <QFile>
#include <QJsonArray>

namespace BenchPages {

namespace {

int rows(int edits)
{
    // Rounds up to whole grid rows: 2000 edits give (2000 + 39) / 40 = 50 rows, and 41 edits give
    // 2.
    return (edits + Columns - 1) / Columns;
}

} // namespace

QByteArray editPageText(int edits)
{
    QByteArray text;
    text += "object KIVOForm1: TKIVOForm\n"
            "  Left = 0\n  Top = 0\n";
    // Each size leaves a margin around the grid: 40 columns × 30 + 8 = 1208 wide, and for 2000
    // edits 50 rows × 20 + 27 = 1027 high.
    text += "  Width = " + QByteArray::number(Columns * CellWidth + 8) + "\n";
    text += "  Height = " + QByteArray::number(rows(edits) * CellHeight + 27) + "\n";
    text += "  Caption = 'Bench'\n"
            "  Color = clBtnFace\n"
            "  ShowHint = True\n";
    for (int n = 0; n < edits; ++n) {
        const QByteArray name = "Edit" + QByteArray::number(n);
        text += "  object " + name + ": TPKEdit\n";
        // The edit's cell comes from its index: Edit137 is at column 137 % 40 = 17 and row 137 /
        // 40 = 3, so Left = 510 and Top = 60.
        text += "    Left = " + QByteArray::number(n % Columns * CellWidth) + "\n";
        text += "    Top = " + QByteArray::number(n / Columns * CellHeight) + "\n";
        text += "    Width = " + QByteArray::number(CellWidth) + "\n";
        text += "    Height = " + QByteArray::number(CellHeight) + "\n";
        text += "    KivoBus = KivoBus1\n";
        // Each 50 edits share one station, so Edit137 reads station 1 + 137 / 50 = 3, parameter
        // 100 + 137 % 50 = 137; liveBusImage must serve exactly these addresses.
        text += "    StationAddress = " + QByteArray::number(1 + n / EditsPerModule) + "\n";
        text += "    ParameterNr = " + QByteArray::number(100 + n % EditsPerModule) + "\n";
        text += "    TabOrder = " + QByteArray::number(n) + "\n";
        text += "  end\n";
    }
    text += "  object KivoBus1: TKivoBus\n"
            "    CommPort = COM1\n"
            "    BaudRate = bd9600\n"
            "  end\n"
            "end\n";
    return text;
}

QByteArray editPageFile(int edits)
{
    // The text is parsed into a form before serializing, so the file holds the same page as
    // editPageText.
    return PageFile::serialize(TextForm::fromText(editPageText(edits)));
}

QByteArray lineEditUi(int edits)
{
    const auto rect = [](int x, int y, int w, int h) {
        return "<property name=\"geometry\"><rect><x>" + QByteArray::number(x) + "</x><y>" +
               QByteArray::number(y) + "</y><width>" + QByteArray::number(w) + "</width><height>" +
               QByteArray::number(h) + "</height></rect></property>\n";
    };
    QByteArray ui;
    ui += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n<class>Form</class>\n"
          "<widget class=\"QWidget\" name=\"Form\">\n";
    ui += rect(0, 0, Columns * CellWidth + 8, rows(edits) * CellHeight + 27);
    ui += "<property name=\"windowTitle\"><string>Bench</string></property>\n";
    for (int n = 0; n < edits; ++n) {
        ui += "<widget class=\"QLineEdit\" name=\"edit" + QByteArray::number(n) + "\">\n";
        ui += rect(n % Columns * CellWidth, n / Columns * CellHeight, CellWidth, CellHeight);
        ui += "<property name=\"text\"><string>0</string></property>\n";
        ui += "<property name=\"toolTip\"><string>Address</string></property>\n";
        ui += "</widget>\n";
    }
    ui += "</widget>\n<resources/>\n<connections/>\n</ui>\n";
    return ui;
}

QJsonObject liveBusImage(int edits)
{
    QJsonArray modules;
    // The module count is rounded up, and the last module is always filled with all 50 parameters:
    // 120 edits give 3 modules and 150 parameters, 30 of them bound to no edit.
    const int moduleCount = (edits + EditsPerModule - 1) / EditsPerModule;
    for (int m = 0; m < moduleCount; ++m) {
        QJsonObject ram;
        for (int i = 0; i < EditsPerModule; ++i) {
            const int n = m * EditsPerModule + i;
            ram.insert(QString::number(100 + i),
                       QJsonObject{{QStringLiteral("wave"),
                                    n % 2 ? QStringLiteral("sine") : QStringLiteral("ramp")},
                                   {QStringLiteral("min"), 0},
                                   {QStringLiteral("max"), 1000 + n},
                                   {QStringLiteral("period"), 10000 + 37 * n}});
        }
        modules.append(QJsonObject{{QStringLiteral("group"), 0},
                                   {QStringLiteral("station"), 1 + m},
                                   {QStringLiteral("ram"), ram}});
    }
    return {{QStringLiteral("modules"), modules}};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write also counts as failure; empty bytes succeed whenever the file opens.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace BenchPages
