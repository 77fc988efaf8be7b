#pragma once

#include "access/simulatedmodem.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

// A parameter of a simulated module: a constant, or a wave evaluated from the millisecond tick
// count each time it is read, so that a page shows moving values without a real bus.
struct SimulatedValue
{
    enum class Wave
    {
        Constant,
        Ramp,
        Sine,
        Square
    };

    Wave wave = Wave::Constant;
    // The constant; with a wave, the value the wave starts from.
    qint32 min = 0;
    qint32 max = 1000;
    // Milliseconds per full wave; always positive.
    qint64 period = 20000;

    static SimulatedValue constant(quint16 value);
    // The 16-bit word at the given tick count: ramp climbs from min to max and starts again;
    // sine starts at min, peaks at max half way through; square holds min for the first half of
    // the period and max for the second.
    quint16 valueAt(qint64 tickMs) const;
};

// The telegrams of a simulated heat meter: given in turn, each for step milliseconds of the
// tick count, so that a page shows a meter whose values move.
struct SimulatedTelegrams
{
    QList<QByteArray> telegrams;
    // Milliseconds each telegram is given; always positive.
    qint64 step = 10000;

    // The telegram at the given tick count.
    QByteArray at(qint64 tickMs) const;
};

// One module on the simulated bus.
struct SimulatedModule
{
    quint16 group = 0;
    quint16 station = 0;
    QByteArray enquiry;
    QMap<quint16, SimulatedValue> ram;
    QMap<quint16, SimulatedValue> eeprom;
    // The two stored texts of a parameter.
    QMap<quint16, std::pair<QByteArray, QByteArray>> memText;
    // The text of the plain text exchange.
    QByteArray text;
    // Heat-meter telegrams answered to the 820 and 840 requests. A module with a meter answers
    // only the request of its meter's type(s); one without answers both with its text.
    std::optional<SimulatedTelegrams> meter820;
    std::optional<SimulatedTelegrams> meter840;
    // A silent module never answers.
    bool silent = false;
};

// The modules of a simulated bus, read from a JSON image:
//
//   { "modules": [ { "group": 0, "station": 1,
//                    "enquiry": "ABC module 1.0",
//                    "ram":    { "10": 1234, "11": { "wave": "sine", "min": 0, "max": 500,
//                                                    "period": 20000 } },
//                    "eeprom": { "300": 16706 },
//                    "memtext": { "300": ["first text", "second text"] },
//                    "text": "module text",
//                    "heatmeter": { "820": "...", "840hex": "0102..." },
//                    "silent": false } ],
//     "timing": "none" }
//
// Parameter numbers are decimal or "$"/"0x" hexadecimal texts. A value is a number from -32768
// to 65535 (negative numbers are stored as their 16-bit pattern) or a wave object with "wave"
// ("ramp", "sine" or "square") and optional "min" (default 0), "max" (default 1000) and
// "period" (milliseconds, default 20000). Texts are taken character by character as bytes
// (Latin-1; "\u0001" escapes give control bytes). Heat-meter telegrams may instead be given as
// hexadecimal byte strings under "820hex" / "840hex", for telegrams full of unprintable bytes.
// A heat meter whose values move gives a list of telegrams instead of one, each given for
// "step" milliseconds of the tick count (default 10000) before the next, the first again after
// the last:
//
//   "heatmeter": { "840hex": ["01...", "01..."], "step": 5000 }
//
// A module with a heat meter answers the meter requests (the empty text for 820, the single
// byte 0x01 for 840) only for the types it has: an 840 meter leaves the 820 request unanswered,
// as the meter-type detection of the displays expects.
// "timing": "bus" makes transfers take the time of their characters at the port's bit rate;
// "none" (the default) answers at once.
//
// "modems" puts a dial-up modem on a serial port, with the remote bus behind it: the modules
// answer on that port only while the modem is connected. Every key is optional:
//
//   "modems": { "COM2": { "responds": true,        // false: no modem answers at all
//                         "dial": "connect",       // or "busy", "no carrier", "silence"
//                         "echo": false,           // echo at power-up and after AT&F
//                         "rate": 9600,            // understands only 9600 bit/s ...
//                         "keepsRate": false,      // ... until AT&F, unless this is true
//                         "delay": 0,              // milliseconds before each answer
//                         "dialDelay": 0,          // milliseconds before the dial result
//                         "identity": "MODEM 1",   // the answer to ATI0
//                         "device": "/dev/ttyUSB0" } }
//
// With "device" the port's raw characters go to that serial device (a real modem) instead of
// a simulated one; the modules behind it are still the image's. A port without an entry has a
// simulated modem that is always ready and the bus directly on the port.
//
// Unknown keys are refused so that a typing error in an image does not go unnoticed.
class BusImage
{
public:
    enum class Timing
    {
        None,
        Bus
    };

    // Reads an image; on failure returns nothing and sets *errorText to a description naming
    // the offending entry.
    static std::optional<BusImage> fromJson(const QJsonObject &json, QString *errorText = nullptr);
    // The text of an image file.
    static std::optional<BusImage> fromBytes(const QByteArray &text, QString *errorText = nullptr);
    static std::optional<BusImage> fromFile(const QString &path, QString *errorText = nullptr);

    // The image as JSON, read back by fromJson to the same modules, values, modems and timing.
    // Heat-meter telegrams are written in their hexadecimal form.
    QJsonObject toJson() const;
    // Writes toJson() to path (replacing it only once complete); false with *errorText on
    // failure.
    bool toFile(const QString &path, QString *errorText = nullptr) const;

    Timing timing() const { return m_timing; }
    void setTiming(Timing timing) { m_timing = timing; }

    // The module at group/station, or nullptr.
    SimulatedModule *module(quint16 group, quint16 station);
    const SimulatedModule *module(quint16 group, quint16 station) const;
    // The module at group/station, created (answering, all parameters 0) when missing.
    SimulatedModule &addModule(quint16 group, quint16 station);
    int moduleCount() const { return static_cast<int>(m_modules.size()); }

    // The modem the image puts on a port ("COM1".."COM9", any case), or nothing.
    std::optional<SimulatedModemSetup> modem(const QByteArray &portName) const;
    void setModem(const QByteArray &portName, const SimulatedModemSetup &setup);

private:
    static quint32 moduleKey(quint16 group, quint16 station)
    {
        return (quint32(group) << 16) | station;
    }

    QMap<quint32, SimulatedModule> m_modules;
    QMap<QByteArray, SimulatedModemSetup> m_modems;
    Timing m_timing = Timing::None;
};
