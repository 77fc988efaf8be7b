/*
 * Implements the message-carrying exception base and the integer parser behind strToInt.
 * tryStrToInt does all the parsing and strToInt only turns its false result into an EConvertError.
 */
#include "core/exception.h"

// m_what is built from m_message, which works because m_message is declared first; what() points
// into m_what for as long as the exception lives.
Exception::Exception(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{}

bool tryStrToInt(const QString &text, qint32 &value)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < t.size() && t[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    const QString digits = t.mid(i);
    if (digits.isEmpty())
        return false;
    bool ok = false;
    const qint64 magnitude = digits.toLongLong(&ok, hex ? 16 : 10);
    // toLongLong accepts a sign of its own, so a second sign such as "-+5" or "$-1" is refused
    // here.
    if (!ok || digits.startsWith(u'+') || digits.startsWith(u'-'))
        return false;
    // An unsigned hex literal is taken as a bit pattern: "$FFFFFFFF" gives -1, while "-$FFFFFFFF"
    // fails the range test below.
    if (hex && !negative) {
        // Hexadecimal literals cover the full 32-bit pattern, as in the run-time library.
        if (magnitude > 0xFFFFFFFFLL)
            return false;
        value = static_cast<qint32>(static_cast<quint32>(magnitude));
        return true;
    }
    // A negated hexadecimal literal must fit as a number, like a decimal one.
    const qint64 v = negative ? -magnitude : magnitude;
    // The magnitude is 64-bit, so "-2147483648" passes even though 2147483648 alone would not.
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<qint32>(v);
    return true;
}

qint32 strToInt(const QString &text)
{
    qint32 value = 0;
    if (!tryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}
