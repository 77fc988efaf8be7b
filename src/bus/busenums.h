#pragma once

#include "page/typeinfo.h"

#include <QString>

// The enumerations of the bus model, stored by name in page files.

enum TCommPort
{
    COM1,
    COM2,
    COM3,
    COM4,
    COM5,
    COM6,
    COM7,
    COM8,
    COM9
};
const EnumInfo &commPortEnum();
// "COM1" .. "COM9", the name the bus system opens.
QString commPortName(TCommPort port);

enum TBaudRate
{
    bd300,
    bd600,
    bd1200,
    bd2400,
    bd4800,
    bd9600,
    bd19200
};
// The speed a bus component starts with.
constexpr TBaudRate DefaultBaudRate = bd4800;
const EnumInfo &baudRateEnum();
quint16 baudRateBitsPerSecond(TBaudRate rate);
// The answer time-out that suits the speed: slow lines need more time per answer.
qint32 baudRateTimeOut(TBaudRate rate);

// 8 data bits with even, no or odd parity.
enum TCommFormatType
{
    f8e1,
    f8n1,
    f8o1
};
const EnumInfo &commFormatEnum();
// The bus system's parity code: 0 none, 1 odd, 2 even.
qint32 commFormatParity(TCommFormatType format);

enum TKvMemoryType
{
    mtRam,
    mtEEprom
};
const EnumInfo &memoryTypeEnum();

enum TKvCommType
{
    ctRead,
    ctReadWrite,
    ctWrite
};
const EnumInfo &commTypeEnum();

// Scoped because its page names are plain words (Direct, Modem, Net) that would otherwise
// claim those identifiers for the whole program.
enum class TComModeType
{
    Direct,
    Modem,
    Net
};
const EnumInfo &comModeEnum();

// What a bus component tells its sources when its main address or main memory type changes.
// Numbered as the broadcast codes 1 to 6.
enum class MainChange
{
    AddressOn = 1,       // MainAddress switched on: every source takes the main address
    AddressOff = 2,      // switched off: only sources with MainAddress of their own keep it
    AddressMoved = 3,    // main group or station set: sources that follow it move along
    MemTypeOn = 4,       // MainMemType switched on: every parameter takes the main memory type
    MemTypeOff = 5,      // switched off: only parameters with MainMemType of their own keep it
    MemoryTypeMoved = 6, // main memory type set: parameters that follow it take it
};
