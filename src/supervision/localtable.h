#pragma once

#include "supervision/tablefield.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QSqlQuery;

// One local table: the alarm, log point and timer tables of the supervision components and the
// table logs. A table keeps the file name the page gives it ("LARM.DB", a log's name + ".db");
// such a file is an SQLite database holding one table. A table of the old Paradox kind under
// such a name is recognised by its content and can be read, not changed.
//
// A LocalTable is a cursor over the records in key order (the table's primary key; the order
// of entry when it has none), with the record-at-a-time editing the point editors rely on:
// navigation, insert with the table's new-record values, edit, post, cancel, delete, locate,
// bookmarks. Errors of the store are raised as ETableError with the store's message.
//
// Records are read when first needed, not on open, so a table log that only gets a record
// appended is never read whole.
class LocalTable
{
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };

    // A remembered record: found again by its key (or, without a key, its row) after the table
    // has been closed and opened again.
    struct Bookmark
    {
        qint64 rowId = -1;
        QVariantList key;
        bool isValid() const { return rowId >= 0 || !key.isEmpty(); }
    };

    LocalTable();
    ~LocalTable();
    LocalTable(const LocalTable &) = delete;
    LocalTable &operator=(const LocalTable &) = delete;

    // True when a table file exists at path; a relative path is taken against the current
    // directory, and a name that differs only in case is found too.
    static bool exists(const QString &path);
    // The path of the file that path names (see exists), or path itself when there is none.
    static QString resolvedPath(const QString &path);

    // Creates an empty table at path with these fields and a unique primary index over the
    // fields named in primaryKey (none: no index). Key fields are required. An existing file
    // is never replaced: ETableError.
    static void create(const QString &path, const QList<FieldDef> &fields,
                       const QStringList &primaryKey);

    // Opens the table at path, read-only when asked. Throws ETableError (NotFound when the file
    // is missing) and leaves the table closed.
    void open(const QString &path, bool readOnly = false);
    // Closes the table; an edit or insert in progress is cancelled.
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // Opened read-only, or a table that can only be read (Paradox).
    bool isReadOnly() const { return m_readOnly; }
    bool isParadox() const { return m_paradox; }
    QString path() const { return m_path; }

    const QList<FieldDef> &fields() const { return m_fields; }
    QStringList primaryKey() const;
    // The index of a field (names compare without regard to case), -1 when there is none.
    int fieldIndex(const QString &name) const;
    const FieldDef &field(const QString &name) const;

    // Navigation in key order. eof() is true after next() on the last record or on an empty
    // table, bof() after prior() on the first record or right after first().
    void first();
    void last();
    void next();
    void prior();
    bool eof();
    bool bof();
    bool isEmpty();
    int recordCount();
    // 1 for the first record in key order; 0 on an empty table and while a new record is
    // being inserted.
    int recordNumber();

    // The current record's fields (in Edit and Insert: the record being edited). On an empty
    // table every field reads as null. Unknown names throw ETableError (NoSuchField).
    QVariant value(const QString &name);
    bool isNull(const QString &name);
    qint64 asInteger(const QString &name);
    double asReal(const QString &name);
    QString asText(const QString &name);
    bool asBoolean(const QString &name);
    QDateTime asDateTime(const QString &name);
    // Writes a field of the record being edited or inserted; converted to the field's type.
    void setValue(const QString &name, const QVariant &value);
    // The same for the field at index (see fieldIndex), for writers of many records.
    void setValueAt(int index, const QVariant &value);
    // Writes a value converted already (FieldValues::toStored for the field at index): a value
    // that many records share is converted once.
    void setStoredAt(int index, const QVariant &stored);

    State state() const { return m_state; }
    bool isModified() const { return m_modified; }
    // Starts a new record filled with the table's new-record values, then runs the new-record
    // handler when there is one. Moving away from a new record that nobody has changed since
    // drops it; post() writes it in any case.
    void insert();
    // The same as insert(): the new record takes its place in key order when posted.
    void append();
    // Puts the current record into edit mode (on an empty table: insert()).
    void edit();
    // Writes the record being edited or inserted; it stays the current record.
    void post();
    // Drops the changes of an edit or insert and returns to the record that was current.
    void cancel();
    // Deletes the current record; the next one (or the new last one) becomes current.
    void deleteRecord();
    // Runs after insert() has filled the new-record values; may set further fields.
    void setNewRecordHandler(std::function<void(LocalTable &)> handler);

    // Moves to the first record, in key order, whose fields equal values; false (and the
    // position unchanged) when there is none. Texts compare with regard to case.
    bool locate(const QStringList &fieldNames, const QVariantList &values);

    Bookmark bookmark();
    // Returns to a remembered record; false (position unchanged) when it is gone.
    bool gotoBookmark(const Bookmark &mark);

    // Groups changes so that they are all written or none (for example an import).
    void startTransaction();
    void commit();
    void rollback();

private:
    void openContent(const QString &file, const QByteArray &head, qint64 size, bool readOnly);
    void requireOpen() const;
    void requireWritable() const;
    void ensureLoaded();
    void loadSqlite();
    void loadParadox();
    void sortByKey();
    void leaveEditing();
    int resolveField(const QString &name) const;
    const QVariant &storedAt(int row, int column) const;
    const QVariant &currentStored(int column);
    QVariantList keyOfRow(int row) const;
    int rowOfId(qint64 rowId) const;
    [[noreturn]] void raiseSqlError(const QString &what, const QString &detail) const;
    void postInsert();
    void postEdit();
    QString connectionName() const { return m_connection; }

    State m_state = State::Inactive;
    QString m_path;
    QString m_connection;
    QString m_tableName;
    bool m_readOnly = false;
    bool m_paradox = false;
    QList<FieldDef> m_fields;
    QList<int> m_keyColumns;
    QHash<QString, int> m_exactIndex;
    mutable int m_nextGuess = 0;

    // The records in key order: m_values holds m_fields.size() values per record.
    bool m_loaded = false;
    QList<qint64> m_rowIds;
    QVariantList m_values;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    // The row to make current when the records are next read (after a post).
    qint64 m_pendingRowId = -1;

    // Edit and insert.
    QVariantList m_buffer;
    bool m_modified = false;
    qint64 m_editRowId = -1;
    std::function<void(LocalTable &)> m_newRecordHandler;
    // The INSERT of postInsert, prepared once per opening: a log appends a thousand records
    // in one go.
    std::unique_ptr<QSqlQuery> m_insertQuery;
};
