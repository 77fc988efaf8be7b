/*
 * Gives a cursor over a single table file, in SQLite or Paradox format. open looks at the file's
 * first bytes. For SQLite it keeps a connection and takes the fields and key from the file's one
 * user table; a Paradox table is read whole into memory and can only be read. SQLite records are
 * loaded on first use into m_rowIds and a flat m_values array (row * width + column), ordered by
 * key and then rowid. Each write, delete or rollback clears m_loaded so that the next read loads
 * again, and m_pendingRowId puts the cursor back on the record just written. Changes gather in
 * m_buffer in Edit or Insert state, and moving the cursor posts a changed buffer or drops an
 * unchanged one.
 */
#include "supervision/localtable.h"

#include "core/paths.h"
#include "supervision/paradoxtable.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <numeric>

namespace {

// An SQLite file begins with these 16 bytes, the text and its terminating zero byte. The explicit
// length keeps the zero.
const QByteArray SqliteMagic("SQLite format 3\0", 16);
// Another program (an import running beside the viewer) may hold the file for a moment; the
// user-interface thread waits no longer than this for it.
const QString BusyTimeout = QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000");

QString newConnectionName()
{
    // Qt keeps SQL connections by name, so each Connection needs a name no other one has; the
    // counter is atomic so that threads never share a number.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("pano_table_%1").arg(++counter);
}

// Embedded double quotes are doubled: a"b becomes "a""b".
QString quoted(const QString &identifier)
{
    QString result = identifier;
    result.replace(u'"', QLatin1String("\"\""));
    return u'"' + result + u'"';
}

// Embedded single quotes are doubled: it's becomes 'it''s'.
QString sqlLiteral(const QString &text)
{
    QString result = text;
    result.replace(u'\'', QLatin1String("''"));
    return u'\'' + result + u'\'';
}

// Opens an SQLite connection under a name of its own and removes it again on destruction,
// after every query on it has gone.
class Connection
{
public:
    Connection(const QString &file, bool readOnly)
        : m_name(newConnectionName())
    {
        // A constructor that throws gets no destructor call, so each failure here releases the
        // name itself before throwing.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
            throw ETableError(QStringLiteral(
                "The SQLite driver of Qt SQL is not installed (Debian package libqt6sql6-sqlite)"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // A read-only open adds the read-only flag to the busy timeout.
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") + BusyTimeout
                                      : BusyTimeout);
        if (!db.open()) {
            const QString error = db.lastError().text();
            release();
            throw ETableError(QStringLiteral("Cannot open %1: %2").arg(file, error));
        }
    }
    ~Connection() { release(); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Hands the connection over to someone who removes it by name.
    QString take()
    {
        // After take the destructor leaves the connection alone; whoever took the name must remove
        // it.
        QString name = m_name;
        m_name.clear();
        return name;
    }
    QString name() const { return m_name; }

private:
    void release()
    {
        if (m_name.isEmpty())
            return;
        {
            // The handle is closed and destroyed in this inner scope, because Qt removes a
            // connection cleanly only once no QSqlDatabase copy of it is left.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
    }

    QString m_name;
};

void removeConnection(const QString &name)
{
    // An empty name, as after close or before any SQLite open, does nothing.
    if (name.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The logical type of a declared column type, after the rules by which SQLite gives a column
// its affinity (with Boolean and date-time recognised first).
FieldDef fieldOfDeclaration(const QString &name, const QString &declared)
{
    FieldDef def;
    def.name = name;
    const QString upper = declared.toUpper();
    static const QRegularExpression sizePattern(QStringLiteral("\\(\\s*(\\d+)"));
    // The order of the tests decides. "DATETIME" is a date-time although it holds "TIME", "BIGINT"
    // is an integer and "VARCHAR(40)" is text of size 40. "FLOATING POINT" is an integer because
    // it holds "INT", as in SQLite's rule. A type that matches nothing, such as "BLOB", keeps
    // FieldDef's default type.
    if (upper.contains(QLatin1String("BOOL")))
        def.type = FieldType::Boolean;
    else if (upper.contains(QLatin1String("DATE")) || upper.contains(QLatin1String("TIME")))
        def.type = FieldType::DateTime;
    else if (upper.contains(QLatin1String("INT")))
        def.type = FieldType::Integer;
    else if (upper.contains(QLatin1String("CHAR")) || upper.contains(QLatin1String("CLOB")) ||
             upper.contains(QLatin1String("TEXT")) || upper.isEmpty())
        def.type = FieldType::Text;
    else if (upper.contains(QLatin1String("REAL")) || upper.contains(QLatin1String("FLOA")) ||
             upper.contains(QLatin1String("DOUB")) || upper.contains(QLatin1String("NUM")) ||
             upper.contains(QLatin1String("DEC")))
        def.type = FieldType::Real;
    // Only text fields carry a size, taken from the first number in parentheses.
    if (def.type == FieldType::Text) {
        const QRegularExpressionMatch match = sizePattern.match(declared);
        if (match.hasMatch())
            def.size = match.captured(1).toInt();
    }
    return def;
}

QString declarationOf(const FieldDef &def)
{
    // Written so that fieldOfDeclaration reads the type back unchanged: a text field of size 40
    // becomes TEXT(40) and returns as Text of size 40.
    switch (def.type) {
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Real:
        return QStringLiteral("REAL");
    case FieldType::Text:
        return def.size > 0 ? QStringLiteral("TEXT(%1)").arg(def.size) : QStringLiteral("TEXT");
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::DateTime:
        return QStringLiteral("DATETIME");
    }
    return {};
}

// A column default as SQLite reports it (the text of its expression), read back as a value.
QVariant defaultOf(const FieldDef &def, const QVariant &expression)
{
    if (expression.isNull())
        return {};
    const QString text = expression.toString().trimmed();
    QVariant literal;
    // A quoted default has its quotes taken off and doubled quotes undone, so 'it''s' becomes
    // it's.
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\'')) {
        QString inner =
            text.sliced(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        // An empty default is an empty text, not a missing value.
        if (inner.isNull())
            inner = QLatin1String("");
        literal = inner;
    } else {
        bool ok = false;
        // Integers are tried before reals, so 10 stays an integer. An expression such as
        // CURRENT_TIMESTAMP is neither and gives no default.
        const qint64 whole = text.toLongLong(&ok);
        if (ok) {
            literal = whole;
        } else {
            const double real = text.toDouble(&ok);
            if (!ok)
                return {};
            literal = real;
        }
    }
    // A default the field cannot hold gives no default, rather than a table that cannot be opened.
    try {
        return FieldValues::typed(def, FieldValues::toStored(def, literal));
    } catch (const ETableError &) {
        return {};
    }
}

QString defaultLiteral(const FieldDef &def)
{
    // A null default adds no DEFAULT clause. Integers and Booleans are written as numbers, and
    // texts and date-times as quoted literals.
    const QVariant stored = FieldValues::toStored(def, def.newValue);
    if (stored.isNull())
        return {};
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::Boolean:
        return QString::number(stored.toLongLong());
    case FieldType::Real:
        return FieldValues::realText(stored.toDouble());
    case FieldType::Text:
    case FieldType::DateTime:
        return sqlLiteral(stored.toString());
    }
    return {};
}

const QVariant &nullValue()
{
    // A static value, so that a reference can be returned when there is no current record.
    static const QVariant null;
    return null;
}

} // namespace

LocalTable::LocalTable() = default;

LocalTable::~LocalTable()
{
    close();
}

QString LocalTable::resolvedPath(const QString &path)
{
    return Paths::resolve(path);
}

bool LocalTable::exists(const QString &path)
{
    // An empty path is never a table, and is not resolved.
    return !path.isEmpty() && QFileInfo(resolvedPath(path)).isFile();
}

void LocalTable::create(const QString &path, const QList<FieldDef> &fields,
                        const QStringList &primaryKey)
{
    // Every check comes before the file is touched. Field names compare without regard to case, so
    // "Name" and "NAME" count as the same field twice, and each key field must be one of the
    // fields.
    if (fields.isEmpty())
        throw ETableError(QStringLiteral("Cannot create %1: a table needs fields").arg(path));
    QStringList seen;
    for (const FieldDef &def : fields) {
        if (def.name.trimmed().isEmpty())
            throw ETableError(QStringLiteral("Cannot create %1: a field has no name").arg(path));
        if (seen.contains(def.name, Qt::CaseInsensitive))
            throw ETableError(QStringLiteral("Cannot create %1: the field %2 is named twice")
                                  .arg(path, def.name));
        seen.append(def.name);
    }
    for (const QString &key : primaryKey) {
        if (!seen.contains(key, Qt::CaseInsensitive))
            throw ETableError(
                QStringLiteral("Cannot create %1: the key field %2 is not a field of the table")
                    .arg(path, key));
    }
    // The table is named after the file's base name: TIMER.DB gives TIMER and log.old.db gives
    // log.old. A name such as ".db" has an empty base and gives "Table".
    const QString target = Paths::toNative(path);
    if (exists(target))
        throw ETableError(QStringLiteral("The table %1 already exists").arg(target));
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        throw ETableError(QStringLiteral("Cannot create %1: the directory %2 does not exist")
                              .arg(target, info.absolutePath()));

    QStringList columns;
    for (const FieldDef &def : fields) {
        const bool isKey = primaryKey.contains(def.name, Qt::CaseInsensitive);
        QString column = quoted(def.name) + u' ' + declarationOf(def);
        // SQLite would let a key field be empty; a key must name its record.
        if (def.required || isKey)
            column += QStringLiteral(" NOT NULL");
        const QString defaultText = defaultLiteral(def);
        if (!defaultText.isEmpty())
            column += QStringLiteral(" DEFAULT ") + defaultText;
        columns.append(column);
    }
    if (!primaryKey.isEmpty()) {
        QStringList keys;
        for (const QString &key : primaryKey)
            keys.append(quoted(key));
        columns.append(QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QLatin1String(", "))));
    }
    QString tableName = info.completeBaseName();
    if (tableName.isEmpty())
        tableName = QStringLiteral("Table");
    const QString statement = QStringLiteral("CREATE TABLE %1 (%2)")
                                  .arg(quoted(tableName), columns.join(QLatin1String(", ")));

    // Built under a name of its own and then renamed, so that nobody ever opens a table that
    // is only half made.
    const QString building =
        target + QStringLiteral(".creating-%1").arg(QCoreApplication::applicationPid());
    // A file left from an earlier try of the same process is removed first.
    QFile::remove(building);
    try {
        // The connection is closed at the end of the try block, so the file is no longer open when
        // it is renamed.
        Connection connection(building, false);
        QSqlQuery query(QSqlDatabase::database(connection.name(), false));
        if (!query.exec(statement))
            throw ETableError(
                QStringLiteral("Cannot create %1: %2").arg(target, query.lastError().text()));
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    // QFile::rename does not overwrite, so a table that appeared at the target in the meantime
    // makes this fail and the new file is dropped.
    if (!QFile::rename(building, target)) {
        QFile::remove(building);
        throw ETableError(
            QStringLiteral("Cannot create %1: the file cannot be written").arg(target));
    }
}

void LocalTable::open(const QString &path, bool readOnly)
{
    // Any table open before is closed first, even if the new one then fails to open.
    close();
    const QString file = resolvedPath(path);
    if (!QFileInfo(file).isFile())
        throw ETableError(QStringLiteral("Table does not exist: %1").arg(file),
                          ETableError::Kind::NotFound);
    QByteArray head;
    qint64 size = 0;
    {
        QFile probe(file);
        if (!probe.open(QIODevice::ReadOnly))
            throw ETableError(QStringLiteral("Cannot open %1: %2").arg(file, probe.errorString()));
        // Only the first bytes are read, enough for the format tests; the size tells an empty file
        // apart.
        head = probe.read(0x58);
        size = probe.size();
    }

    try {
        openContent(file, head, size, readOnly);
    } catch (...) {
        // Nothing of a table that could not be opened stays behind.
        close();
        throw;
    }
}

void LocalTable::openContent(const QString &file, const QByteArray &head, qint64 size,
                             bool readOnly)
{
    m_path = file;
    // An empty file goes down the SQLite path, where it holds no table and so fails with that
    // message.
    if (size == 0 || head.startsWith(SqliteMagic)) {
        Connection connection(file, readOnly);
        QSqlDatabase db = QSqlDatabase::database(connection.name(), false);
        QSqlQuery tables(db);
        // Tables whose names begin with "sqlite_" are SQLite's own and are left out. Exactly one
        // table must remain.
        if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                        "substr(name, 1, 7) <> 'sqlite_'")))
            throw ETableError(
                QStringLiteral("Cannot open %1: %2").arg(file, tables.lastError().text()));
        QStringList names;
        while (tables.next())
            names.append(tables.value(0).toString());
        if (names.size() != 1)
            throw ETableError(names.isEmpty() ? QStringLiteral("%1 holds no table").arg(file)
                                              : QStringLiteral("%1 holds %2 tables instead of one")
                                                    .arg(file)
                                                    .arg(names.size()));
        QList<FieldDef> fields;
        QList<QPair<int, int>> keys;
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(names.first()))))
            throw ETableError(
                QStringLiteral("Cannot open %1: %2").arg(file, info.lastError().text()));
        while (info.next()) {
            // The columns of table_info are the field's position, name, declared type, NOT NULL
            // flag, default and position in the primary key.
            FieldDef def = fieldOfDeclaration(info.value(1).toString(), info.value(2).toString());
            def.required = info.value(3).toInt() != 0;
            def.newValue = defaultOf(def, info.value(4));
            const int keyPosition = info.value(5).toInt();
            // The key position counts from 1 in the key's own order. For PRIMARY KEY (B, A), with
            // A as column 0 and B as column 1, keys holds (2,0) and (1,1), which sort to the key
            // columns [1, 0].
            if (keyPosition > 0)
                keys.append({keyPosition, int(fields.size())});
            fields.append(def);
        }
        std::sort(keys.begin(), keys.end());
        m_keyColumns.clear();
        for (const auto &key : keys)
            m_keyColumns.append(key.second);
        m_fields = fields;
        m_tableName = names.first();
        m_readOnly = readOnly;
        m_paradox = false;
        // Both queries are finished before the connection is kept, so no statement stays active on
        // it. If anything above throws, the Connection's destructor removes it.
        info.finish();
        tables.finish();
        m_connection = connection.take();
    } else if (ParadoxTable::looksLikeParadox(head, size)) {
        // A Paradox table is read at once and is never changed. Its key is its first keyFieldCount
        // fields, and its row ids are the record positions before sorting.
        ParadoxContent content = ParadoxTable::read(file);
        m_fields = content.fields;
        m_keyColumns.clear();
        for (int k = 0; k < content.keyFieldCount; ++k)
            m_keyColumns.append(k);
        m_rowIds.clear();
        m_values.clear();
        for (int r = 0; r < content.records.size(); ++r) {
            m_rowIds.append(r);
            m_values.append(content.records[r]);
        }
        m_readOnly = true;
        m_paradox = true;
        sortByKey();
        m_loaded = true;
    } else {
        throw ETableError(
            QStringLiteral("%1 is neither an SQLite table nor a Paradox table").arg(file));
    }

    m_exactIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_exactIndex.insert(m_fields[i].name, i);
    m_state = State::Browse;
    m_pendingRowId = -1;
    // An SQLite table is not loaded yet, so the cursor stays at -1 with eof false until the first
    // read loads it.
    m_current = m_loaded && !m_rowIds.isEmpty() ? 0 : -1;
    m_bof = true;
    m_eof = m_loaded && m_rowIds.isEmpty();
}

void LocalTable::close()
{
    // Everything is reset, so that a failed open leaves the same closed table as a fresh one.
    m_buffer.clear();
    m_modified = false;
    m_insertQuery.reset();
    removeConnection(m_connection);
    m_connection.clear();
    m_state = State::Inactive;
    m_loaded = false;
    m_rowIds.clear();
    m_values.clear();
    m_fields.clear();
    m_keyColumns.clear();
    m_exactIndex.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_pendingRowId = -1;
    m_readOnly = false;
    m_paradox = false;
    m_path.clear();
    m_tableName.clear();
}

QStringList LocalTable::primaryKey() const
{
    QStringList names;
    for (int column : m_keyColumns)
        names.append(m_fields[column].name);
    return names;
}

int LocalTable::fieldIndex(const QString &name) const
{
    // Readers mostly take the fields of a record in the table's order, so the field after the
    // last one found is tried first: one comparison instead of hashing the name.
    if (m_nextGuess < m_fields.size() && m_fields[m_nextGuess].name == name)
        return m_nextGuess++;
    const auto exact = m_exactIndex.constFind(name);
    if (exact != m_exactIndex.constEnd()) {
        m_nextGuess = *exact + 1;
        return *exact;
    }
    // A match that differs only in case is found by this scan and does not move the guess.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int LocalTable::resolveField(const QString &name) const
{
    requireOpen();
    const int index = fieldIndex(name);
    if (index < 0)
        throw ETableError(QStringLiteral("Field '%1' not found").arg(name),
                          ETableError::Kind::NoSuchField);
    // Every field access passes through here, so it also throws on a closed table.
    return index;
}

const FieldDef &LocalTable::field(const QString &name) const
{
    return m_fields[resolveField(name)];
}

void LocalTable::requireOpen() const
{
    if (m_state == State::Inactive)
        throw ETableError(QStringLiteral("Cannot perform this operation on a closed table"));
}

void LocalTable::requireWritable() const
{
    requireOpen();
    if (m_paradox)
        throw ETableError(
            QStringLiteral("%1 is a Paradox table, which can only be read; convert it "
                           "with pktable convert to change it")
                .arg(m_path),
            ETableError::Kind::ReadOnly);
    if (m_readOnly)
        throw ETableError(QStringLiteral("Cannot modify a read-only table (%1)").arg(m_path),
                          ETableError::Kind::ReadOnly);
}

void LocalTable::raiseSqlError(const QString &what, const QString &detail) const
{
    // SQLite's "database is locked" and busy errors get wording that names another program, since
    // the busy timeout has already run out.
    if (detail.contains(QLatin1String("locked"), Qt::CaseInsensitive) ||
        detail.contains(QLatin1String("busy"), Qt::CaseInsensitive))
        throw ETableError(
            QStringLiteral("Cannot %1 %2: the table is in use by another program (%3)")
                .arg(what, m_path, detail));
    throw ETableError(QStringLiteral("Cannot %1 %2: %3").arg(what, m_path, detail));
}

void LocalTable::ensureLoaded()
{
    requireOpen();
    // A Paradox table is loaded when opened, so only SQLite tables reach loadSqlite.
    if (m_loaded)
        return;
    loadSqlite();
}

void LocalTable::loadSqlite()
{
    QStringList columns{QStringLiteral("rowid")};
    for (const FieldDef &def : std::as_const(m_fields))
        columns.append(quoted(def.name));
    QStringList order;
    for (int column : std::as_const(m_keyColumns))
        order.append(quoted(m_fields[column].name));
    // Ordered by the key columns and then by rowid, so a table without a key keeps rowid order and
    // equal keys keep a fixed order.
    order.append(QStringLiteral("rowid"));
    const QString statement = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(columns.join(QLatin1String(", ")), quoted(m_tableName),
                                       order.join(QLatin1String(", ")));

    m_rowIds.clear();
    m_values.clear();
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        // Room for every record at once: a big table is not copied again and again as it grows.
        if (query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(m_tableName))) &&
            query.next()) {
            const qsizetype count = query.value(0).toLongLong();
            m_rowIds.reserve(count);
            m_values.reserve(count * m_fields.size());
        }
        query.finish();
        // finish frees the count's result before the same query is used again; forward-only
        // reading keeps Qt from caching rows it has already passed.
        query.setForwardOnly(true);
        if (!query.exec(statement))
            raiseSqlError(QStringLiteral("read"), query.lastError().text());
        const int width = int(m_fields.size());
        while (query.next()) {
            m_rowIds.append(query.value(0).toLongLong());
            for (int i = 1; i <= width; ++i)
                m_values.append(query.value(i));
        }
        // next() returns false on an error as well as at the end, so the error is checked after
        // the loop.
        if (query.lastError().isValid())
            raiseSqlError(QStringLiteral("read"), query.lastError().text());
    }
    m_loaded = true;

    // After a post the cursor goes to the record written, if the reload still holds it. Otherwise
    // it goes back to the first record.
    const int found = m_pendingRowId >= 0 ? rowOfId(m_pendingRowId) : -1;
    m_pendingRowId = -1;
    if (found >= 0) {
        m_current = found;
        m_bof = m_eof = false;
    } else {
        m_current = m_rowIds.isEmpty() ? -1 : 0;
        m_bof = true;
        m_eof = m_rowIds.isEmpty();
    }
}

void LocalTable::sortByKey()
{
    if (m_keyColumns.isEmpty())
        return;
    const int width = int(m_fields.size());
    QList<int> order(m_rowIds.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so Paradox records with equal keys keep their order in the file.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int column : std::as_const(m_keyColumns)) {
            const int c = FieldValues::compare(m_fields[column], m_values[a * width + column],
                                               m_values[b * width + column]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    QList<qint64> rowIds;
    QVariantList values;
    for (int row : order) {
        rowIds.append(m_rowIds[row]);
        for (int i = 0; i < width; ++i)
            values.append(m_values[row * width + i]);
    }
    m_rowIds = rowIds;
    m_values = values;
}

int LocalTable::rowOfId(qint64 rowId) const
{
    // A linear search over the row ids.
    const qsizetype index = m_rowIds.indexOf(rowId);
    return index < 0 ? -1 : int(index);
}

const QVariant &LocalTable::storedAt(int row, int column) const
{
    // With 3 fields, row 2, column 1 sits at 2 * 3 + 1 = 7.
    return m_values[row * m_fields.size() + column];
}

const QVariant &LocalTable::currentStored(int column)
{
    // While editing, reads come from the buffer, so that a value set is seen before it is posted.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[column];
    ensureLoaded();
    return m_current < 0 ? nullValue() : storedAt(m_current, column);
}

QVariantList LocalTable::keyOfRow(int row) const
{
    QVariantList key;
    for (int column : m_keyColumns)
        key.append(storedAt(row, column));
    return key;
}

void LocalTable::leaveEditing()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Moving the cursor posts a changed buffer, which can throw, and drops an unchanged one.
    if (m_modified)
        post();
    else
        cancel();
}

void LocalTable::first()
{
    requireOpen();
    leaveEditing();
    ensureLoaded();
    m_current = m_rowIds.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rowIds.isEmpty();
}

void LocalTable::last()
{
    requireOpen();
    leaveEditing();
    ensureLoaded();
    // On an empty table this leaves the cursor at -1 with both bof and eof set.
    m_current = int(m_rowIds.size()) - 1;
    m_eof = true;
    m_bof = m_rowIds.isEmpty();
}

void LocalTable::next()
{
    requireOpen();
    leaveEditing();
    ensureLoaded();
    if (m_current + 1 < m_rowIds.size()) {
        ++m_current;
        m_bof = m_eof = false;
    } else {
        // At the end the cursor stays on the last record and only eof is set.
        m_eof = true;
        m_bof = m_rowIds.isEmpty();
    }
}

void LocalTable::prior()
{
    requireOpen();
    leaveEditing();
    ensureLoaded();
    if (m_current > 0) {
        --m_current;
        m_bof = m_eof = false;
    } else {
        m_bof = true;
        m_eof = m_rowIds.isEmpty();
    }
}

bool LocalTable::eof()
{
    ensureLoaded();
    return m_eof;
}

bool LocalTable::bof()
{
    ensureLoaded();
    return m_bof;
}

bool LocalTable::isEmpty()
{
    return recordCount() == 0;
}

int LocalTable::recordCount()
{
    ensureLoaded();
    return int(m_rowIds.size());
}

int LocalTable::recordNumber()
{
    ensureLoaded();
    if (m_state == State::Insert)
        return 0;
    // Numbers count from 1. A record being inserted is 0, and so is the cursor of an empty table.
    return m_current + 1;
}

QVariant LocalTable::value(const QString &name)
{
    const int column = resolveField(name);
    return FieldValues::typed(m_fields[column], currentStored(column));
}

bool LocalTable::isNull(const QString &name)
{
    return currentStored(resolveField(name)).isNull();
}

qint64 LocalTable::asInteger(const QString &name)
{
    const int column = resolveField(name);
    return FieldValues::asInteger(m_fields[column].name, currentStored(column));
}

double LocalTable::asReal(const QString &name)
{
    const int column = resolveField(name);
    return FieldValues::asReal(m_fields[column].name, currentStored(column));
}

QString LocalTable::asText(const QString &name)
{
    const int column = resolveField(name);
    return FieldValues::asText(m_fields[column], currentStored(column));
}

bool LocalTable::asBoolean(const QString &name)
{
    const int column = resolveField(name);
    return FieldValues::asBoolean(m_fields[column].name, currentStored(column));
}

QDateTime LocalTable::asDateTime(const QString &name)
{
    const int column = resolveField(name);
    return FieldValues::asDateTime(m_fields[column].name, currentStored(column));
}

void LocalTable::setValue(const QString &name, const QVariant &value)
{
    const int column = resolveField(name);
    if (m_state != State::Edit && m_state != State::Insert)
        throw ETableError(QStringLiteral("Table not in edit or insert mode (%1)").arg(m_path));
    // The conversion to the field's stored form can throw for a value the field cannot hold. The
    // buffer then keeps the earlier value.
    m_buffer[column] = FieldValues::toStored(m_fields[column], value);
    m_modified = true;
}

void LocalTable::setValueAt(int index, const QVariant &value)
{
    if (index < 0 || index >= m_fields.size())
        throw ETableError(QStringLiteral("No field %1 in %2").arg(index).arg(m_path),
                          ETableError::Kind::NoSuchField);
    if (m_state != State::Edit && m_state != State::Insert)
        throw ETableError(QStringLiteral("Table not in edit or insert mode (%1)").arg(m_path));
    m_buffer[index] = FieldValues::toStored(m_fields[index], value);
    m_modified = true;
}

void LocalTable::setStoredAt(int index, const QVariant &stored)
{
    if (index < 0 || index >= m_fields.size())
        throw ETableError(QStringLiteral("No field %1 in %2").arg(index).arg(m_path),
                          ETableError::Kind::NoSuchField);
    if (m_state != State::Edit && m_state != State::Insert)
        throw ETableError(QStringLiteral("Table not in edit or insert mode (%1)").arg(m_path));
    // The value is taken as already stored, with no conversion.
    m_buffer[index] = stored;
    m_modified = true;
}

void LocalTable::setNewRecordHandler(std::function<void(LocalTable &)> handler)
{
    m_newRecordHandler = std::move(handler);
}

void LocalTable::insert()
{
    requireWritable();
    // A record being edited is posted or dropped before the new one starts.
    leaveEditing();
    m_buffer.clear();
    // The new record starts from each field's default.
    for (const FieldDef &def : std::as_const(m_fields))
        m_buffer.append(FieldValues::toStored(def, def.newValue));
    m_state = State::Insert;
    m_modified = false;
    m_editRowId = -1;
    if (m_newRecordHandler)
        m_newRecordHandler(*this);
    // Only the caller's own changes count: a new record left untouched is dropped when the
    // cursor moves on, and written only by an explicit post().
    m_modified = false;
}

void LocalTable::append()
{
    // The same as insert, because the place of a new record comes from the key order after
    // reloading.
    insert();
}

void LocalTable::edit()
{
    requireWritable();
    // A second call while editing keeps the buffer as it stands.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    ensureLoaded();
    // With no current record, on an empty table, editing starts a new record.
    if (m_current < 0) {
        insert();
        return;
    }
    m_buffer.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_buffer.append(storedAt(m_current, i));
    m_editRowId = m_rowIds[m_current];
    m_state = State::Edit;
    m_modified = false;
}

void LocalTable::cancel()
{
    requireOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_buffer.clear();
    m_modified = false;
    m_editRowId = -1;
    m_state = State::Browse;
}

void LocalTable::post()
{
    requireOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    for (int i = 0; i < m_fields.size(); ++i) {
        // Required fields and key fields must hold a value. On a throw the table stays in Edit or
        // Insert with the buffer kept.
        if (m_buffer[i].isNull() && (m_fields[i].required || m_keyColumns.contains(i)))
            throw ETableError(QStringLiteral("Field '%1' must have a value").arg(m_fields[i].name));
    }
    // An inserted record is written even when untouched; an edited one only if something was set.
    if (m_state == State::Insert)
        postInsert();
    else if (m_modified)
        postEdit();
    m_buffer.clear();
    m_modified = false;
    m_editRowId = -1;
    m_state = State::Browse;
}

namespace {

QVariant bindable(const QVariant &stored)
{
    // Qt binds an invalid QVariant as NULL only when it carries a type.
    return stored.isNull() ? QVariant(QMetaType::fromType<QString>()) : stored;
}

bool isKeyViolation(const QSqlError &error)
{
    // These are the texts of SQLite's messages for a duplicate key.
    const QString text = error.databaseText();
    return text.contains(QLatin1String("UNIQUE constraint failed")) ||
           text.contains(QLatin1String("PRIMARY KEY must be unique")) ||
           text.contains(QLatin1String("not unique"));
}

} // namespace

void LocalTable::postInsert()
{
    // The insert is prepared once per open and reused; close resets it. The placeholders follow
    // the order of m_fields, which is also the buffer's order.
    if (!m_insertQuery) {
        QStringList columns, marks;
        for (const FieldDef &def : std::as_const(m_fields)) {
            columns.append(quoted(def.name));
            marks.append(QStringLiteral("?"));
        }
        auto query = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connection, false));
        if (!query->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(m_tableName), columns.join(QLatin1String(", ")),
                                     marks.join(QLatin1String(", ")))))
            raiseSqlError(QStringLiteral("write to"), query->lastError().text());
        m_insertQuery = std::move(query);
    }
    QSqlQuery &query = *m_insertQuery;
    for (int i = 0; i < m_buffer.size(); ++i)
        query.bindValue(i, bindable(m_buffer[i]));
    if (!query.exec()) {
        if (isKeyViolation(query.lastError())) {
            QStringList key;
            for (int column : std::as_const(m_keyColumns))
                key.append(m_fields[column].name + u'=' +
                           FieldValues::asText(m_fields[column], m_buffer[column]));
            throw ETableError(
                QStringLiteral("Key violation: %1 already holds a record with the key %2")
                    .arg(m_path, key.join(QLatin1String(", "))),
                ETableError::Kind::KeyViolation);
        }
        raiseSqlError(QStringLiteral("write to"), query.lastError().text());
    }
    m_loaded = false;
    // The new record's rowid, so that the reload puts the cursor on it.
    m_pendingRowId = query.lastInsertId().toLongLong();
}

void LocalTable::postEdit()
{
    QStringList assignments;
    // Every field is written, and the record is found by its rowid, so a change of key still
    // reaches the right record.
    for (const FieldDef &def : std::as_const(m_fields))
        assignments.append(quoted(def.name) + QStringLiteral(" = ?"));
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                               .arg(quoted(m_tableName), assignments.join(QLatin1String(", ")))))
            raiseSqlError(QStringLiteral("write to"), query.lastError().text());
        for (const QVariant &value : std::as_const(m_buffer))
            query.addBindValue(bindable(value));
        query.addBindValue(m_editRowId);
        if (!query.exec()) {
            if (isKeyViolation(query.lastError())) {
                QStringList key;
                for (int column : std::as_const(m_keyColumns))
                    key.append(m_fields[column].name + u'=' +
                               FieldValues::asText(m_fields[column], m_buffer[column]));
                throw ETableError(
                    QStringLiteral("Key violation: %1 already holds a record with the key %2")
                        .arg(m_path, key.join(QLatin1String(", "))),
                    ETableError::Kind::KeyViolation);
            }
            raiseSqlError(QStringLiteral("write to"), query.lastError().text());
        }
    }
    m_loaded = false;
    m_pendingRowId = m_editRowId;
}

void LocalTable::deleteRecord()
{
    requireWritable();
    // A record being inserted is simply dropped, because it is not in the file yet.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // Unposted changes to the current record are dropped before it is deleted.
    cancel();
    ensureLoaded();
    if (m_current < 0)
        throw ETableError(
            QStringLiteral("Cannot perform this operation on an empty table (%1)").arg(m_path));
    const int position = m_current;
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_tableName)));
        query.addBindValue(m_rowIds[position]);
        if (!query.exec())
            raiseSqlError(QStringLiteral("delete from"), query.lastError().text());
    }
    m_loaded = false;
    ensureLoaded();
    // The cursor stays at the same position, or moves to the new last record: deleting index 4 of
    // 5 records leaves index 3.
    m_current = m_rowIds.isEmpty() ? -1 : qMin(position, int(m_rowIds.size()) - 1);
    m_bof = m_current <= 0;
    m_eof = m_rowIds.isEmpty();
}

bool LocalTable::locate(const QStringList &fieldNames, const QVariantList &values)
{
    requireOpen();
    if (fieldNames.size() != values.size())
        throw ETableError(QStringLiteral("Locate needs one value per field"));
    QList<int> columns;
    QVariantList wanted;
    for (int i = 0; i < fieldNames.size(); ++i) {
        // Field names are resolved before leaving editing, so an unknown name throws with the
        // buffer still kept.
        const int column = resolveField(fieldNames[i]);
        columns.append(column);
        try {
            wanted.append(FieldValues::toStored(m_fields[column], values[i]));
        } catch (const ETableError &) {
            // A value that cannot be held by the field matches no record.
            return false;
        }
    }
    leaveEditing();
    ensureLoaded();
    // The first match in key order wins. With no match the cursor stays where it was.
    for (int row = 0; row < m_rowIds.size(); ++row) {
        bool equal = true;
        for (int i = 0; i < columns.size() && equal; ++i)
            equal = FieldValues::compare(m_fields[columns[i]], storedAt(row, columns[i]),
                                         wanted[i]) == 0;
        if (equal) {
            m_current = row;
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

LocalTable::Bookmark LocalTable::bookmark()
{
    ensureLoaded();
    if (m_current < 0)
        return {};
    // The bookmark holds both the rowid and the key values of the record.
    return {m_rowIds[m_current], keyOfRow(m_current)};
}

bool LocalTable::gotoBookmark(const Bookmark &mark)
{
    requireOpen();
    if (!mark.isValid())
        return false;
    leaveEditing();
    ensureLoaded();
    int found = -1;
    // A table with a key finds the record again by its key values, which still hold after a reload
    // has changed rowids. Without a key, or with a key of a different width, the rowid decides.
    if (!m_keyColumns.isEmpty() && mark.key.size() == m_keyColumns.size()) {
        for (int row = 0; row < m_rowIds.size() && found < 0; ++row) {
            bool equal = true;
            for (int k = 0; k < m_keyColumns.size() && equal; ++k)
                equal = FieldValues::compare(m_fields[m_keyColumns[k]],
                                             storedAt(row, m_keyColumns[k]), mark.key[k]) == 0;
            if (equal)
                found = row;
        }
    } else {
        found = rowOfId(mark.rowId);
    }
    if (found < 0)
        return false;
    m_current = found;
    m_bof = m_eof = false;
    return true;
}

void LocalTable::startTransaction()
{
    requireWritable();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The transaction belongs to the connection, so later posts are part of it until commit or
    // rollback.
    if (!db.transaction())
        raiseSqlError(QStringLiteral("start a transaction on"), db.lastError().text());
}

void LocalTable::commit()
{
    requireWritable();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.commit())
        raiseSqlError(QStringLiteral("commit to"), db.lastError().text());
}

void LocalTable::rollback()
{
    requireWritable();
    // The buffer is dropped, and the loaded records are read again, because they may hold changes
    // the rollback undid.
    cancel();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.rollback())
        raiseSqlError(QStringLiteral("roll back"), db.lastError().text());
    m_loaded = false;
}
