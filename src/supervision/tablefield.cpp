/*
 * Converts values between what callers hand to a local table, what the table keeps, and what
 * readers ask for. toStored narrows an incoming value to qint64, double or text, with date-times
 * as text in a sortable millisecond format, and throws a Conversion ETableError through one helper
 * when it cannot. The as* readers and typed turn a stored value back, each reading null as its
 * type's empty value. compare orders two stored values of one field, numerically when both are
 * numbers and otherwise by their text.
 */
#include "supervision/tablefield.h"

#include "supervision/datetimetext.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// How a date-time is kept in a table: sortable as text, to the millisecond.
const QString StoredDateTimeFormat = QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz");

// Every conversion failure comes here, so all share one message shape and Kind::Conversion: text
// abc for field Offset gives "'abc' is not a valid integer value for field 'Offset'".
[[noreturn]] void conversionError(const QString &text, const QString &fieldName, const char *kind)
{
    throw ETableError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                          .arg(text, QLatin1String(kind), fieldName),
                      ETableError::Kind::Conversion);
}

// A QByteArray counts as text too, so an empty byte array also becomes null in a non-text field.
bool isTextual(const QVariant &value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    // Bool counts as a number, so true reads as 1 in integer and real fields.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool textToInteger(const QString &text, qint64 &result)
{
    bool ok = false;
    // Surrounding spaces are allowed: " 12 " gives 12, but "12.0" fails because toLongLong takes
    // no fraction.
    result = text.trimmed().toLongLong(&ok);
    return ok;
}

bool textToReal(const QString &text, double &result)
{
    bool ok = false;
    // The C locale fixes "." as the decimal separator whatever the system locale; infinity and NaN
    // are refused even when parsed.
    result = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(result);
}

bool textToBoolean(const QString &text, bool &result)
{
    const QString t = text.trimmed();
    // Only true or false in any letter case and 1 or 0 are accepted; "yes" fails.
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) {
        result = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) {
        result = false;
        return true;
    }
    return false;
}

bool realToInteger(double value, qint64 &result)
{
    // The upper test is >= because qint64's maximum becomes 2^63 as a double, which does not fit;
    // this keeps the rounding below within qint64.
    if (!std::isfinite(value) || value < double(std::numeric_limits<qint64>::min()) ||
        value >= double(std::numeric_limits<qint64>::max()))
        return false;
    // Rounds to the nearest whole number, so 2.6 gives 3.
    result = qRound64(value);
    return true;
}

} // namespace

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::Real:
        return QStringLiteral("real");
    case FieldType::Text:
        return QStringLiteral("text");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::DateTime:
        return QStringLiteral("date-time");
    }
    return {};
}

namespace FieldValues {

QString realText(double value)
{
    // The shortest digits that read back to the same double: 0.1 gives "0.1", not its long binary
    // expansion.
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

QVariant toStored(const FieldDef &def, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // A blank or all-space text in a number, Boolean or date-time field means no value, so "  "
    // becomes null instead of an error; a text field keeps it as typed.
    if (def.type != FieldType::Text && isTextual(value) && value.toString().trimmed().isEmpty())
        return {};
    switch (def.type) {
    case FieldType::Integer: {
        qint64 result = 0;
        // 3.0 stores as 3, while 3.5 throws, and so does a whole double beyond qint64's range.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            // A whole number only: a fraction would be lost silently otherwise.
            const double d = value.toDouble();
            if (d != std::floor(d) || !realToInteger(d, result))
                conversionError(realText(d), def.name, "integer");
            return result;
        }
        if (isNumeric(value))
            return value.toLongLong();
        if (!textToInteger(value.toString(), result))
            conversionError(value.toString(), def.name, "integer");
        return result;
    }
    case FieldType::Real: {
        if (isNumeric(value))
            return value.toDouble();
        double result = 0;
        if (!textToReal(value.toString(), result))
            conversionError(value.toString(), def.name, "real");
        return result;
    }
    case FieldType::Text:
        // Non-text values get the forms asText gives back: booleans as True or False, reals by
        // realText, date-times by dateTimeText.
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return realText(value.toDouble());
        if (value.typeId() == QMetaType::QDateTime)
            return dateTimeText(value.toDateTime());
        return value.toString();
    case FieldType::Boolean: {
        // Any non-zero number is true, so 2 and 0.5 both store as 1.
        if (isNumeric(value))
            return qint64(value.toDouble() != 0 ? 1 : 0);
        bool result = false;
        if (!textToBoolean(value.toString(), result))
            conversionError(value.toString(), def.name, "Boolean");
        return qint64(result ? 1 : 0);
    }
    case FieldType::DateTime: {
        QDateTime moment;
        // A bare date means its start of day; anything else is parsed as text.
        if (value.typeId() == QMetaType::QDateTime)
            moment = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            moment = value.toDate().startOfDay();
        else
            moment = parseDateTimeText(value.toString());
        if (!moment.isValid())
            conversionError(value.toString(), def.name, "date-time");
        // Kept as local time in the sortable text format, so the milliseconds survive but no zone
        // is recorded.
        return moment.toLocalTime().toString(StoredDateTimeFormat);
    }
    }
    return {};
}

qint64 asInteger(const QString &fieldName, const QVariant &stored)
{
    if (stored.isNull())
        return 0;
    qint64 result = 0;
    // A stored real is rounded, not refused as toStored would: 2.6 reads as 3.
    if (stored.typeId() == QMetaType::Double) {
        if (!realToInteger(stored.toDouble(), result))
            conversionError(realText(stored.toDouble()), fieldName, "integer");
        return result;
    }
    if (isNumeric(stored))
        return stored.toLongLong();
    if (textToInteger(stored.toString(), result))
        return result;
    // Text that is not a plain integer gets a second try as a real, so "2.0" reads as 2 and "2.6"
    // as 3.
    double real = 0;
    if (textToReal(stored.toString(), real) && realToInteger(real, result))
        return result;
    conversionError(stored.toString(), fieldName, "integer");
}

double asReal(const QString &fieldName, const QVariant &stored)
{
    if (stored.isNull())
        return 0;
    if (isNumeric(stored))
        return stored.toDouble();
    double result = 0;
    if (!textToReal(stored.toString(), result))
        conversionError(stored.toString(), fieldName, "real");
    return result;
}

QString asText(const FieldDef &def, const QVariant &stored)
{
    if (stored.isNull())
        return {};
    switch (def.type) {
    case FieldType::Boolean:
        if (isNumeric(stored))
            return stored.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
        break;
    case FieldType::DateTime: {
        // Date-times are stored as text, so they are parsed and shown again through dateTimeText;
        // text that does not parse falls through unchanged.
        const QDateTime moment = parseDateTimeText(stored.toString());
        if (!moment.isValid())
            break;
        const int ms = moment.time().msec();
        // Milliseconds are appended zero-padded only when non-zero: 5 ms adds ".005".
        return ms == 0
                   ? dateTimeText(moment)
                   : dateTimeText(moment) + QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
    }
    case FieldType::Integer:
    case FieldType::Real:
    case FieldType::Text:
        break;
    }
    // Reals go through realText so they show the same whatever the system locale.
    if (stored.typeId() == QMetaType::Double)
        return realText(stored.toDouble());
    return stored.toString();
}

bool asBoolean(const QString &fieldName, const QVariant &stored)
{
    if (stored.isNull())
        return false;
    if (isNumeric(stored))
        return stored.toDouble() != 0;
    bool result = false;
    if (!textToBoolean(stored.toString(), result))
        conversionError(stored.toString(), fieldName, "Boolean");
    return result;
}

QDateTime asDateTime(const QString &fieldName, const QVariant &stored)
{
    if (stored.isNull())
        return {};
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime();
    const QDateTime moment = parseDateTimeText(stored.toString());
    if (!moment.isValid())
        conversionError(stored.toString(), fieldName, "date-time");
    return moment;
}

// Only Boolean and DateTime change; integers, reals and texts are already in their caller type
// once stored.
QVariant typed(const FieldDef &def, const QVariant &stored)
{
    if (stored.isNull())
        return {};
    switch (def.type) {
    case FieldType::Boolean:
        return asBoolean(def.name, stored);
    case FieldType::DateTime:
        return asDateTime(def.name, stored);
    case FieldType::Integer:
    case FieldType::Real:
    case FieldType::Text:
        break;
    }
    return stored;
}

int compare(const FieldDef &def, const QVariant &a, const QVariant &b)
{
    // Null sorts before any value, and two nulls are equal: null against 5 gives -1.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::Boolean:
        // If either side is a double both compare as doubles, so 2 equals 2.0; otherwise as
        // qint64, keeping large values exact.
        if (isNumeric(a) && isNumeric(b))
            return a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double
                       ? sign(a.toDouble(), b.toDouble())
                       : sign(a.toLongLong(), b.toLongLong());
        break;
    case FieldType::Real:
        if (isNumeric(a) && isNumeric(b))
            return sign(a.toDouble(), b.toDouble());
        break;
    case FieldType::Text:
    case FieldType::DateTime:
        break;
    }
    // Texts, date-times and number/text mixes compare by their asText form, case-sensitively, so
    // "10" sorts before "9"; sign clamps QString::compare to -1, 0 or 1.
    return sign(QString::compare(asText(def, a), asText(def, b)), 0);
}

} // namespace FieldValues
