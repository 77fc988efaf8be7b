#pragma once

#include "core/exception.h"

#include <QList>
#include <QString>
#include <QVariant>

// Fields of the local tables (alarm, log point and timer tables, table logs): their logical
// types, definitions and the conversions between what callers hand in and what is stored.

enum class FieldType
{
    Integer,
    Real,
    Text,
    Boolean,
    DateTime
};

QString fieldTypeName(FieldType type);

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    // Text fields: the size the table declares (0: none). Longer texts are kept whole.
    int size = 0;
    // A record cannot be posted while a required field is empty.
    bool required = false;
    // What a new record holds in this field; null for none.
    QVariant newValue;
};

// An error of the table store, raised with the store's message.
class ETableError : public Exception
{
public:
    enum class Kind
    {
        General,
        // The table file is missing.
        NotFound,
        // A second record with an equal primary key.
        KeyViolation,
        // A change to a table opened read-only or held in a format that is only read.
        ReadOnly,
        // A field name the table does not have.
        NoSuchField,
        // A value that does not convert to the field's type.
        Conversion
    };

    explicit ETableError(QString message, Kind kind = Kind::General)
        : Exception(std::move(message))
        , m_kind(kind)
    {}

    Kind kind() const { return m_kind; }
    bool isKeyViolation() const { return m_kind == Kind::KeyViolation; }

private:
    Kind m_kind;
};

namespace FieldValues {

// Converts value to what a field of def's type stores: qint64 (Integer, Boolean as 0 or 1),
// double, QString, or QDateTime. A null value or an empty text of a non-text field gives null.
// Throws ETableError (Conversion) when the value is not of the field's kind.
QVariant toStored(const FieldDef &def, const QVariant &value);

// Readings in the caller's type. Null reads as 0, 0.0, "", False and an invalid date-time.
// Throw ETableError (Conversion) when the stored value cannot be read in that type.
qint64 asInteger(const QString &fieldName, const QVariant &stored);
double asReal(const QString &fieldName, const QVariant &stored);
// Text: Booleans as "True" or "False", date-times as dateTimeText (with ".zzz" when the
// milliseconds are not 0), reals by realText.
QString asText(const FieldDef &def, const QVariant &stored);
bool asBoolean(const QString &fieldName, const QVariant &stored);
QDateTime asDateTime(const QString &fieldName, const QVariant &stored);

// The value in the caller-facing type of the field (Boolean as bool, DateTime as QDateTime).
QVariant typed(const FieldDef &def, const QVariant &stored);

// The text of a real number: the shortest form that reads back to the same number, with "."
// as decimal separator.
QString realText(double value);

// Orders two stored values of one field: negative, 0 or positive. Null sorts first.
int compare(const FieldDef &def, const QVariant &a, const QVariant &b);

} // namespace FieldValues
