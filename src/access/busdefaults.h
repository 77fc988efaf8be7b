#pragma once

#include <QtGlobal>
#include <algorithm>
#include <array>

// The settings a bus starts with wherever nothing else is said: the page's bus component, the
// network client, the simulated bus, the gateway and kivoctl all take them from here.
namespace BusDefaults {

// The bus's own speed, in bit/s.
constexpr quint16 BitRate = 4800;
// The answer time-out in milliseconds that suits the bus's own speed and the faster ones.
constexpr qint32 TimeOutMs = 110;

// The speeds a bus runs at, slowest first: the order of the page's baud-rate names (bd300 ..
// bd19200) and of the command line's baud-rate index.
constexpr std::array<quint16, 7> BitRates = {300, 600, 1200, 2400, 4800, 9600, 19200};
// The position of the bus's own speed in BitRates.
constexpr int BitRateIndex =
    int(std::find(BitRates.begin(), BitRates.end(), BitRate) - BitRates.begin());

// The TCP port a network gateway listens on, and how long a network client waits for the
// gateway's answer (milliseconds), unless the page or the command line says otherwise.
constexpr quint16 GatewayPort = 1024;
constexpr qint32 NetTimeOutMs = 2000;

constexpr bool isBitRate(qint64 bitsPerSecond)
{
    for (const quint16 rate : BitRates) {
        if (rate == bitsPerSecond)
            return true;
    }
    return false;
}

} // namespace BusDefaults
