/*
 * Reads a Paradox data file whole into a ParadoxContent through pxlib. read first checks the
 * header bytes itself and rejects files shorter than the header claims. It then opens the file
 * with pxlib in a Document that closes and frees it on every exit, throws included. Each pxlib
 * field becomes a FieldDef and the leading key fields are marked required. Each record is
 * converted value by value into the stored form before pxlib's copy is freed.
 */
#include "supervision/paradoxtable.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <cmath>
#include <mutex>
// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

namespace {

// pxlib counts dates in days and timestamps in milliseconds from 1 January of year 1; its
// day-number conversions take the serial day number of that date as their base.
constexpr long FirstDaySerial = 1721425;
// Milliseconds in one day (24 × 60 × 60 × 1000), used to split a timestamp into whole days and the
// time within the day.
constexpr double MsPerDay = 86400000.0;

// Callers keep at + 2 within data; looksLikeParadox reads no further than offset 0x22 after
// checking for 0x58 bytes.
quint16 le16(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

void bootPxlib()
{
    // PX_boot runs once per process, however many tables are opened.
    static std::once_flag once;
    std::call_once(once, [] { PX_boot(); });
}

void collectError(pxdoc_t *, int level, const char *message, void *data)
{
    // Warnings are dropped; other messages go to the Document's list, whose last entry lastError
    // reports.
    if (level != PX_Warning && data)
        static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(message).trimmed());
}

// One open pxlib document, closed and freed on every path.
class Document
{
public:
    Document()
    {
        bootPxlib();
        // A null document is handled: read checks get() and the destructor skips it.
        m_doc = PX_new3(collectError, nullptr, nullptr, nullptr, &m_errors);
    }
    ~Document()
    {
        if (!m_doc)
            return;
        // PX_close is called only after setOpen, that is after PX_open_file succeeded.
        if (m_open)
            PX_close(m_doc);
        PX_delete(m_doc);
    }
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    pxdoc_t *get() const { return m_doc; }
    void setOpen() { m_open = true; }
    QString lastError() const
    {
        return m_errors.isEmpty() ? QStringLiteral("unknown error") : m_errors.constLast();
    }

private:
    pxdoc_t *m_doc = nullptr;
    bool m_open = false;
    QStringList m_errors;
};

FieldDef fieldOf(const pxfield_t &field)
{
    FieldDef def;
    def.name = QString::fromLatin1(field.px_fname);
    switch (field.px_ftype) {
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        def.type = FieldType::Integer;
        break;
    case pxfNumber:
    case pxfCurrency:
    case pxfBCD:
        def.type = FieldType::Real;
        break;
    case pxfLogical:
        def.type = FieldType::Boolean;
        break;
    case pxfDate:
    case pxfTimestamp:
        def.type = FieldType::DateTime;
        break;
    case pxfAlpha:
        def.type = FieldType::Text;
        def.size = field.px_flen;
        break;
    default:
        // Times of day, memos and binary fields: kept as text (binary ones stay empty).
        def.type = FieldType::Text;
        break;
    }
    return def;
}

QDate dateOfDayNumber(long days)
{
    int year = 0, month = 0, day = 0;
    // days is an offset from FirstDaySerial. A result that is no valid date gives an invalid
    // QDate, which callers turn into null.
    PX_SdnToGregorian(days + FirstDaySerial, &year, &month, &day);
    return QDate(year, month, day);
}

QString textOf(const pxval_t &value, bool utf8)
{
    // qstrnlen stops at the first NUL within len, so padding after the text is cut off. The bytes
    // are copied before pxlib's buffer is freed.
    const QByteArray bytes(value.value.str.val, qstrnlen(value.value.str.val, value.value.str.len));
    return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QVariant storedValue(const FieldDef &def, int paradoxType, const pxval_t &value, bool utf8)
{
    if (value.isnull)
        return {};
    switch (paradoxType) {
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        return qint64(value.value.lval);
    case pxfLogical:
        return qint64(value.value.lval != 0 ? 1 : 0);
    case pxfNumber:
    case pxfCurrency:
        return value.value.dval;
    case pxfDate: {
        const QDate date = dateOfDayNumber(value.value.lval);
        return date.isValid() ? FieldValues::toStored(def, date.startOfDay()) : QVariant();
    }
    case pxfTimestamp: {
        // floor keeps the time part non-negative: 129600000 ms is day 1 plus 43200000 ms, twelve
        // hours into it.
        const double days = std::floor(value.value.dval / MsPerDay);
        const QDate date = dateOfDayNumber(long(days));
        const qint64 ms = qRound64(value.value.dval - days * MsPerDay);
        if (!date.isValid())
            return {};
        return FieldValues::toStored(def, date.startOfDay().addMSecs(ms));
    }
    case pxfTime:
        // Times of day become ISO text, matching the Text type fieldOf gives them.
        return QTime::fromMSecsSinceStartOfDay(int(value.value.lval)).toString(Qt::ISODate);
    case pxfAlpha:
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return value.value.str.val ? textOf(value, utf8) : QString();
    case pxfBCD:
        // BCD digits are read as Latin-1 text and left to FieldValues::toStored to convert for the
        // field.
        return value.value.str.val ? FieldValues::toStored(def, textOf(value, false)) : QVariant();
    default:
        return {};
    }
}

void freeRecord(pxdoc_t *doc, pxval_t **values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!values[i])
            continue;
        const int type = values[i]->type;
        // Number types keep their value in lval or dval, so only the others own a string buffer.
        // Everything is released through the document's own free.
        const bool isNumber = type == pxfShort || type == pxfLong || type == pxfAutoInc ||
                              type == pxfLogical || type == pxfDate || type == pxfTime ||
                              type == pxfNumber || type == pxfCurrency || type == pxfTimestamp;
        if (!isNumber && values[i]->value.str.val)
            doc->free(doc, values[i]->value.str.val);
        doc->free(doc, values[i]);
    }
    doc->free(doc, values);
}

} // namespace

namespace ParadoxTable {

bool looksLikeParadox(const QByteArray &head, qint64 fileSize)
{
    if (head.size() < 0x58)
        return false;
    // Offsets: record size at 0, header size at 2, file type at 4, block size in kilobytes at 5,
    // field count at 0x21.
    const quint16 recordSize = le16(head, 0);
    const quint16 headerSize = le16(head, 2);
    const quint8 fileType = quint8(head[4]);
    const quint8 maxTableSize = quint8(head[5]);
    const quint16 fieldCount = le16(head, 0x21);
    const bool knownBlockSize = maxTableSize == 1 || maxTableSize == 2 || maxTableSize == 3 ||
                                maxTableSize == 4 || maxTableSize == 8 || maxTableSize == 16 ||
                                maxTableSize == 32;
    // A header larger than the file, an unknown file type or block size, or a field count of 0 or
    // above 255 rules the file out.
    return recordSize > 0 && headerSize >= 0x58 && headerSize <= fileSize &&
           (fileType == pxfFileTypIndexDB || fileType == pxfFileTypNonIndexDB) && knownBlockSize &&
           fieldCount > 0 && fieldCount <= 255;
}

ParadoxContent read(const QString &path)
{
    {
        // The file is closed at the end of this block, before pxlib opens it.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ETableError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        const QByteArray head = file.read(0x58);
        if (!looksLikeParadox(head, file.size()))
            throw ETableError(QStringLiteral("%1 is not a Paradox table").arg(path));
        // pxlib trusts the header; a table cut short would be read past its end.
        const qint64 blockSize = qint64(quint8(head[5])) * 0x400;
        const qint64 blocks = le16(head, 0x0C);
        const qint64 records = qFromLittleEndian<quint32>(head.constData() + 6);
        // Six bytes of each block hold no records; recordSize is non-zero after looksLikeParadox.
        // With 2 KB blocks and 100-byte records, 20 records fit a block, so 10 blocks allow at
        // most 200.
        const qint64 perBlock = (blockSize - 6) / le16(head, 0);
        if (file.size() < le16(head, 2) + blocks * blockSize || records > blocks * perBlock)
            throw ETableError(
                QStringLiteral(
                    "The Paradox table %1 is damaged: it is shorter than its header says")
                    .arg(path));
    }

    Document doc;
    if (!doc.get())
        throw ETableError(QStringLiteral("Cannot read %1: out of memory").arg(path));
    // The path goes through QFile::encodeName, the file system's encoding.
    if (PX_open_file(doc.get(), QFile::encodeName(path).constData()) < 0)
        throw ETableError(
            QStringLiteral("Cannot read the Paradox table %1: %2").arg(path, doc.lastError()));
    doc.setOpen();
    // Texts are converted from the table's code page; a table whose code page is unknown is
    // read as Latin-1.
    const bool utf8 = PX_set_targetencoding(doc.get(), "UTF-8") == 0;

    ParadoxContent content;
    const int fieldCount = PX_get_num_fields(doc.get());
    pxfield_t *fields = PX_get_fields(doc.get());
    if (fieldCount <= 0 || !fields)
        throw ETableError(QStringLiteral("The Paradox table %1 has no fields").arg(path));
    QList<int> types;
    for (int i = 0; i < fieldCount; ++i) {
        content.fields.append(fieldOf(fields[i]));
        types.append(fields[i].px_ftype);
    }
    const pxhead_t *head = doc.get()->px_head;
    // The header's key field count is clamped to 0..fieldCount, so the loop below never indexes
    // past the fields.
    content.keyFieldCount = head ? qBound(0, head->px_primarykeyfields, fieldCount) : 0;
    for (int k = 0; k < content.keyFieldCount; ++k)
        content.fields[k].required = true;

    const int recordCount = PX_get_num_records(doc.get());
    content.records.reserve(qMax(recordCount, 0));
    for (int r = 0; r < recordCount; ++r) {
        pxval_t **values = PX_retrieve_record(doc.get(), r);
        // A failed record throws, and the Document destructor still closes the table. The message
        // counts records from 1.
        if (!values)
            throw ETableError(QStringLiteral("Cannot read record %1 of the Paradox table %2: %3")
                                  .arg(r + 1)
                                  .arg(path, doc.lastError()));
        QVariantList record;
        record.reserve(fieldCount);
        for (int i = 0; i < fieldCount; ++i)
            record.append(values[i] ? storedValue(content.fields[i], types[i], *values[i], utf8)
                                    : QVariant());
        // Freed only after every value of the record has been converted, since the conversions
        // read pxlib's buffers.
        freeRecord(doc.get(), values, fieldCount);
        content.records.append(std::move(record));
    }
    return content;
}

} // namespace ParadoxTable
