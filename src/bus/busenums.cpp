/*
 * Gives each bus enumeration its table of page-file names and turns enumerated values into what
 * the bus system takes: port names, bit rates, answer time-outs and parity codes. Each table is a
 * function-local static built on first use. Its names must stay in the same order as the
 * enumerators, because a value's name is looked up by its position.
 */
#include "bus/busenums.h"

#include "access/busdefaults.h"

// The default speed must map to the default bit rate, and the rate table must have exactly one
// entry per TBaudRate value, so that indexing by rate below stays inside the table.
static_assert(BusDefaults::BitRates[DefaultBaudRate] == BusDefaults::BitRate);
static_assert(BusDefaults::BitRates.size() == bd19200 + 1);

const EnumInfo &commPortEnum()
{
    static const EnumInfo info{
        "TCommPort", {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9"}};
    return info;
}

QString commPortName(TCommPort port)
{
    return QString::fromLatin1(commPortEnum().nameOf(port));
}

const EnumInfo &baudRateEnum()
{
    static const EnumInfo info{
        "TBaudRate", {"bd300", "bd600", "bd1200", "bd2400", "bd4800", "bd9600", "bd19200"}};
    return info;
}

quint16 baudRateBitsPerSecond(TBaudRate rate)
{
    // A value outside bd300..bd19200 gets the default bit rate instead of an index past the table.
    if (rate < bd300 || rate > bd19200)
        return BusDefaults::BitRate;
    return BusDefaults::BitRates[std::size_t(rate)];
}

qint32 baudRateTimeOut(TBaudRate rate)
{
    // Slower speeds get longer time-outs: 275 at 300 baud, 220 at 600, and 165 at 1200 and 2400.
    // From 4800 up the default is used.
    switch (rate) {
    case bd300:
        return 275;
    case bd600:
        return 220;
    case bd1200:
    case bd2400:
        return 165;
    case bd4800:
    case bd9600:
    case bd19200:
        return BusDefaults::TimeOutMs;
    }
    return BusDefaults::TimeOutMs;
}

const EnumInfo &commFormatEnum()
{
    static const EnumInfo info{"TCommFormatType", {"f8e1", "f8n1", "f8o1"}};
    return info;
}

qint32 commFormatParity(TCommFormatType format)
{
    // An unlisted value falls back to 2, even parity, the same as f8e1.
    switch (format) {
    case f8e1:
        return 2;
    case f8n1:
        return 0;
    case f8o1:
        return 1;
    }
    return 2;
}

const EnumInfo &memoryTypeEnum()
{
    static const EnumInfo info{"TKvMemoryType", {"mtRam", "mtEEprom"}};
    return info;
}

const EnumInfo &commTypeEnum()
{
    static const EnumInfo info{"TKvCommType", {"ctRead", "ctReadWrite", "ctWrite"}};
    return info;
}

const EnumInfo &comModeEnum()
{
    static const EnumInfo info{"TComModeType", {"Direct", "Modem", "Net"}};
    return info;
}
