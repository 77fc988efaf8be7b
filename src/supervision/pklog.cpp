/*
 * Backs the log button, whose properties mostly pass straight through to the bound TKivoLogg
 * source. The exception is the four time properties, which are kept here as the typed text and
 * passed on as numbers after a range check. The constructor sets the source's defaults to match
 * those text defaults. Loaded has the source load its log points only while the page runs, and
 * Click opens the read-only log point view when the table is found.
 */
#include "supervision/pklog.h"

#include "bus/bindingproperties.h"
#include "core/exception.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"
#include "page/classinfo.h"
#include "supervision/localtable.h"
#include "supervision/pointeditors.h"

namespace {

// text as a decimal number within [low, high], else Exception(message).
quint16 checkedNumber(const QString &text, int low, int high, const char *message)
{
    bool ok = false;
    // The text is read in base 10, so "010" is ten, while "0x10", an empty text and a text with
    // blanks fail.
    const int value = text.toInt(&ok, 10);
    // The exception is thrown before the source or the kept text is touched, so the old value
    // stays on both sides.
    if (!ok || value < low || value > high)
        throw Exception(QString::fromLatin1(message));
    // Every range used here ends at 3600 or below, so the value fits in quint16.
    return quint16(value);
}

} // namespace

const ClassInfo &TPKLog::staticClassInfo()
{
    using C = TPKLog;
    // No property has a declared default: a page stores every one.
    static const ClassInfo info = [] {
        ClassBuilder<C, TPKButton> b("TPKLog");
        // The KivoBus binding is published through the bound source rather than held by this
        // button.
        bindingProperties(b, &C::m_bound).kivoBus();
        b.enumeration("LogType", loggTypeEnum(), &C::LogType, &C::SetLogType);
        b.enumeration("LogFileType", loggFileTypeEnum(), &C::LogFileType, &C::SetLogFileType);
        b.string("LogFileName", &C::LogFileName, &C::SetLogFileName);
        b.string("LogTableName", &C::LogTableName, &C::SetLogTableName);
        // Published for the designer, but never written to the page.
        b.object("LogPoints", &C::LogPoints).storedIf([](const C &) { return false; });
        b.enumeration("LogTimeType", loggTimeTypeEnum(), &C::LogTimeType, &C::SetLogTimeType);
        b.string("LogDay", &C::LogDay, &C::SetLogDay);
        b.string("LogHour", &C::LogHour, &C::SetLogHour);
        b.string("LogMinute", &C::LogMinute, &C::SetLogMinute);
        b.string("LogSecCycle", &C::LogSecCycle, &C::SetLogSecCycle);
        return b.build();
    }();
    return info;
}

// These text defaults match the numbers the constructor body gives the source, so the designer's
// texts and the source agree before any setter runs.
TPKLog::TPKLog()
    : m_logPoints(std::make_unique<TStrings>())
    , m_logDay(QStringLiteral("1"))
    , m_logHour(QStringLiteral("0"))
    , m_logMinute(QStringLiteral("0"))
    , m_logSecCycle(QStringLiteral("10"))
{
    m_bound->SetLogType(TKvLoggType::Parameter);
    m_bound->SetLogFileType(TKvLoggFileType::Paradox5);
    m_bound->SetLogFileName(QStringLiteral("KVLOGG"));
    m_bound->SetLogTableName(QStringLiteral("LOGG.DB"));
    m_bound->SetLogTimeType(TKvLoggTimeType::EachMinute);
    m_bound->SetLogDay(1);
    m_bound->SetLogHour(0);
    m_bound->SetLogMinute(0);
    m_bound->SetLogSecCycle(10);
}

TPKLog::~TPKLog() = default;

void TPKLog::SetLogFileName(const QString &name)
{
    // For example "KVLOGG.DB" is refused as a whole, and the source keeps its old name.
    if (name.contains(u'.'))
        throw Exception(QStringLiteral("Type no extension"));
    m_bound->SetLogFileName(name);
}

void TPKLog::SetLogDay(const QString &text)
{
    // For example "32" throws and LogDay stays "1"; "15" sets 15 on the source and then keeps the
    // text "15".
    m_bound->SetLogDay(checkedNumber(text, 1, 31, "Type LoggDay (1-31)"));
    m_logDay = text;
}

void TPKLog::SetLogHour(const QString &text)
{
    m_bound->SetLogHour(checkedNumber(text, 0, 23, "Type LoggHour (0-23)"));
    m_logHour = text;
}

void TPKLog::SetLogMinute(const QString &text)
{
    m_bound->SetLogMinute(checkedNumber(text, 0, 59, "Type LoggMinute (0-59)"));
    m_logMinute = text;
}

void TPKLog::SetLogSecCycle(const QString &text)
{
    // Unlike the other time fields, the cycle accepts 0.
    m_bound->SetLogSecCycle(checkedNumber(text, 0, 3600, "Type LoggSecCycle (0-3600)"));
    m_logSecCycle = text;
}

void TPKLog::Loaded()
{
    TPKButton::Loaded();
    // In the designer no log points are loaded, and only the properties are kept.
    if (runState().pageRunning)
        m_bound->LoadLogPoints();
}

void TPKLog::Click()
{
    if (LocalTable::exists(LogTableName())) {
        // The view opens on the resolved table path, while its title shows the table name joined
        // to the page directory.
        PointEditors::showLogPoints(LocalTable::resolvedPath(LogTableName()), LogType(),
                                    QStringLiteral("PKLog Logpoints...") +
                                        Paths::join(runState().pageDir, LogTableName()));
    } else {
        showMessage(MsgKind::Error, QStringLiteral("Can not find the database!"));
    }
    // OnClick runs even when the database was not found.
    TPKButton::Click();
}
