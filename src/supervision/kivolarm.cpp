/*
 * Watches the alarm points of one point table and records each change of their alarm state.
 * LoadAlarmPoints empties the reports (both or only "passiv.rpt") and reads the points. Poll then
 * evaluates each point that has a type and a valid mask, drives an optional output bit and feeds
 * the open status view. Each point carries its own state between polls: the last word and error
 * read, the delay timer and whether it is active. activated and deactivated are the only places
 * that change that active flag and write to the alarm store.
 */
#include "supervision/kivolarm.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "core/clock.h"
#include "core/logging.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"
#include "page/classinfo.h"
#include "supervision/alarmcontext.h"
#include "supervision/alarmline.h"
#include "supervision/commandlaunch.h"
#include "supervision/disktype.h"
#include "supervision/editorcontext.h"
#include "supervision/localtable.h"
#include "supervision/pointtable.h"

#include <QDir>
#include <QLocale>
#include <cmath>

namespace {

const QString FieldGroupAddress = QStringLiteral("GroupAddress");
const QString FieldStationAddress = QStringLiteral("StationAddress");
const QString FieldParameterNumber = QStringLiteral("ParameterNumber");
const QString FieldParameterMask = QStringLiteral("ParameterMask");
const QString FieldSigned = QStringLiteral("Signed");
const QString FieldScale = QStringLiteral("Scale");
const QString FieldOffset = QStringLiteral("Offset");
const QString FieldMax = QStringLiteral("Max");
const QString FieldMin = QStringLiteral("Min");
const QString FieldDeadBand = QStringLiteral("DeadBand");
const QString FieldAlarmState = QStringLiteral("AlarmState");
const QString FieldTimeDelay = QStringLiteral("TimeDelay");
const QString FieldAlarmText = QStringLiteral("AlarmText");
const QString FieldAlarmType = QStringLiteral("AlarmType");
const QString FieldCommand = QStringLiteral("Command");

// Any other type text gives NoAlarm, and such a point is never evaluated.
quint16 alarmTypeOf(const QString &text)
{
    if (text == AlarmLines::AAlarm)
        return TLarmType::AAlarm;
    if (text == AlarmLines::BAlarm)
        return TLarmType::BAlarm;
    return TLarmType::NoAlarm;
}

TLarmType pointOf(LocalTable &table)
{
    TLarmType point;
    point.groupAddress = quint16(table.asInteger(FieldGroupAddress));
    point.stationAddress = quint16(table.asInteger(FieldStationAddress));
    point.parameterNumber = quint16(table.asInteger(FieldParameterNumber));
    point.parameterMask = table.asText(FieldParameterMask);
    point.isSigned = table.asBoolean(FieldSigned);
    point.scale = table.asReal(FieldScale);
    point.offset = qint32(table.asInteger(FieldOffset));
    point.max = table.asReal(FieldMax);
    point.min = table.asReal(FieldMin);
    point.deadBand = table.asReal(FieldDeadBand);
    // Any text other than "To False" makes a set bit the alarm state; with "To False" a cleared
    // bit is the alarm.
    point.alarmState = table.asText(FieldAlarmState) != QLatin1String("To False");
    point.timeDelay = quint16(table.asInteger(FieldTimeDelay));
    point.alarmText = table.asText(FieldAlarmText);
    point.alarmType = alarmTypeOf(table.asText(FieldAlarmType));
    point.command = table.asText(FieldCommand);
    // The field stays empty when the mask cannot be read; Poll and showStatus skip such points.
    point.field = AlarmMask::field(point.parameterMask);
    // Each loaded point starts inactive with a cleared delay timer.
    point.delayTimer.Init();
    point.active = false;
    return point;
}

} // namespace

// --- TLarmType ------------------------------------------------------------------------------

QString TLarmType::typeText() const
{
    switch (alarmType) {
    case AAlarm:
        return AlarmLines::AAlarm;
    case BAlarm:
        return AlarmLines::BAlarm;
    default:
        return {};
    }
}

// Built from the same parts as the alarm line, so RemovePassivLarm can find every passive line of
// this point.
QString TLarmType::key(const QString &tableName) const
{
    return AlarmLines::key(tableName, typeText(), groupAddress, stationAddress, parameterNumber,
                           parameterMask);
}

// --- TKivoLarm ------------------------------------------------------------------------------

const ClassInfo &TKivoLarm::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TKivoLarm, TKivoSource>("TKivoLarm").build();
    return info;
}

TKivoLarm::TKivoLarm()
    : m_tableName(QStringLiteral("LARM.DB"))
{}

TKivoLarm::~TKivoLarm() = default;

QString TKivoLarm::tablePath() const
{
    const QString dir = runState().pageDir.isEmpty() ? QDir::currentPath() : runState().pageDir;
    return Paths::join(dir, m_tableName);
}

// Without delete-at-start only "passiv.rpt" is emptied and the list is rebuilt from "aktiv.rpt",
// so unacknowledged alarms survive a restart. The old points are dropped first, so a table that
// cannot be read leaves none.
void TKivoLarm::LoadAlarmPoints()
{
    m_points.clear();
    m_loaded = true;
    if (DiskType *store = alarmStore()) {
        if (m_deleteAlarmAtStart)
            store->DeleteRpt();
        else
            store->DeletePassiveRpt();
    }

    std::optional<std::vector<TLarmType>> points = readPointTable(tablePath(), pointOf);
    if (!points)
        return;
    for (const TLarmType &point : *points) {
        // A point with a bad mask is only warned about; it stays in the list but is never
        // evaluated.
        if (point.alarmType != TLarmType::NoAlarm && !point.field)
            qCWarning(lcAlarm).noquote()
                << QStringLiteral("%1: the mask \"%2\" of point %3.%4.%5 is no hexadecimal "
                                  "number; the point is not evaluated")
                       .arg(m_tableName, point.parameterMask)
                       .arg(point.groupAddress)
                       .arg(point.stationAddress)
                       .arg(point.parameterNumber);
    }
    m_points = std::move(*points);
}

// Example: signed, mask 0xFFFF, scale 0.1, offset 0 and field 0xFFF6 read as -10, giving -1.0.
// With a narrower mask the field is always unsigned.
double TKivoLarm::scaledValue(const TLarmType &point, quint16 fieldValue)
{
    // As evaluate() computes it.
    const bool wholeWord = point.field && point.field->mask == 0xFFFF;
    const double value =
        point.isSigned && wholeWord ? double(qint16(fieldValue)) : double(fieldValue);
    return point.scale * value + point.offset;
}

// Example: with scale 0.1, the value 12.345 gives "12.35" (with a comma in a comma locale). With
// scale 1, 2.5 gives "2", 3.5 gives "4", and -0.4 rounds to negative zero, which prints as "0".
QString TKivoLarm::analogueText(double value, double scale)
{
    QString text;
    if (scale < 1) {
        text = QString::number(value, 'f', 2);
    } else {
        // Whole numbers round to nearest with ties to even; no "-0".
        const double whole = std::nearbyint(value);
        text = QString::number(whole == 0 ? 0.0 : whole, 'f', 0);
    }
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text.replace(point, 1, QLocale().decimalPoint());
    return text;
}

// The first call with the condition holding starts the timer and reports no alarm. Later calls
// raise the alarm once the delay has run out. The clock is read only on the first such check of a
// poll and shared through clockSecond.
bool TKivoLarm::raiseWithDelay(TLarmType &point, qint64 &clockSecond)
{
    if (point.timeDelay == 0)
        return true;
    if (!point.delayTimer.Running()) {
        point.delayTimer.Activate(point.timeDelay);
        return false;
    }
    if (clockSecond < 0)
        clockSecond = TTimer::clockSecond();
    return point.delayTimer.TimeOut(clockSecond);
}

void TKivoLarm::evaluate(TKivoSystemType &system, TLarmType &point, qint32 handle,
                         qint64 &clockSecond)
{
    // Runs for every point on every poll: the usual outcome (no change) takes no call beyond
    // the read; changes go to functions of their own.
    quint16 word = 0;
    quint16 error = 1;
    system.KivoRamReadExList(handle, point.groupAddress, point.stationAddress,
                             point.parameterNumber, word, error);
    // Nothing changed since the last poll and no delay is being counted, so there is nothing to
    // decide. A running timer forces evaluation even for an unchanged word.
    if (word == point.lastWord && error == point.lastError && point.delayTimer.IsClear())
        return;
    point.lastWord = word;
    point.lastError = error;
    const AlarmMask::Field field = *point.field;
    // Example: word 0x1234, shift 4, mask 0xF gives value 0x3.
    const quint16 value = quint16(word >> field.shift) & field.mask;

    Evaluation kind;
    bool holds;
    double scaled = 0;
    // The mask width sets the kind: wider than one bit is analogue, one bit is digital, and zero
    // checks only whether the module answers.
    if (field.mask > 1) {
        // No valid answer: the point keeps its state and its delay count.
        if (error != 0)
            return;
        kind = Evaluation::Analogue;
        const double x =
            point.isSigned && field.mask == 0xFFFF ? double(qint16(value)) : double(value);
        scaled = point.scale * x + point.offset;
        // Example: min 0, max 100 and scaled 101 is an alarm.
        holds = scaled < point.min || scaled > point.max;
    } else if (field.mask == 1) {
        if (error != 0)
            return;
        kind = Evaluation::Digital;
        holds = (value == 1) == point.alarmState;
    } else {
        kind = Evaluation::SilentModule;
        holds = error != 0;
    }

    // The usual case, decided with one well-predicted branch: the state agrees with the
    // condition and there is no delay count to reset.
    if ((holds == point.active) & (holds | point.delayTimer.IsClear()))
        return;
    if (holds) {
        if (!point.active && raiseWithDelay(point, clockSecond))
            activated(point, lineValueText(kind, point, scaled, value, error));
        return;
    }
    // Resetting the timer makes a new excursion wait the full delay again.
    point.delayTimer.Init();
    if (!point.active)
        return;
    if (kind == Evaluation::Analogue) {
        // Inside the dead band next to a limit an active alarm stays.
        const double band = std::fabs(point.deadBand);
        // Example: min 0, max 100, band 5: an active alarm clears only once the value is strictly
        // between 5 and 95; 97 keeps it. A negative band counts as its size.
        if (!(point.min + band < scaled && scaled < point.max - band))
            return;
    }
    deactivated(point, lineValueText(kind, point, scaled, value, error));
}

QString TKivoLarm::lineValueText(Evaluation kind, const TLarmType &point, double scaled,
                                 quint16 fieldValue, quint16 error)
{
    switch (kind) {
    case Evaluation::Analogue:
        return analogueText(scaled, point.scale);
    case Evaluation::Digital:
        return fieldValue == 1 ? QStringLiteral("1") : QStringLiteral("0");
    case Evaluation::SilentModule:
        return error != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case Evaluation::None:
        break;
    }
    return {};
}

QString TKivoLarm::alarmLine(const TLarmType &point, const QString &valueText) const
{
    return AlarmLines::compose(Clock::instance().now(), m_tableName, point.typeText(),
                               point.groupAddress, point.stationAddress, point.parameterNumber,
                               point.parameterMask, valueText, point.alarmText);
}

// The point is marked active before anything is written, so it counts as active even if the store
// fails. The active-report write also adds an A-alarm's table to ALarmList. A failed command start
// is reported by CommandLaunch and does not undo the alarm.
void TKivoLarm::activated(TLarmType &point, const QString &valueText)
{
    point.active = true;
    const QString line = alarmLine(point, valueText);
    if (AlarmBox *box = alarmBox())
        box->showAlarm(point.typeText());
    if (DiskType *store = alarmStore()) {
        store->WriteLarm(DiskType::ActiveReportName, line, {}, DiskType::ActivatedCode);
        store->WriteLarm(DiskType::PassiveReportName, line, {}, DiskType::ActivatedCode);
        store->WriteLarm(DiskType::MonthlyLogKind, line, {}, DiskType::ActivatedCode);
    }
    qCDebug(lcAlarm).noquote() << "activated:" << line;
    // The alarm is recorded whether or not its command starts.
    if (!point.command.isEmpty())
        CommandLaunch::start(point.command);
}

// "aktiv.rpt" keeps the line until it is receipted; only the passive lines of the point are
// removed and the end goes to the monthly log.
void TKivoLarm::deactivated(TLarmType &point, const QString &valueText)
{
    point.active = false;
    const QString line = alarmLine(point, valueText);
    if (DiskType *store = alarmStore()) {
        store->WriteLarm(DiskType::MonthlyLogKind, line, {}, DiskType::DeactivatedCode);
        store->RemovePassivLarm(point.key(m_tableName));
    }
    qCDebug(lcAlarm).noquote() << "deactivated:" << line;
}

// The output bit should be set exactly while this table has an unacknowledged A-alarm and the
// alarm box shows an alarm. If it differs, the word is written back with the mask bits flipped.
// Example: word 0x0004, mask 0x0004, not wanted: 0x0000 is written. A failed read skips the output
// for this poll.
void TKivoLarm::driveOutput(qint32 handle)
{
    TKivoSystemType &system = *KivoSystem();
    quint16 word = 0;
    quint16 error = 1;
    system.KivoRamReadExList(handle, m_output.group, m_output.station, m_output.parameter, word,
                             error);
    if (error != 0)
        return;
    const bool set = (word & m_output.mask) != 0;
    const DiskType *store = alarmStore();
    const AlarmBox *box = alarmBox();
    const bool wanted = store && store->CheckIfALarm(m_tableName) && box && box->isAlarmShown();
    if (wanted == set)
        return;
    // The write's error word is not looked at: the next poll reads the bit again.
    quint16 writeError = 0;
    system.KivoRamWriteExList(handle, m_output.group, m_output.station, m_output.parameter,
                              quint16(word ^ m_output.mask), writeError);
}

void TKivoLarm::Poll()
{
    // No port handle: the whole poll is skipped, and points keep their state and delay counts.
    const qint32 handle = openPortHandle();
    if (handle < 0)
        return;
    // The clock is read once per poll, and only when a delay is being counted.
    qint64 clockSecond = -1;
    TKivoSystemType &system = *KivoSystem();
    for (TLarmType &point : m_points) {
        if (point.alarmType != TLarmType::NoAlarm && point.field)
            evaluate(system, point, handle, clockSecond);
    }
    if (m_output.isOn())
        driveOutput(handle);
    // The view is fed after all points are evaluated, so it shows this poll's states.
    if (AlarmStatusView *view = alarmStatusView())
        showStatus(*view);
}

void TKivoLarm::showStatus(AlarmStatusView &view) const
{
    for (const TLarmType &point : m_points) {
        if (point.alarmType == TLarmType::NoAlarm || !point.field ||
            !view.showsPoint(point.groupAddress, point.stationAddress, point.parameterNumber,
                             point.parameterMask))
            continue;
        QString valueText;
        // Only analogue points with a word read so far get a value text; a negative lastWord
        // leaves it empty.
        if (point.field->mask > 1 && point.lastWord >= 0) {
            const quint16 value =
                quint16(quint16(point.lastWord) >> point.field->shift) & point.field->mask;
            valueText = analogueText(scaledValue(point, value), point.scale);
        }
        view.setAlarmStatus(point.active, valueText);
    }
}
