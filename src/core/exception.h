#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The base of every exception the viewer raises on purpose. Setters that refuse a value,
// the page reader and conversions throw these; handlers at the edge of the event loop show
// message() the way the run-time library's default handler does and carry on.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A fatal fault in a page stream ("Invalid stream format", "Stream read error").
class EReadError : public Exception
{
public:
    using Exception::Exception;
};

// A class name that the registry does not know.
class EClassNotFound : public Exception
{
public:
    using Exception::Exception;
};

// Registry misuse (a different class under a taken name).
class EFilerError : public Exception
{
public:
    using Exception::Exception;
};

// A text that is not a number of the expected kind.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception
{
public:
    using Exception::Exception;
};

// Integer conversion with the run-time library's syntax: optional sign, decimal digits or
// "$" followed by hexadecimal digits. Throws EConvertError("'<text>' is not a valid integer
// value").
qint32 strToInt(const QString &text);
// The same without throwing.
bool tryStrToInt(const QString &text, qint32 &value);
