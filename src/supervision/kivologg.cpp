/*
 * Reads the points of a log table and, on polls of the bus port, reads each point from the bus and
 * writes one log entry per point, stamped with the time of its pass. A point is either a 16-bit
 * parameter word, masked and scaled, or a heat meter record, decoded into values and units. Poll
 * hands a pass either to pollBySecond, which reads all points when its delay timer runs out, or to
 * pollStepped, which waits for a scheduled window and then reads one point per poll. Entries go to
 * a semicolon text file one line at a time, or to a table file, with a by-second pass's records
 * gathered and written together. LoadLogPoints must run before Poll logs anything; m_passTime,
 * m_gathering, m_textError and m_heat are shared by the steps of a pass.
 */
#include "supervision/kivologg.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "bus/heatrecord.h"
#include "core/clock.h"
#include "core/logging.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"
#include "page/classinfo.h"
#include "page/typeinfo.h"
#include "supervision/datetimetext.h"
#include "supervision/kivolarm.h"
#include "supervision/localtable.h"
#include "supervision/pointtable.h"

#include <QDir>
#include <QLocale>

namespace {

// The last column of a text line: True when the point's read counted as silent.
const QString True = QStringLiteral("True");
const QString False = QStringLiteral("False");

// Builds one point from the current row of the point table. The meter kind starts undetermined, so
// the first heat meter read probes for it. The field stays empty when the mask text does not
// parse, and logPoint then skips the point in a parameter log.
TLoggType pointOf(LocalTable &table)
{
    TLoggType point;
    point.groupAddress = quint16(table.asInteger(QStringLiteral("GroupAddress")));
    point.stationAddress = quint16(table.asInteger(QStringLiteral("StationAddress")));
    point.parameterNumber = quint16(table.asInteger(QStringLiteral("ParameterNumber")));
    point.parameterMask = table.asText(QStringLiteral("ParameterMask"));
    point.isSigned = table.asBoolean(QStringLiteral("Signed"));
    point.scale = table.asReal(QStringLiteral("Scale"));
    point.offset = qint32(table.asInteger(QStringLiteral("Offset")));
    point.text = table.asText(QStringLiteral("Text"));
    point.customerNumber = table.asText(QStringLiteral("CustomerNumber"));
    point.unit = table.asText(QStringLiteral("Unit"));
    point.meterType = TLoggType::Undetermined;
    point.field = AlarmMask::field(point.parameterMask);
    return point;
}

// An empty page directory in the run state falls back to the working directory, so tablePath and
// store resolve against it.
QString pageDir()
{
    return runState().pageDir.isEmpty() ? QDir::currentPath() : runState().pageDir;
}

} // namespace

const EnumInfo &loggTypeEnum()
{
    static const EnumInfo info{"TKvLoggType", {"Parameter", "Heatmeter"}};
    return info;
}

const EnumInfo &loggFileTypeEnum()
{
    static const EnumInfo info{"TKvLoggFileType", {"Text", "Paradox5"}};
    return info;
}

const EnumInfo &loggTimeTypeEnum()
{
    static const EnumInfo info{"TKvLoggTimeType",
                               {"EachMonth", "EachDay", "EachHour", "EachMinute", "BySecond"}};
    return info;
}

// Built once, on first call, with TKivoSource as the base class.
const ClassInfo &TKivoLogg::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TKivoLogg, TKivoSource>("TKivoLogg").build();
    return info;
}

// The delay timer is reset here, so pollBySecond's first call arms it rather than logging.
TKivoLogg::TKivoLogg()
    : m_logFileName(QStringLiteral("KVLOGG"))
    , m_logTableName(QStringLiteral("LOGG.DB"))
{
    m_delayTimer.Init();
}

TKivoLogg::~TKivoLogg() = default;

QString TKivoLogg::tablePath() const
{
    return Paths::join(pageDir(), m_logTableName);
}

// Example: a text log named KVLOGG writes to "KVLOGG.logg", a Paradox5 log to "KVLOGG.db".
QString TKivoLogg::logFileName() const
{
    return m_logFileName + (m_logFileType == TKvLoggFileType::Text ? QStringLiteral(".logg")
                                                                   : QStringLiteral(".db"));
}

// A new store on the page directory for each call; each text line and each flush gets its own.
DiskType TKivoLogg::store() const
{
    return DiskType(pageDir());
}

// Points and timer are reset before reading, so a table that cannot be read leaves no points and
// Poll does nothing. A by-second log also starts its cycle over after every load.
void TKivoLogg::LoadLogPoints()
{
    m_points.clear();
    m_delayTimer.Init();
    std::optional<std::vector<TLoggType>> points = readPointTable(tablePath(), pointOf);
    if (!points)
        return;
    // A point whose mask does not parse is kept but warned about, and only in a parameter log,
    // since heat meter reads do not use the mask.
    for (const TLoggType &point : *points) {
        if (m_logType == TKvLoggType::Parameter && !point.field)
            qCWarning(lcLogg).noquote()
                << QStringLiteral("%1: the mask \"%2\" of point %3.%4.%5 is no hexadecimal "
                                  "number; the point is not logged")
                       .arg(m_logTableName, point.parameterMask)
                       .arg(point.groupAddress)
                       .arg(point.stationAddress)
                       .arg(point.parameterNumber);
    }
    m_points = std::move(*points);
}

void TKivoLogg::Poll()
{
    if (m_points.empty())
        return;
    const qint32 handle = openPortHandle();
    // A negative handle means no open port: nothing is read, and a stepped pass waits where it is.
    if (handle < 0)
        return;
    if (m_logTimeType == TKvLoggTimeType::BySecond)
        pollBySecond(handle);
    else
        pollStepped(handle);
}

void TKivoLogg::pollBySecond(qint32 handle)
{
    // The first call only arms the timer, so the first pass comes one cycle after start or reload.
    if (!m_delayTimer.Running()) {
        m_delayTimer.Activate(m_logSecCycle);
        return;
    }
    if (!m_delayTimer.TimeOut())
        return;
    m_passTime = dateTimeText(Clock::instance().now());
    TKivoSystemType &system = *KivoSystem();
    // For a table file the records of the whole pass are gathered and written in one call. Text
    // lines are still written one by one, and the flush then finds nothing.
    m_gathering = m_logFileType == TKvLoggFileType::Paradox5;
    for (TLoggType &point : m_points)
        logPoint(system, handle, point, ReadKind::Queued);
    m_gathering = false;
    flushTableRecords();
    // Rearmed after the reads, so the cycle counts from the end of a pass.
    m_delayTimer.Activate(m_logSecCycle);
}

// Whether now lies in the logging window. Example: EachMonth with day 1 and hour 6 is due all
// through 06:00 to 06:59 on the first; EachHour with minute 15 is due at every hh:15. EachMinute
// is due whenever the minute differs from the last pass's. BySecond is never due here, since its
// passes come from the timer.
bool TKivoLogg::due(const QDateTime &now) const
{
    const QDate date = now.date();
    const QTime time = now.time();
    switch (m_logTimeType) {
    case TKvLoggTimeType::EachMonth:
        return date.day() == m_logDay && time.hour() == m_logHour;
    case TKvLoggTimeType::EachDay:
        return time.hour() == m_logHour;
    case TKvLoggTimeType::EachHour:
        return time.minute() == m_logMinute;
    case TKvLoggTimeType::EachMinute:
        return time.minute() != m_lastMinute;
    case TKvLoggTimeType::BySecond:
        break;
    }
    return false;
}

void TKivoLogg::pollStepped(qint32 handle)
{
    // A pass in progress reads one point per poll with direct reads. If the points were reloaded
    // to fewer, the bounds check skips the read and the pass ends once the index is past the end.
    if (m_inProgress) {
        if (m_pointIndex >= 0 && std::size_t(m_pointIndex) < m_points.size())
            logPoint(*KivoSystem(), handle, m_points[std::size_t(m_pointIndex)], ReadKind::Direct);
        ++m_pointIndex;
        if (std::size_t(m_pointIndex) >= m_points.size()) {
            m_inProgress = false;
            m_done = true;
        }
        return;
    }
    const QDateTime now = Clock::instance().now();
    // Leaving the window clears m_done, so the next window starts a new pass.
    if (!due(now)) {
        m_done = false;
        return;
    }
    const int minute = now.time().minute();
    // Example: EachHour at minute 15 starts a pass on the first poll in 10:15 and sets m_done
    // after its last point. Later polls in 10:15 start nothing, 10:16 clears m_done, and 11:15
    // starts the next pass. Every point of a pass gets the start time, though its reads span
    // several polls.
    if (!m_done || (m_logTimeType == TKvLoggTimeType::EachMinute && minute != m_lastMinute)) {
        m_inProgress = true;
        m_passTime = dateTimeText(now);
        m_lastMinute = quint16(minute);
        m_pointIndex = 0;
    }
}

// A heat meter log reads every point; a parameter log only points whose mask parsed.
void TKivoLogg::logPoint(TKivoSystemType &system, qint32 handle, TLoggType &point, ReadKind kind)
{
    if (m_logType == TKvLoggType::Heatmeter)
        logHeatmeter(system, handle, point, kind);
    else if (point.field)
        logParameter(system, handle, point, kind);
}

// A point without a field reads the whole word. Example: word 0x1234 with shift 4 and mask 0xFF
// gives 0x123 & 0xFF = 35; with scale 0.1 and offset 2 the value is 5.5.
double TKivoLogg::parameterValue(const TLoggType &point, quint16 word)
{
    const AlarmMask::Field field = point.field.value_or(AlarmMask::Field{0xFFFF, 0});
    const quint16 value = quint16(word >> field.shift) & field.mask;
    // Sign applies only to a full 16-bit field: word 0xFFFE, signed, scale 0.1 gives -0.2 rather
    // than 6553.4.
    const double x = point.isSigned && field.mask == 0xFFFF ? double(qint16(value)) : double(value);
    return point.scale * x + point.offset;
}

void TKivoLogg::logParameter(TKivoSystemType &system, qint32 handle, const TLoggType &point,
                             ReadKind kind)
{
    // Error starts at 1, so unless the read clears it the point is logged as silent. By-second
    // passes use list reads, stepped passes direct reads.
    quint16 word = 0;
    quint16 error = 1;
    if (kind == ReadKind::Queued)
        system.KivoRamReadExList(handle, point.groupAddress, point.stationAddress,
                                 point.parameterNumber, word, error);
    else
        system.KivoRamReadDirekt(handle, point.groupAddress, point.stationAddress,
                                 point.parameterNumber, word, error);
    const double value = parameterValue(point, word);
    const bool silent = error != 0;

    // The text line is built only for a text log; write takes either the line or the record, by
    // file type.
    QString line;
    if (m_logFileType == TKvLoggFileType::Text) {
        line = QStringList{m_passTime,
                           QString::number(point.groupAddress),
                           QString::number(point.stationAddress),
                           QString::number(point.parameterNumber),
                           point.parameterMask,
                           point.text,
                           point.customerNumber,
                           TKivoLarm::analogueText(value, point.scale),
                           point.unit,
                           silent ? True : False}
                   .join(u';');
    }
    TableLogRecord record;
    record.groupAddress = point.groupAddress;
    record.stationAddress = point.stationAddress;
    record.parameterNumber = point.parameterNumber;
    record.parameterMask = point.parameterMask;
    record.text = point.text;
    record.customerNumber = point.customerNumber;
    // 0.1 x 433 is 43.300000000000004 in binary; twelve digits are more than a 16-bit value
    // has, and the log reads as the module meant it.
    record.parameterValue = QString::number(value, 'g', 12).toDouble();
    record.unit = point.unit;
    record.silent = silent;
    write(line, record);
}

TKivoLogg::HeatValues TKivoLogg::heatValues(const HeatRecord &record,
                                            const QString &decimalSeparator)
{
    // Each decimal count is two bits of a packed byte. Example: energyVolumeDecimals 0x09 (binary
    // 1001) gives one energy decimal and two volume decimals.
    const int energyDecimals = record.energyVolumeDecimals & 3;
    const int volumeDecimals = (record.energyVolumeDecimals >> 2) & 3;
    const int powerDecimals = record.powerFlowDecimals & 3;
    const int flowDecimals = (record.powerFlowDecimals >> 2) & 3;

    HeatValues v;
    v.version = record.version;
    v.errorCode = record.errorCode;
    v.energy = heatValue(record.energy, energyDecimals);
    v.volume = heatValue(record.volume, volumeDecimals);
    v.power = heatValue(record.power, powerDecimals);
    v.flow = heatValue(record.flow, flowDecimals);
    // Temperatures come in hundredths: 2150 gives 21.50.
    v.forwardTemp = record.forwardTemp * 0.01;
    v.returnTemp = record.returnTemp * 0.01;
    v.tempDiff = record.tempDiff * 0.01;
    // Bit value 4 picks MW over kW; the low two bits pick MWh for 0, kWh for 1 and GJ for 2 or 3.
    v.powerUnit = (record.unitFlags & 4) ? QStringLiteral("MW") : QStringLiteral("kW");
    switch (record.unitFlags & 3) {
    case 0:
        v.energyUnit = QStringLiteral("MWh");
        break;
    case 1:
        v.energyUnit = QStringLiteral("kWh");
        break;
    default:
        v.energyUnit = QStringLiteral("GJ");
        break;
    }
    // Right-aligned in two columns: version 7 gives " 7".
    v.versionText = QString::asprintf("%2d", v.version);
    v.errorCodeText = QString::asprintf("%2d", v.errorCode);
    v.energyText = heatValueText(v.energy, energyDecimals, decimalSeparator);
    v.volumeText = heatValueText(v.volume, volumeDecimals, decimalSeparator);
    v.powerText = heatValueText(v.power, powerDecimals, decimalSeparator);
    v.flowText = heatValueText(v.flow, flowDecimals, decimalSeparator);
    v.forwardTempText = heatValueText(v.forwardTemp, 2, decimalSeparator);
    v.returnTempText = heatValueText(v.returnTemp, 2, decimalSeparator);
    v.tempDiffText = heatValueText(v.tempDiff, 2, decimalSeparator);
    return v;
}

// Returns HeatRecordKind820 or HeatRecordKind840 for a record of the right length read without
// error, else 2 for not read. It also learns or forgets the point's meter kind.
int TKivoLogg::readMeter(TKivoSystemType &system, qint32 handle, TLoggType &point, ReadKind kind,
                         QByteArray &record)
{
    const quint16 group = point.groupAddress;
    const quint16 station = point.stationAddress;
    // The empty request is answered with a record checked against HeatRecordLength820, the
    // one-byte request with one checked against HeatRecordLength840.
    const QByteArray request820;
    const QByteArray request840(1, '\x01');
    qint32 length = 0;
    quint16 status2 = 0;
    // One direct exchange: record, length and error are reset first, so a failed call cannot leave
    // the last answer's values behind.
    const auto exchange = [&](const QByteArray &request) {
        record.clear();
        length = 0;
        m_textError = 1;
        system.KivoTextExDirekt(handle, group, station, request, qint32(request.size()), record,
                                length, false, m_textError, status2);
        // Cut to the reported length, so the size checks and DecodeHeatRecord see only the answer.
        if (length >= 0 && length < record.size())
            record.truncate(length);
    };

    if (kind == ReadKind::Queued) {
        switch (point.meterType) {
        case TLoggType::Record67:
            system.KivoTextReadExList(handle, group, station, TKivoSystemType::MeterType820, record,
                                      m_textError);
            // A failed list read keeps the learnt meter kind; only direct reads forget it.
            return m_textError == 0 && record.size() == HeatRecordLength820 ? HeatRecordKind820 : 2;
        case TLoggType::Record75:
            system.KivoTextReadExList(handle, group, station, TKivoSystemType::MeterType840, record,
                                      m_textError);
            return m_textError == 0 && record.size() == HeatRecordLength840 ? HeatRecordKind840 : 2;
        default:
            // The meter's kind is learnt now; this pass logs it as not read.
            exchange(request820);
            if (m_textError == 0 && length == HeatRecordLength820) {
                point.meterType = TLoggType::Record67;
            } else {
                exchange(request840);
                point.meterType = m_textError == 0 && length == HeatRecordLength840
                                      ? TLoggType::Record75
                                      : TLoggType::Undetermined;
            }
            m_textError = 1;
            return 2;
        }
    }

    // A direct read of a known kind that fails forgets the kind, so the next pass probes both
    // requests again.
    switch (point.meterType) {
    case TLoggType::Record67:
        exchange(request820);
        if (m_textError == 0 && length == HeatRecordLength820)
            return HeatRecordKind820;
        point.meterType = TLoggType::Undetermined;
        return 2;
    case TLoggType::Record75:
        exchange(request840);
        if (m_textError == 0 && length == HeatRecordLength840)
            return HeatRecordKind840;
        point.meterType = TLoggType::Undetermined;
        return 2;
    default:
        exchange(request820);
        if (m_textError == 0 && length == HeatRecordLength820) {
            point.meterType = TLoggType::Record67;
            return HeatRecordKind820;
        }
        // The second request is tried only after an error; an answer of the wrong length without
        // error ends the probe.
        if (m_textError != 0) {
            exchange(request840);
            if (m_textError == 0 && length == HeatRecordLength840) {
                point.meterType = TLoggType::Record75;
                return HeatRecordKind840;
            }
        }
        // An answer of another length is no record either.
        m_textError = m_textError == 0 ? 1 : m_textError;
        return 2;
    }
}

void TKivoLogg::logHeatmeter(TKivoSystemType &system, qint32 handle, TLoggType &point,
                             ReadKind kind)
{
    QByteArray record;
    const int recordKind = readMeter(system, handle, point, kind, record);
    // Decoded values stay in m_heat for the text line and the record; the decimal separator is the
    // locale's.
    m_heat = heatValues(DecodeHeatRecord(recordKind, record), QLocale().decimalPoint());
    // Zeros that were never read are not the meter's values: a record of the wrong length
    // counts as not read, whatever the error word said.
    const bool silent = m_textError != 0 || recordKind == 2;

    QString line;
    if (m_logFileType == TKvLoggFileType::Text) {
        line = QStringList{m_passTime,
                           QString::number(point.groupAddress),
                           QString::number(point.stationAddress),
                           point.text,
                           point.customerNumber,
                           m_heat.versionText,
                           m_heat.energyText,
                           m_heat.energyUnit,
                           m_heat.powerText,
                           m_heat.powerUnit,
                           m_heat.volumeText,
                           m_heat.flowText,
                           m_heat.forwardTempText,
                           m_heat.returnTempText,
                           m_heat.tempDiffText,
                           m_heat.errorCodeText,
                           silent ? True : False}
                   .join(u';');
    }
    TableLogRecord r;
    r.groupAddress = point.groupAddress;
    r.stationAddress = point.stationAddress;
    // Heat records carry parameter number 0.
    r.parameterNumber = 0;
    r.parameterMask = point.parameterMask;
    r.text = point.text;
    r.customerNumber = point.customerNumber;
    r.version = m_heat.version;
    r.energy = m_heat.energy;
    r.energyUnit = m_heat.energyUnit;
    r.power = m_heat.power;
    r.powerUnit = m_heat.powerUnit;
    r.volume = m_heat.volume;
    r.flow = m_heat.flow;
    r.forwardTemp = m_heat.forwardTemp;
    r.returnTemp = m_heat.returnTemp;
    r.tempDiff = m_heat.tempDiff;
    r.errorCode = m_heat.errorCode;
    r.silent = silent;
    write(line, r);
}

// A text log appends the line and ignores the record. A table log either gathers the record for
// the pass or writes it alone at once, with m_passTime as its time.
void TKivoLogg::write(const QString &line, const TableLogRecord &record)
{
    if (m_logFileType == TKvLoggFileType::Text) {
        store().WriteTextLogg(logFileName(), line);
        return;
    }
    if (m_gathering) {
        m_gathered.append(record);
        return;
    }
    m_gathered = {record};
    flushTableRecords();
}

void TKivoLogg::flushTableRecords()
{
    if (m_gathered.isEmpty())
        return;
    // The list is emptied before writing, so a failed write does not send the same records again
    // with a later flush.
    const QList<TableLogRecord> records = std::exchange(m_gathered, {});
    const QString table = logFileName();
    // A refused or failed record must not stop the viewer: the log goes on with the next pass.
    try {
        // The callback warns once for each record the store hands back, with the store's message.
        store().WriteDBLogg(table, m_passTime, records,
                            [&](const TableLogRecord &r, const QString &message) {
                                qCWarning(lcLogg).noquote()
                                    << QStringLiteral("%1: the record of %2.%3.%4 mask %5 at %6 "
                                                      "is logged already and was not written "
                                                      "again (%7)")
                                           .arg(table)
                                           .arg(r.groupAddress)
                                           .arg(r.stationAddress)
                                           .arg(r.parameterNumber)
                                           .arg(r.parameterMask, m_passTime, message);
                            });
    } catch (const Exception &e) {
        // On an exception the warning counts the whole batch as not written.
        qCWarning(lcLogg).noquote() << QStringLiteral("%1: %2 record(s) of %3 not written: %4")
                                           .arg(table)
                                           .arg(records.size())
                                           .arg(m_passTime, e.message());
    }
}
