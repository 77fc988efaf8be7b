/*
 * Carries out the pktable commands on local tables. runPktable checks the command word and the
 * argument count, then calls create, exportTable, importText or convert, each of which writes a
 * report or the exported text to out. Failures travel as exceptions. A UsageError becomes its
 * message plus the usage text and PktableUsage; any other Exception, Failure included, becomes the
 * message alone and PktableFailed. importText and convert write inside a transaction, and convert
 * fills a temporary table that is renamed into place only once it is complete.
 */
#include "pktable.h"

#include "supervision/localtable.h"
#include "supervision/tableschemas.h"
#include "tabletext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTextStream>

namespace {

// A command that cannot be carried out; the message says why.
class Failure : public Exception
{
public:
    using Exception::Exception;
};

// A wrong command line, as opposed to a command that failed; runPktable adds the usage text when
// it reports one.
class UsageError : public Exception
{
public:
    using Exception::Exception;
};

// Matching is exact and case-sensitive: "Alarm" is refused as a usage error, not a failure.
TableKind kindNamed(const QString &name)
{
    if (name == QLatin1String("alarm"))
        return TableKind::AlarmPoints;
    if (name == QLatin1String("log"))
        return TableKind::LogPoints;
    if (name == QLatin1String("timer"))
        return TableKind::TimerPoints;
    throw UsageError(
        QStringLiteral("\"%1\" is not a kind of table (alarm, log or timer)").arg(name));
}

int create(const QString &kindName, const QString &directory, QIODevice &out)
{
    const TableKind kind = kindNamed(kindName);
    // Checked first so that a missing or non-directory path gets a plain message before any table
    // is created.
    if (!QFileInfo(directory).isDir())
        throw Failure(QStringLiteral("%1 is not a directory").arg(directory));
    const QString path = QDir(directory).filePath(standardTableName(kind));
    const TableSchema &schema = tableSchema(kind);
    LocalTable::create(path, schema.fields, schema.primaryKey);
    // The path is shown with the platform's native separators.
    out.write(QStringLiteral("Created %1\n").arg(QDir::toNativeSeparators(path)).toUtf8());
    return PktableDone;
}

int exportTable(const QString &path, QIODevice &out)
{
    LocalTable table;
    table.open(path, true);
    const QByteArray text = TableText::write(table);
    // A short write on out, for example a closed pipe, is reported as a failure rather than
    // ignored.
    if (out.write(text) != text.size())
        throw Failure(QStringLiteral("cannot write the export: %1").arg(out.errorString()));
    return PktableDone;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

int importText(const QString &tablePath, const QString &textPath, QIODevice &out)
{
    const QByteArray bytes = readFile(textPath);
    TableText::Content content;
    try {
        content = TableText::read(bytes);
    } catch (const TableText::ETextError &e) {
        throw Failure(
            QStringLiteral("%1 line %2: %3").arg(textPath).arg(e.line()).arg(e.message()));
    }

    LocalTable table;
    table.open(tablePath);
    QStringList columns;
    // Each header name is trimmed and looked up, and the table's own spelling of the field is
    // kept, so setValue later uses that spelling. A second header naming a field already taken is
    // refused.
    for (const QString &name : std::as_const(content.header)) {
        const int index = table.fieldIndex(name.trimmed());
        if (index < 0)
            throw Failure(QStringLiteral("%1 line 1: the table %2 has no field \"%3\"")
                              .arg(textPath, table.path(), name));
        const QString field = table.fields()[index].name;
        if (columns.contains(field))
            throw Failure(
                QStringLiteral("%1 line 1: the field %2 is named twice").arg(textPath, field));
        columns.append(field);
    }

    // All records or none: the table is left as it was when any record is refused.
    table.startTransaction();
    // current stays null until the first row is reached. An ETableError with no row to blame is
    // rethrown unchanged; otherwise it is rewritten to carry that row's line.
    const TableText::Row *current = nullptr;
    try {
        for (const TableText::Row &row : std::as_const(content.rows)) {
            current = &row;
            if (row.fields.size() != columns.size())
                throw Failure(QStringLiteral("%1 line %2: %3 fields where the header has %4")
                                  .arg(textPath)
                                  .arg(row.line)
                                  .arg(row.fields.size())
                                  .arg(columns.size()));
            table.append();
            for (int i = 0; i < columns.size(); ++i)
                table.setValue(columns[i], row.fields[i]);
            table.post();
        }
        table.commit();
    } catch (const Failure &) {
        table.rollback();
        throw;
    } catch (const ETableError &e) {
        table.rollback();
        if (!current)
            throw;
        throw Failure(
            QStringLiteral("%1 line %2: %3").arg(textPath).arg(current->line).arg(e.message()));
    }
    // The count is the number of rows in the text; all of them were posted, because any refusal
    // would have thrown before this point.
    out.write(QStringLiteral("Imported %1 records into %2\n")
                  .arg(content.rows.size())
                  .arg(table.path())
                  .toUtf8());
    return PktableDone;
}

int convert(const QString &sourcePath, const QString &targetPath, QIODevice &out)
{
    LocalTable source;
    source.open(sourcePath, true);
    if (!source.isParadox())
        throw Failure(QStringLiteral("%1 is not a Paradox table").arg(source.path()));
    // The target is refused whether it exists as a table or as any plain file.
    if (LocalTable::exists(targetPath) || QFileInfo::exists(targetPath))
        throw Failure(QStringLiteral("%1 already exists").arg(targetPath));

    // A table of a known kind gets the new-record values its editor relies on.
    QList<FieldDef> fields = source.fields();
    // Only fields whose names match the schema, compared without regard to case, take its
    // newValue. Other fields keep the source's definition.
    if (const std::optional<TableKind> kind = recogniseTable(fields)) {
        for (FieldDef &def : fields) {
            for (const FieldDef &known : tableSchema(*kind).fields) {
                if (known.name.compare(def.name, Qt::CaseInsensitive) == 0)
                    def.newValue = known.newValue;
            }
        }
    }

    // Filled under a name of its own and renamed when complete.
    const QString building =
        targetPath + QStringLiteral(".converting-%1").arg(QCoreApplication::applicationPid());
    // Any file already under the temporary name is removed first, so create starts afresh.
    QFile::remove(building);
    int count = 0;
    try {
        LocalTable::create(building, fields, source.primaryKey());
        LocalTable target;
        target.open(building);
        target.startTransaction();
        // Records are copied in the source's iteration order from first to eof, each posted
        // separately inside one transaction.
        for (source.first(); !source.eof(); source.next()) {
            target.append();
            for (const FieldDef &def : std::as_const(fields))
                target.setValue(def.name, source.value(def.name));
            target.post();
            ++count;
        }
        target.commit();
        // The target is closed before the rename so that the finished file is what gets moved.
        target.close();
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    // QFile::rename does not overwrite, so a target that appeared after the earlier check makes
    // this fail rather than replace it.
    if (!QFile::rename(building, targetPath)) {
        QFile::remove(building);
        throw Failure(QStringLiteral("cannot write %1").arg(targetPath));
    }
    out.write(QStringLiteral("Converted %1 records of %2 into %3\n")
                  .arg(count)
                  .arg(source.path(), targetPath)
                  .toUtf8());
    return PktableDone;
}

// The count includes the command word, so create needs 3 entries and reports "create takes 2
// arguments". arguments[0] exists because runPktable has already refused an empty list.
void requireCount(const QStringList &arguments, qsizetype count)
{
    if (arguments.size() != count)
        throw UsageError(QStringLiteral("%1 takes %2 arguments").arg(arguments[0]).arg(count - 1));
}

} // namespace

QString pktableUsage()
{
    return QStringLiteral(
        "Usage: pktable COMMAND ARGUMENTS\n"
        "\n"
        "  create alarm|log|timer DIR   create an empty LARM.DB, LOGG.DB or TIMER.DB in DIR\n"
        "  export TABLE.DB              write the table as text, in key order, to standard output\n"
        "  import TABLE.DB FILE.csv     add the records of such a text to the table (all or none)\n"
        "  convert PARADOX.DB OUT.DB    copy a legacy Paradox table into a new table\n"
        "\n"
        "The text has a header line with field names, then one line per record, fields\n"
        "separated by \";\" (quoted with \"\" when they hold \";\", a quote or a line end).\n");
}

int runPktable(const QStringList &arguments, QIODevice &out, QTextStream &err)
{
    try {
        if (arguments.isEmpty())
            throw UsageError(QStringLiteral("no command"));
        const QString &command = arguments[0];
        // Help is recognised only as the first word and goes to out with status PktableDone.
        if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
            out.write(pktableUsage().toUtf8());
            return PktableDone;
        }
        if (command == QLatin1String("create")) {
            requireCount(arguments, 3);
            return create(arguments[1], arguments[2], out);
        }
        if (command == QLatin1String("export")) {
            requireCount(arguments, 2);
            return exportTable(arguments[1], out);
        }
        if (command == QLatin1String("import")) {
            requireCount(arguments, 3);
            return importText(arguments[1], arguments[2], out);
        }
        if (command == QLatin1String("convert")) {
            requireCount(arguments, 3);
            return convert(arguments[1], arguments[2], out);
        }
        throw UsageError(QStringLiteral("unknown command \"%1\"").arg(command));
    } catch (const UsageError &e) {
        err << "pktable: " << e.message() << "\n\n" << pktableUsage() << Qt::flush;
        return PktableUsage;
    } catch (const Exception &e) {
        // Only the message is printed here; the usage text is kept for wrong command lines.
        err << "pktable: " << e.message() << Qt::endl;
        return PktableFailed;
    }
}
