/*
 * Implements the numeric entry field. Each data type maps to a fixed range, and the setters keep
 * Min, Max and Value inside that range and inside each other. Refresh writes the value as text in
 * the field's format. Typing passes through AcceptsCharacter and a length limit held apart from
 * Qt's own. When the operator leaves the field, CheckEntry parses the text in the locale and
 * checks its range; on failure, focus is pulled back. The As... accessors round the value where
 * the type needs it and return 0 outside the type's range.
 */
#include "controls/numinp.h"

#include "core/messages.h"
#include "toolkit/publish.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>
#include <cmath>

using namespace NumInp;

namespace {

constexpr int ConstructedWidth = 85;

struct TypeRange
{
    long double lowest;
    long double highest;
};

// Closed range per data type. Longint's lowest is taken as -2147483647, so -2147483648 counts as
// outside and AsLongint returns 0 for it.
TypeRange rangeOf(TDataType type)
{
    switch (type) {
    case dtByte:
        return {0, 255};
    case dtShortint:
        return {-128, 127};
    case dtWord:
        return {0, 65535};
    case dtInteger:
        return {-32768, 32767};
    case dtLongint:
        return {-2147483647.0L, 2147483647.0L};
    case dtSingle:
        return {-3.4e38L, 3.4e38L};
    case dtReal:
        return {-1.7e38L, 1.7e38L};
    case dtDouble:
        return {-1.7e308L, 1.7e308L};
    case dtExtended:
        break;
    }
    // Reached by dtExtended and by any value outside the enumeration.
    return {-1.1e4932L, 1.1e4932L};
}

bool within(long double x, TDataType type)
{
    const TypeRange range = rangeOf(type);
    // Both ends are inclusive. A NaN fails both comparisons, so it is outside every range.
    return x >= range.lowest && x <= range.highest;
}

// The value as an integer type: rounded to the nearest, halves to even; 0 outside the type.
template<typename Int> Int integerOf(long double value, TDataType type)
{
    // The value is rounded before the range test. For Byte, 255.4 rounds to 255 and passes, while
    // 255.6 rounds to 256 and gives 0; 2.5 gives 2.
    const long double rounded = std::nearbyintl(value);
    return within(rounded, type) ? Int(rounded) : Int(0);
}

// The operator's locale, without group separators, which a typed number never has.
QLocale numberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

const EnumInfo &NumInp::dataTypeEnum()
{
    // The names are in the same order as the TDataType enumerators, which here is alphabetical.
    static const EnumInfo info{"TDataType",
                               {"dtByte", "dtDouble", "dtExtended", "dtInteger", "dtLongint",
                                "dtReal", "dtShortint", "dtSingle", "dtWord"}};
    return info;
}

const EnumInfo &NumInp::numericTypeEnum()
{
    // NumInp's own formats, which are separate from NumericEdit's list of the same page name.
    static const EnumInfo info{"TNumericType", {"ntGeneral", "ntExponent", "ntFixed"}};
    return info;
}

bool NumInp::isIntegerType(TDataType type)
{
    // No default case, so a value outside the enumeration falls through to false and is treated as
    // a floating type.
    switch (type) {
    case dtByte:
    case dtShortint:
    case dtWord:
    case dtInteger:
    case dtLongint:
        return true;
    case dtDouble:
    case dtExtended:
    case dtReal:
    case dtSingle:
        break;
    }
    return false;
}

long double NumInp::lowestOf(TDataType type)
{
    return rangeOf(type).lowest;
}

long double NumInp::highestOf(TDataType type)
{
    return rangeOf(type).highest;
}

const ClassInfo &TCustomNumInp::staticClassInfo()
{
    using C = TCustomNumInp;
    // The declared defaults dtExtended and ntGeneral match the member initialisers.
    static const ClassInfo info =
        ClassBuilder<C, TCustomEdit>("TCustomNumInp")
            .unpublished()
            .enumeration("Datatype", dataTypeEnum(), &C::Datatype, &C::SetDatatype, dtExtended)
            .integer("Decimals", &C::Decimals, &C::SetDecimals)
            .integer("Digits", &C::Digits, &C::SetDigits)
            .floating("Max", &C::Max, &C::SetMax)
            .floating("Min", &C::Min, &C::SetMin)
            .enumeration("NumericType", numericTypeEnum(), &C::NumericType, &C::SetNumericType,
                         ntGeneral)
            .floating("Value", &C::Value, &C::SetValue)
            .boolean("Validate", &C::Validate, &C::SetValidate)
            .build();
    return info;
}

TCustomNumInp::TCustomNumInp()
{
    // The typing limit takes effect from construction. Refresh at once replaces "0.0"; with
    // dtExtended, ntGeneral and 12 digits it writes "0".
    SetWidth(ConstructedWidth);
    SetAutoSelect(true);
    setMaxLengthOfTyping(m_digits);
    SetText(QStringLiteral("0.0"));
    Refresh();
}

TCustomNumInp::~TCustomNumInp() = default;

void TCustomNumInp::clampToType()
{
    // Each limit outside the type snaps to the type's own bound, not to the nearer one. Under
    // dtByte, Min 300 becomes 0 and Max 1000 becomes 255. A value outside the type becomes 0,
    // which lies in every type's range.
    const TypeRange range = rangeOf(m_dataType);
    if (m_min < range.lowest || m_min > range.highest)
        m_min = range.lowest;
    if (m_max < range.lowest || m_max > range.highest)
        m_max = range.highest;
    if (m_value < range.lowest || m_value > range.highest)
        m_value = 0;
}

void TCustomNumInp::SetMin(long double min)
{
    // An equal value returns without a Refresh.
    if (min == m_min)
        return;
    m_min = min;
    clampToType();
    // The type range applies first, then Max, then the value. With Max 10 and value 8, SetMin(20)
    // gives Min 10 and value 10. On a fresh field (Min = Max = 0), SetMin(10) leaves Min at 0, so
    // Max must be raised first. The value is raised even when Validate is off.
    if (m_min > m_max)
        m_min = m_max;
    if (m_value < m_min)
        m_value = m_min;
    Refresh();
}

void TCustomNumInp::SetMax(long double max)
{
    if (max == m_max)
        return;
    m_max = max;
    clampToType();
    // This mirrors SetMin. With Min 5 and value 8, SetMax(3) gives Max 5 and value 5.
    if (m_max < m_min)
        m_max = m_min;
    if (m_value > m_max)
        m_value = m_max;
    Refresh();
}

void TCustomNumInp::SetValue(long double value)
{
    // A rejected value leaves the value and the text unchanged; CheckRange has already shown the
    // error. No type range is applied here. For an integer type, Refresh then rounds the stored
    // value, so SetValue(2.5) stores 2.
    if (value == m_value || !CheckRange(value))
        return;
    m_value = value;
    Refresh();
}

void TCustomNumInp::SetDigits(qint16 digits)
{
    if (digits == m_digits)
        return;
    m_digits = digits;
    // This is also the typing limit. keyPressEvent applies it only when it is above 0.
    setMaxLengthOfTyping(digits);
    Refresh();
}

void TCustomNumInp::SetDecimals(qint16 decimals)
{
    if (decimals == m_decimals)
        return;
    m_decimals = decimals;
    Refresh();
}

void TCustomNumInp::SetDatatype(TDataType type)
{
    if (type == m_dataType)
        return;
    m_dataType = type;
    // Integer types have only the general format; Refresh ignores the format for them anyway.
    if (isIntegerType(type))
        m_numericType = ntGeneral;
    clampToType();
    Refresh();
}

void TCustomNumInp::SetNumericType(TNumericType type)
{
    if (isIntegerType(m_dataType))
        return;
    // Setting the present format again stores ntGeneral but does not call Refresh. Setting ntFixed
    // twice therefore leaves fixed-format text showing until the next Refresh.
    if (type == m_numericType) {
        m_numericType = ntGeneral;
        return;
    }
    m_numericType = type;
    Refresh();
}

void TCustomNumInp::SetValidate(bool validate)
{
    if (validate == m_validate)
        return;
    m_validate = validate;
    // Switching validation on moves any out-of-range value to Min, even a value above Max. With
    // Min 0, Max 10 and value 15, the value becomes 0.
    if (m_validate && (m_value < m_min || m_value > m_max))
        m_value = m_min;
    Refresh();
}

quint8 TCustomNumInp::AsByte() const
{
    return integerOf<quint8>(m_value, dtByte);
}

qint8 TCustomNumInp::AsShortint() const
{
    return integerOf<qint8>(m_value, dtShortint);
}

quint16 TCustomNumInp::AsWord() const
{
    return integerOf<quint16>(m_value, dtWord);
}

qint16 TCustomNumInp::AsInteger() const
{
    return integerOf<qint16>(m_value, dtInteger);
}

qint32 TCustomNumInp::AsLongint() const
{
    return integerOf<qint32>(m_value, dtLongint);
}

float TCustomNumInp::AsSingle() const
{
    // A value beyond ±3.4e38 gives 0.0f rather than an infinity.
    return within(m_value, dtSingle) ? float(m_value) : 0.0f;
}

double TCustomNumInp::AsDouble() const
{
    return within(m_value, dtDouble) ? double(m_value) : 0.0;
}

long double TCustomNumInp::AsExtended() const
{
    // No range check, since the extended range is the stored type's own.
    return m_value;
}

void TCustomNumInp::Refresh()
{
    if (isIntegerType(m_dataType)) {
        // For an integer type, Refresh changes the stored Value itself, not only the text. The
        // rounded value is printed through qint64, without the locale.
        m_value = std::nearbyintl(m_value);
        SetText(QString::number(qint64(m_value)));
        return;
    }
    const QLocale locale = numberLocale();
    const double shown = double(m_value);
    switch (m_numericType) {
    case ntGeneral:
        // Uses Digits significant digits, at least 1. With 12 digits, 1234.5 shows as "1234.5".
        SetText(locale.toString(shown, 'g', std::max<int>(1, m_digits)));
        break;
    case ntExponent:
        // One leading digit plus Digits - 1 decimals, so Digits significant digits in all; 12
        // digits gives 11 decimals.
        SetText(locale.toString(shown, 'e', std::max<int>(0, m_digits - 1)));
        break;
    case ntFixed:
        // Uses Decimals places; a negative count is taken as 0.
        SetText(locale.toString(shown, 'f', std::max<int>(0, m_decimals)));
        break;
    }
}

bool TCustomNumInp::CheckRange(long double x) const
{
    // With Validate off any value passes, even one outside the type's range.
    if (!m_validate || (x >= m_min && x <= m_max))
        return true;
    // %g shows the limits with at most six significant digits.
    showMessage(MsgKind::Error,
                QString::asprintf("Value must be between %g and %g", double(m_min), double(m_max)));
    return false;
}

bool TCustomNumInp::AcceptsCharacter(QChar ch) const
{
    // Digits, signs and backspace pass for every type. A sign is allowed at any position, and
    // CheckEntry's parse decides whether the whole text is a number.
    if (ch.isDigit() || ch == u'+' || ch == u'-' || ch == u'\b')
        return true;
    if (isIntegerType(m_dataType))
        return false;
    // Floating types also accept an exponent letter and the locale's decimal point. The point is
    // compared as text because decimalPoint() returns a string here.
    return ch == u'E' || ch == u'e' || QString(ch) == numberLocale().decimalPoint();
}

bool TCustomNumInp::CheckEntry()
{
    bool number = false;
    const long double entered = numberLocale().toDouble(text().trimmed(), &number);
    if (!number) {
        showMessage(MsgKind::Error,
                    QLatin1Char('\'') + text() + QLatin1String("' is no valid numeric input."));
        selectAll();
        return false;
    }
    if (!CheckRange(entered)) {
        selectAll();
        return false;
    }
    // Only a parsed, in-range number is stored. Refresh then rewrites it in the field's format,
    // rounded for an integer type.
    m_value = entered;
    Refresh();
    return true;
}

void TCustomNumInp::setMaxLengthOfTyping(qint16 length)
{
    // SetMaxLength records the limit that keyPressEvent reads through MaxLength(). Qt's own limit
    // is then put back to 32767, its usual default.
    SetMaxLength(length);
    // The limit is for the operator's typing only: Qt's limit would also cut the shown value,
    // whose scientific form can be longer.
    setMaxLength(32767);
}

void TCustomNumInp::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // A character is one printable symbol or a backspace. Keys with no text, such as the arrows,
    // skip both checks.
    const bool character = typed.size() == 1 && (typed[0].isPrint() || typed[0] == u'\b');
    if (character && !AcceptsCharacter(typed[0]))
        return;
    // Only input that lengthens the text is capped. A selection is replaced by the typed
    // character, so a full field still takes a key that overwrites selected text.
    const bool grows = character && typed[0] != u'\b' && !hasSelectedText();
    if (grows && MaxLength() > 0 && text().size() >= MaxLength())
        return;
    TCustomEdit::keyPressEvent(event);
}

void TCustomNumInp::focusOutEvent(QFocusEvent *event)
{
    TCustomEdit::focusOutEvent(event);
    // Only the operator moving on is checked, not another window or a menu taking the focus
    // for a while (the error box itself among them).
    const Qt::FocusReason reason = event->reason();
    // m_checking stops a second check from starting while one is running. Read-only and disabled
    // fields are never checked.
    if (m_checking || ReadOnly() || !isEnabled() || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::PopupFocusReason)
        return;
    m_checking = true;
    const bool accepted = CheckEntry();
    m_checking = false;
    if (!accepted)
        keepFocus();
}

void TCustomNumInp::keepFocus()
{
    // The focus is still on its way to the other control; it is taken back once it arrived.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

const ClassInfo &TNumInp::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TNumInp, TCustomNumInp> b("TNumInp");
        // ParentColor below is the one entry here published with an explicit default, false.
        publishEach(b, {"AutoSize", "BorderStyle", "Color", "Ctl3D", "Datatype", "Decimals",
                        "Digits", "DragCursor", "DragMode", "Enabled", "Font", "HideSelection",
                        "Max", "Min", "NumericType"});
        b.publish("ParentColor", false);
        publishEach(b, {"ParentCtl3D", "ParentFont",  "ParentShowHint", "PopupMenu",  "ReadOnly",
                        "ShowHint",    "TabOrder",    "Validate",       "Value",      "Visible",
                        "OnChange",    "OnClick",     "OnDblClick",     "OnDragDrop", "OnDragOver",
                        "OnEndDrag",   "OnEnter",     "OnExit",         "OnKeyDown",  "OnKeyPress",
                        "OnKeyUp",     "OnMouseDown", "OnMouseMove",    "OnMouseUp"});
        return b.build();
    }();
    return info;
}
