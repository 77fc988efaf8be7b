/*
 * Keeps the alarm reports, monthly alarm logs, text logs and table logs in one directory, plus the
 * in-memory list of tables with an unacknowledged A-alarm. Every file access goes through
 * readLines, appendLine or rewrite, and each of these reports its own failures through
 * reportProblem; that is why most callers ignore their results. Writers of a report call
 * reportChanged afterwards, which leads the installed handler to reread the file. ALarmList is
 * kept in step with "aktiv.rpt": WriteLarm adds to it, and each change that removes lines rebuilds
 * it from the file.
 */
#include "supervision/disktype.h"

#include "core/clock.h"
#include "core/logging.h"
#include "core/paths.h"
#include "core/sysdirs.h"
#include "supervision/alarmline.h"
#include "supervision/datetimetext.h"
#include "supervision/localtable.h"
#include "supervision/tableschemas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Each written line ends in CR LF; linesOf accepts files with or without the CR.
const QByteArray LineEnd("\r\n");

// The lines of 8-bit text: a final line end does not start another (empty) line.
QStringList linesOf(const QByteArray &bytes)
{
    // Latin-1 maps each byte to one character, matching toLatin1 on writing. Example: "a\r\nb\r\n"
    // splits into "a\r", "b\r" and "", the empty last piece is dropped and the CRs are cut, giving
    // "a" and "b".
    QStringList lines = QString::fromLatin1(bytes).split(u'\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

DiskType::DiskType(QString directory)
    : m_directory(std::move(directory))
{}

QString DiskType::directory() const
{
    // Resolved at each call, so an empty directory follows the current directory as it changes.
    return m_directory.isEmpty() ? QDir::currentPath() : m_directory;
}

QString DiskType::filePath(const QString &name) const
{
    // Report and log files copied from another machine may differ in case.
    return Paths::resolve(Paths::join(directory(), name));
}

QString DiskType::reportPath(Report report) const
{
    return filePath(report == Report::Active ? ActiveReportName : PassiveReportName);
}

QString DiskType::monthlyLogName(const QDate &date)
{
    // Two-digit year then two-digit month, so one file collects the alarms of a calendar month.
    return date.toString(QStringLiteral("yyMM")) + QStringLiteral(".log");
}

QString DiskType::monthlyLogPath(const QDate &date) const
{
    return filePath(monthlyLogName(date));
}

// Three outlets for one problem: the logging category, the last-problem text the window takes
// once, and the handler called at once.
void DiskType::reportProblem(const QString &text)
{
    qCWarning(lcAlarm).noquote() << text;
    m_lastProblem = text;
    if (m_problemHandler)
        m_problemHandler(text);
}

QString DiskType::takeStoreProblem()
{
    // Taking clears the text, so the same problem is not shown twice.
    QString problem = m_lastProblem;
    m_lastProblem.clear();
    return problem;
}

void DiskType::setReportChangedHandler(std::function<void(Report)> handler)
{
    m_reportChanged = std::move(handler);
}

void DiskType::setProblemHandler(std::function<void(const QString &)> handler)
{
    m_problemHandler = std::move(handler);
}

void DiskType::reportChanged(Report report)
{
    if (m_reportChanged)
        m_reportChanged(report);
}

// A missing file is not a problem: it reads as no lines and returns true. Only a file that exists
// but cannot be opened returns false, with lines left empty.
bool DiskType::readLines(const QString &path, QStringList &lines)
{
    lines.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        reportProblem(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    lines = linesOf(file.readAll());
    return true;
}

bool DiskType::appendLine(const QString &path, const QString &line)
{
    QFile file(path);
    // One write of the whole line, so that a crash leaves the line whole or not at all.
    const QByteArray bytes = line.toLatin1() + LineEnd;
    // Append mode adds at the end of the existing file and creates it when missing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        reportProblem(QStringLiteral("Cannot write to %1: %2; not written: %3")
                          .arg(path, file.errorString(), line));
        return false;
    }
    file.close();
    return true;
}

bool DiskType::rewrite(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + LineEnd;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the old content. An empty list leaves an existing file of zero bytes rather than
    // removing it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        reportProblem(QStringLiteral("Cannot rewrite %1: %2; the file keeps its old content")
                          .arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool DiskType::CheckIfALarm(const QString &tableName) const
{
    return std::any_of(m_alarmList.begin(), m_alarmList.end(),
                       [&](const TALarmType &entry) { return entry.tableName == tableName; });
}

void DiskType::DeleteALarmList()
{
    m_alarmList.clear();
}

// Entries are unique: switching on a table already listed adds nothing, and switching off a table
// not listed is ignored.
void DiskType::SetAlarm(const QString &tableName, bool on)
{
    const auto found =
        std::find_if(m_alarmList.begin(), m_alarmList.end(),
                     [&](const TALarmType &entry) { return entry.tableName == tableName; });
    if (on && found == m_alarmList.end())
        m_alarmList.append({tableName});
    else if (!on && found != m_alarmList.end())
        m_alarmList.erase(found);
}

void DiskType::ReInitAlarmList()
{
    DeleteALarmList();
    QStringList lines;
    // A read failure leaves lines empty (readLines clears them), so the list then stays empty.
    readLines(reportPath(Report::Active), lines);
    for (const QString &line : std::as_const(lines)) {
        const QStringList fields = AlarmLines::split(line);
        // Only lines whose type field is the A-alarm text count; short or B-alarm lines are
        // skipped.
        if (fields.size() > AlarmLines::Type && fields[AlarmLines::Type] == AlarmLines::AAlarm)
            SetAlarm(fields[AlarmLines::TableName], true);
    }
}

bool DiskType::CheckKvittCode(const QString &code) const
{
    // The code file lives in the program's directory, not in the store's directory.
    const QString path = Paths::resolve(Paths::join(SystemDirs::instance().exeDir(), CodeFileName));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Without a code file no receipt is possible: say why, for whoever sets up the panel.
        qCWarning(lcAlarm).noquote()
            << QStringLiteral("Cannot read the acknowledgement codes %1: %2")
                   .arg(path, file.errorString());
        return false;
    }
    // The code must equal a whole line; only the line end is stripped, so blanks in the file or
    // the code make a mismatch.
    return linesOf(file.readAll()).contains(code);
}

void DiskType::WriteLarm(const QString &kind, const QString &line, const QString &extra,
                         quint16 code)
{
    QString path;
    // An unknown kind writes nothing and signals no change.
    if (kind == ActiveReportName)
        path = reportPath(Report::Active);
    else if (kind == PassiveReportName)
        path = reportPath(Report::Passive);
    else if (kind == MonthlyLogKind)
        path = monthlyLogPath(Clock::instance().now().date());
    else
        return;

    QString text = line;
    // Any code other than the three known ones appends the line with no status suffix.
    switch (code) {
    case DeactivatedCode:
        text += u';' + AlarmLines::Deactivated;
        break;
    case ActivatedCode: {
        // The A-alarm is recorded even when the file cannot be written, so that the alarm
        // output is not lost with it.
        const QStringList fields = AlarmLines::split(line);
        if (fields.size() > AlarmLines::Type && fields[AlarmLines::Type] == AlarmLines::AAlarm)
            SetAlarm(fields[AlarmLines::TableName], true);
        text += u';' + AlarmLines::Activated;
        break;
    }
    case ReceiptCode:
        text += u';' + AlarmLines::Receipt + u';' + extra;
        break;
    default:
        break;
    }
    // A write failure is reported inside appendLine; the change is signalled anyway, so the window
    // rereads the file as it is.
    appendLine(path, text);

    // The monthly log is not shown in a list, so writing it signals nothing.
    if (kind == ActiveReportName)
        reportChanged(Report::Active);
    else if (kind == PassiveReportName)
        reportChanged(Report::Passive);
}

void DiskType::DeleteRpt()
{
    // Both reports become empty files, and the list is cleared without reading them.
    rewrite(reportPath(Report::Active), {});
    rewrite(reportPath(Report::Passive), {});
    DeleteALarmList();
    reportChanged(Report::Active);
    reportChanged(Report::Passive);
}

void DiskType::DeletePassiveRpt()
{
    rewrite(reportPath(Report::Passive), {});
    // The list is rebuilt from "aktiv.rpt", which is left as it is, so its unacknowledged A-alarms
    // stay listed.
    ReInitAlarmList();
    reportChanged(Report::Passive);
}

void DiskType::RemovePassivLarm(const QString &key)
{
    const QString path = reportPath(Report::Passive);
    QStringList lines;
    // An unreadable file stops here without a rewrite or a change signal.
    if (!readLines(path, lines))
        return;
    const qsizetype removed =
        lines.removeIf([&](const QString &line) { return AlarmLines::keyOf(line) == key; });
    // All of the point's lines go in one rewrite.
    if (removed > 0)
        rewrite(path, lines);
    // The change is signalled whenever the file exists, even when no line matched.
    if (QFileInfo::exists(path))
        reportChanged(Report::Passive);
}

bool DiskType::ReceiptActiveLine(int row, const QString &line, const QString &code)
{
    const QString path = reportPath(Report::Active);
    QStringList lines;
    if (!readLines(path, lines))
        return false;
    // The row is used only when it still holds the same text; otherwise the first equal line is
    // taken. Example: row 2 was chosen, but a line above was removed meanwhile, so row 2 differs
    // and indexOf finds the text at row 1.
    int index = row >= 0 && row < lines.size() && lines[row] == line ? row : -1;
    if (index < 0)
        index = int(lines.indexOf(line));
    if (index < 0)
        return false;

    // The receipt line goes to the monthly log before the report is rewritten, and it is written
    // even when the rewrite then fails.
    WriteLarm(MonthlyLogKind, AlarmLines::receipt(Clock::instance().now(), line), code,
              ReceiptCode);
    lines.removeAt(index);
    const bool written = rewrite(path, lines);
    ReInitAlarmList();
    reportChanged(Report::Active);
    return written;
}

// Failures are reported by readLines; the caller only sees an empty list.
QStringList DiskType::readReport(Report report)
{
    QStringList lines;
    readLines(reportPath(report), lines);
    return lines;
}

bool DiskType::reportExists(Report report) const
{
    return QFileInfo::exists(reportPath(report));
}

void DiskType::WriteTextLogg(const QString &fileName, const QString &line)
{
    appendLine(filePath(fileName), line);
}

namespace {

// The fields of the table log in the order of its definition, found once per opening.
class TableLogColumns
{
public:
    // Maps each field of the table log schema to its column in the open table, so a file whose
    // columns are in another order still works. A field that is missing makes the table unusable
    // as a table log.
    explicit TableLogColumns(const LocalTable &table)
    {
        for (const FieldDef &def : tableSchema(TableKind::TableLog).fields) {
            const int index = table.fieldIndex(def.name);
            if (index < 0)
                throw ETableError(QStringLiteral("%1 is no table log: it has no field %2")
                                      .arg(table.path(), def.name),
                                  ETableError::Kind::NoSuchField);
            m_index.append(index);
        }
    }

    // date: the stored form of the Date field (storedDate).
    void set(LocalTable &table, const QVariant &date, const TableLogRecord &record) const
    {
        // The first schema field takes the date; the following columns take the twenty values in
        // the order listed, values[i - 1] for column i.
        table.setStoredAt(m_index[0], date);
        const QVariant values[] = {
            record.groupAddress,   record.stationAddress, record.parameterNumber,
            record.parameterMask,  record.text,           record.customerNumber,
            record.parameterValue, record.unit,           record.version,
            record.energy,         record.energyUnit,     record.power,
            record.powerUnit,      record.volume,         record.flow,
            record.forwardTemp,    record.returnTemp,     record.tempDiff,
            record.errorCode,      record.silent};
        static_assert(std::size(values) == 20);
        for (int i = 1; i < m_index.size(); ++i)
            table.setValueAt(m_index[i], values[i - 1]);
    }

    // The time text as the Date field stores it, converted once for all records that bear it.
    QVariant storedDate(const LocalTable &table, const QString &timeText) const
    {
        // A text that does not parse is handed on as text, leaving its conversion to the field's
        // storing rule.
        const QDateTime moment = parseDateTimeText(timeText);
        return FieldValues::toStored(table.fields()[m_index[0]],
                                     moment.isValid() ? QVariant(moment) : QVariant(timeText));
    }

private:
    QList<int> m_index;
};

} // namespace

void DiskType::openTableLog(LocalTable &table, const QString &tableName) const
{
    const QString path = filePath(tableName);
    // A missing table is created with the table log schema and primary key, and then opened like
    // an existing one.
    if (!LocalTable::exists(path)) {
        const TableSchema &schema = tableSchema(TableKind::TableLog);
        LocalTable::create(path, schema.fields, schema.primaryKey);
    }
    table.open(path);
}

void DiskType::WriteDBLogg(const QString &tableName, const QString &timeText,
                           const TableLogRecord &record)
{
    LocalTable table;
    openTableLog(table, tableName);
    table.append();
    // The column mapping is built after append, on the open table; an exception here or at post
    // leaves the record unwritten.
    const TableLogColumns columns(table);
    columns.set(table, columns.storedDate(table, timeText), record);
    table.post();
    table.close();
}

void DiskType::WriteDBLogg(
    const QString &tableName, const QString &timeText, const QList<TableLogRecord> &records,
    const std::function<void(const TableLogRecord &, const QString &)> &refused)
{
    // An empty pass returns before the table is opened, so it never creates a table log.
    if (records.isEmpty())
        return;
    LocalTable table;
    openTableLog(table, tableName);
    const TableLogColumns columns(table);
    // The date is converted once and shared by every record of the pass.
    const QVariant date = columns.storedDate(table, timeText);
    // One transaction: a thousand points cost one write to the disk, not a thousand.
    table.startTransaction();
    try {
        for (const TableLogRecord &record : records) {
            table.append();
            columns.set(table, date, record);
            try {
                // A key violation drops only this record: cancel discards it and the loop goes on
                // with the next.
                table.post();
            } catch (const ETableError &e) {
                // Any other table error leaves the loop, reaches the outer handler and undoes the
                // whole pass.
                if (!e.isKeyViolation())
                    throw;
                table.cancel();
                if (refused)
                    refused(record, e.message());
            }
        }
        table.commit();
    } catch (...) {
        table.rollback();
        throw;
    }
    table.close();
}
