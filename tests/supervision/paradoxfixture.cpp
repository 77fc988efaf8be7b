/*
 * Builds Paradox table files for tests through pxlib. writeParadoxTable turns the column
 * descriptions into a pxlib field array, creates the file, sets the code page and the number of
 * key fields, then converts each record's QVariants into pxlib values and inserts them one record
 * at a time. It stops at the first insert that fails. dayNumber supplies the day count that Date
 * and Timestamp values are stored as.
 */
#include "paradoxfixture.h"

#include <QDateTime>
#include <QFile>
#include <cstdlib>
// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

namespace {

constexpr long FirstDaySerial = 1721425;

// PX_GregorianToSdn gives a serial day number; stored days are that number less FirstDaySerial.
long dayNumber(const QDate &date)
{
    return PX_GregorianToSdn(date.year(), date.month(), date.day()) - FirstDaySerial;
}

} // namespace

QString writeParadoxTable(const QString &path, const QList<ParadoxColumn> &columns,
                          const QList<QVariantList> &records, int keyFields)
{
    // pxlib must be booted before PX_new or any other call.
    PX_boot();
    pxdoc_t *doc = PX_new();
    if (!doc)
        return QStringLiteral("PX_new failed");
    const int count = int(columns.size());
    // pxlib takes the field array over and frees it with the document.
    auto *fields = static_cast<pxfield_t *>(doc->malloc(doc, sizeof(pxfield_t) * count, "fields"));
    for (int i = 0; i < count; ++i) {
        fields[i].px_fname = PX_strdup(doc, columns[i].name.constData());
        fields[i].px_ftype = columns[i].type;
        fields[i].px_flen = columns[i].length;
        fields[i].px_fdc = 0;
    }
    if (PX_create_file(doc, fields, count, QFile::encodeName(path).constData(), pxfFileTypIndexDB) <
        0) {
        PX_delete(doc);
        return QStringLiteral("PX_create_file failed");
    }
    // The code page is set after the file is created, and the key field count is written straight
    // into the header.
    PX_set_parameter(doc, "codepage", "1252");
    doc->px_head->px_primarykeyfields = keyFields;

    QString error;
    for (const QVariantList &record : records) {
        // The Latin-1 bytes live here until the insert, because the Alpha values only point into
        // them.
        QList<QByteArray> texts(count);
        auto **values = static_cast<pxval_t **>(std::malloc(sizeof(pxval_t *) * count));
        for (int i = 0; i < count; ++i) {
            MAKE_PXVAL(doc, values[i]);
            values[i]->type = columns[i].type;
            const QVariant &value = record.value(i);
            // QList::value returns a null QVariant past the end, so a short record leaves its
            // trailing fields empty.
            if (value.isNull()) {
                values[i]->isnull = 1;
                continue;
            }
            switch (columns[i].type) {
            case pxfAlpha:
                texts[i] = value.toString().toLatin1();
                values[i]->value.str.val = texts[i].data();
                values[i]->value.str.len = int(texts[i].size());
                break;
            case pxfNumber:
            case pxfCurrency:
                values[i]->value.dval = value.toDouble();
                break;
            case pxfDate:
                values[i]->value.lval = dayNumber(value.toDate());
                break;
            case pxfTimestamp: {
                const QDateTime moment = value.toDateTime();
                // The value is the day number times 86400000 milliseconds plus the time of day;
                // for example, 07:00 adds 25200000.
                values[i]->value.dval = double(dayNumber(moment.date())) * 86400000.0 +
                                        moment.time().msecsSinceStartOfDay();
                break;
            }
            case pxfLogical:
                values[i]->value.lval = value.toBool() ? 1 : 0;
                break;
            default:
                // Any other type, such as a short or long integer, is stored as a whole number in
                // lval.
                values[i]->value.lval = long(value.toLongLong());
                break;
            }
        }
        if (PX_insert_record(doc, values) < 0)
            error = QStringLiteral("PX_insert_record failed");
        for (int i = 0; i < count; ++i)
            doc->free(doc, values[i]);
        std::free(values);
        if (!error.isEmpty())
            break;
    }
    // The file is closed and the document deleted whether or not an insert failed.
    PX_close(doc);
    PX_delete(doc);
    return error;
}
