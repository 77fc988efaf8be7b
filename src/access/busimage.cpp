/*
 * Reads and writes a JSON description of a simulated bus: modules keyed by group and station, with
 * memory values, texts, heat-meter telegrams and silence, plus modem setups keyed by serial port
 * name and a timing choice. fromFile and fromBytes get a JSON object, and fromJson walks it
 * through the readers in the anonymous namespace. Each reader throws ImageError on the first bad
 * value, with a path such as modules[2].ram["5"]. fromJson catches that error and turns it into
 * the error text and an empty result. toJson goes back through the *Json helpers, and toFile
 * writes its output. SimulatedValue::valueAt and SimulatedTelegrams::at give what a simulated
 * module answers at a given clock tick.
 */
#include "access/busimage.h"

#include "core/exception.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace {

// Thrown inside the reader only; fromJson turns it into the error text.
class ImageError : public Exception
{
public:
    using Exception::Exception;
};

// Builds the message as "where: what", so an error reads, for example, "modules[0].group: 64 is
// not a whole number from 0 to 63". Every reader below reports through here and does not go on
// after it.
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw ImageError(where + QLatin1String(": ") + what);
}

// Reports only the first key outside known, in the order QJsonObject::keys gives, so a misspelt
// key is an error rather than being passed over.
void refuseUnknownKeys(const QJsonObject &object, const QStringList &known, const QString &where)
{
    const QStringList keys = object.keys();
    const auto unknown = std::find_if(keys.begin(), keys.end(),
                                      [&](const QString &key) { return !known.contains(key); });
    if (unknown != keys.end())
        fail(where, QStringLiteral("unknown key \"%1\"").arg(*unknown));
}

qint64 integerIn(const QJsonValue &value, qint64 low, qint64 high, const QString &where)
{
    if (!value.isDouble())
        fail(where, QStringLiteral("a number is expected"));
    const double number = value.toDouble();
    if (number != std::floor(number) || number < double(low) || number > double(high))
        fail(where, QStringLiteral("%1 is not a whole number from %2 to %3")
                        .arg(number)
                        .arg(low)
                        .arg(high));
    return static_cast<qint64>(number);
}

// Parameter numbers come from object keys and so are text. The parsed number must fit 16 bits:
// "65535" passes, while "65536" and "-1" are refused.
quint16 parameterNumber(const QString &text, const QString &where)
{
    qint32 number = 0;
    if (!tryStrToInt(text, number) || number < 0 || number > 0xFFFF)
        fail(where, QStringLiteral("\"%1\" is not a parameter number (0 to 65535)").arg(text));
    return static_cast<quint16>(number);
}

// Characters above U+00FF are refused first, so the toLatin1 that follows maps each character to
// exactly one byte.
QByteArray bytesOf(const QJsonValue &value, const QString &where)
{
    if (!value.isString())
        fail(where, QStringLiteral("a text is expected"));
    const QString text = value.toString();
    const bool fitsInBytes =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (!fitsInBytes)
        fail(where, QStringLiteral("only characters up to U+00FF can be sent on the bus"));
    return text.toLatin1();
}

// The digits are checked here before QByteArray::fromHex. "0a1b" gives two bytes, while "abc" (odd
// length) and "0g" (not hex) become errors instead of being converted.
QByteArray bytesOfHex(const QJsonValue &value, const QString &where)
{
    const QByteArray hex = bytesOf(value, where);
    const bool wellFormed = hex.size() % 2 == 0 && std::all_of(hex.begin(), hex.end(), [](char c) {
                                return std::isxdigit(static_cast<unsigned char>(c));
                            });
    if (!wellFormed)
        fail(where, QStringLiteral("an even number of hexadecimal digits is expected"));
    return QByteArray::fromHex(hex);
}

// A missing or non-text "wave" gives an empty name and so ends in the error. Constant cannot be
// named here; it only comes from a plain number in readValue.
SimulatedValue::Wave waveNamed(const QJsonValue &value, const QString &where)
{
    const QString name = value.toString();
    if (name == QLatin1String("ramp"))
        return SimulatedValue::Wave::Ramp;
    if (name == QLatin1String("sine"))
        return SimulatedValue::Wave::Sine;
    if (name == QLatin1String("square"))
        return SimulatedValue::Wave::Square;
    fail(where, QStringLiteral("\"wave\" must be \"ramp\", \"sine\" or \"square\""));
}

// A plain number is a constant, and an object describes a wave whose absent min, max or period
// keep the SimulatedValue defaults. Values from -32768 to 65535 are accepted so that signed and
// unsigned readings can both be written; a constant -1 is stored as 65535.
SimulatedValue readValue(const QJsonValue &value, const QString &where)
{
    if (!value.isObject()) {
        const qint64 number = integerIn(value, -32768, 65535, where);
        return SimulatedValue::constant(static_cast<quint16>(number));
    }
    const QJsonObject wave = value.toObject();
    refuseUnknownKeys(wave,
                      {QStringLiteral("wave"), QStringLiteral("min"), QStringLiteral("max"),
                       QStringLiteral("period")},
                      where);
    SimulatedValue result;
    result.wave = waveNamed(wave.value(QLatin1String("wave")), where);
    if (wave.contains(QLatin1String("min")))
        result.min = static_cast<qint32>(integerIn(wave.value(QLatin1String("min")), -32768, 65535,
                                                   where + QLatin1String(".min")));
    if (wave.contains(QLatin1String("max")))
        result.max = static_cast<qint32>(integerIn(wave.value(QLatin1String("max")), -32768, 65535,
                                                   where + QLatin1String(".max")));
    if (wave.contains(QLatin1String("period")))
        result.period = integerIn(wave.value(QLatin1String("period")), 1, 24LL * 3600 * 1000,
                                  where + QLatin1String(".period"));
    return result;
}

// Each key is a parameter number and each value is a constant or a wave. The entry path names the
// key, for example modules[1].ram["40"].
QMap<quint16, SimulatedValue> readMemory(const QJsonValue &value, const QString &where)
{
    if (!value.isObject())
        fail(where, QStringLiteral("an object of parameter numbers is expected"));
    const QJsonObject memory = value.toObject();
    QMap<quint16, SimulatedValue> result;
    for (auto it = memory.begin(); it != memory.end(); ++it) {
        const QString entry = QStringLiteral("%1[\"%2\"]").arg(where, it.key());
        result.insert(parameterNumber(it.key(), entry), readValue(it.value(), entry));
    }
    return result;
}

// Each entry is a list of one or two texts. A missing second text becomes an empty byte string.
QMap<quint16, std::pair<QByteArray, QByteArray>> readMemText(const QJsonValue &value,
                                                             const QString &where)
{
    if (!value.isObject())
        fail(where, QStringLiteral("an object of parameter numbers is expected"));
    const QJsonObject texts = value.toObject();
    QMap<quint16, std::pair<QByteArray, QByteArray>> result;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        const QString entry = QStringLiteral("%1[\"%2\"]").arg(where, it.key());
        // toArray on a non-array value gives an empty array, but the condition below tests isArray
        // itself, so a single text given instead of a list is refused.
        const QJsonArray pair = it.value().toArray();
        if (!it.value().isArray() || pair.isEmpty() || pair.size() > 2)
            fail(entry, QStringLiteral("a list of one or two texts is expected"));
        result.insert(parameterNumber(it.key(), entry),
                      {bytesOf(pair.at(0), entry),
                       pair.size() > 1 ? bytesOf(pair.at(1), entry) : QByteArray()});
    }
    return result;
}

// Both telegram types share one step. It is read before either type, so the lambdas below capture
// its final value.
void readHeatMeter(const QJsonValue &value, SimulatedModule &module, const QString &where)
{
    if (!value.isObject())
        fail(where, QStringLiteral("an object with \"820\" and/or \"840\" is expected"));
    const QJsonObject meter = value.toObject();
    refuseUnknownKeys(meter,
                      {QStringLiteral("820"), QStringLiteral("840"), QStringLiteral("820hex"),
                       QStringLiteral("840hex"), QStringLiteral("step")},
                      where);
    // A default-constructed SimulatedTelegrams supplies the step used when "step" is absent.
    qint64 step = SimulatedTelegrams().step;
    if (meter.contains(QLatin1String("step")))
        step = integerIn(meter.value(QLatin1String("step")), 1, 24LL * 3600 * 1000,
                         where + QLatin1String(".step"));
    // One telegram, or a list of them given in turn.
    const auto telegrams = [&](const QJsonValue &entry, const QString &at,
                               QByteArray (*bytes)(const QJsonValue &, const QString &)) {
        SimulatedTelegrams result;
        result.step = step;
        // A value that is not a list becomes a list of exactly one telegram.
        if (!entry.isArray()) {
            result.telegrams.append(bytes(entry, at));
            return result;
        }
        const QJsonArray list = entry.toArray();
        // An empty list is refused, so any telegram set read from an image holds at least one
        // telegram.
        if (list.isEmpty())
            fail(at, QStringLiteral("a list of at least one telegram is expected"));
        // Each element gets its own path, for example modules[0].heatmeter.820[2].
        for (qsizetype i = 0; i < list.size(); ++i)
            result.telegrams.append(bytes(list.at(i), QStringLiteral("%1[%2]").arg(at).arg(i)));
        return result;
    };
    // For "820", the keys "820" (text taken as Latin-1 bytes) and "820hex" (hexadecimal) are
    // alternatives. Giving both is an error, and giving neither leaves that telegram type absent.
    const auto telegram = [&](const char *type) -> std::optional<SimulatedTelegrams> {
        const QString plain = QLatin1String(type);
        const QString hex = plain + QLatin1String("hex");
        if (meter.contains(plain) && meter.contains(hex))
            fail(where, QStringLiteral("give \"%1\" or \"%2\", not both").arg(plain, hex));
        if (meter.contains(plain))
            return telegrams(meter.value(plain), where + QLatin1Char('.') + plain, bytesOf);
        if (meter.contains(hex))
            return telegrams(meter.value(hex), where + QLatin1Char('.') + hex, bytesOfHex);
        return std::nullopt;
    };
    module.meter820 = telegram("820");
    module.meter840 = telegram("840");
}

// "group" and "station" are required and each must lie in 0..63. Every other key is optional and
// leaves the SimulatedModule default when absent.
SimulatedModule readModule(const QJsonValue &value, const QString &where)
{
    if (!value.isObject())
        fail(where, QStringLiteral("an object is expected"));
    const QJsonObject json = value.toObject();
    refuseUnknownKeys(json,
                      {QStringLiteral("group"), QStringLiteral("station"),
                       QStringLiteral("enquiry"), QStringLiteral("ram"), QStringLiteral("eeprom"),
                       QStringLiteral("memtext"), QStringLiteral("text"),
                       QStringLiteral("heatmeter"), QStringLiteral("silent")},
                      where);
    if (!json.contains(QLatin1String("group")) || !json.contains(QLatin1String("station")))
        fail(where, QStringLiteral("\"group\" and \"station\" are required"));

    SimulatedModule module;
    module.group = static_cast<quint16>(
        integerIn(json.value(QLatin1String("group")), 0, 63, where + QLatin1String(".group")));
    module.station = static_cast<quint16>(
        integerIn(json.value(QLatin1String("station")), 0, 63, where + QLatin1String(".station")));
    if (json.contains(QLatin1String("enquiry")))
        module.enquiry =
            bytesOf(json.value(QLatin1String("enquiry")), where + QLatin1String(".enquiry"));
    if (json.contains(QLatin1String("ram")))
        module.ram = readMemory(json.value(QLatin1String("ram")), where + QLatin1String(".ram"));
    if (json.contains(QLatin1String("eeprom")))
        module.eeprom =
            readMemory(json.value(QLatin1String("eeprom")), where + QLatin1String(".eeprom"));
    if (json.contains(QLatin1String("memtext")))
        module.memText =
            readMemText(json.value(QLatin1String("memtext")), where + QLatin1String(".memtext"));
    if (json.contains(QLatin1String("text")))
        module.text = bytesOf(json.value(QLatin1String("text")), where + QLatin1String(".text"));
    if (json.contains(QLatin1String("heatmeter")))
        readHeatMeter(json.value(QLatin1String("heatmeter")), module,
                      where + QLatin1String(".heatmeter"));
    // "silent" must be a JSON boolean; 1 or "true" are refused.
    if (json.contains(QLatin1String("silent"))) {
        const QJsonValue silent = json.value(QLatin1String("silent"));
        if (!silent.isBool())
            fail(where + QLatin1String(".silent"), QStringLiteral("true or false is expected"));
        module.silent = silent.toBool();
    }
    return module;
}

// Tells a missing key, which keeps fallback, apart from a present key that is not a boolean, which
// is an error.
bool flagIn(const QJsonObject &object, const char *key, bool fallback, const QString &where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    if (!value.isBool())
        fail(where + QLatin1Char('.') + QLatin1String(key),
             QStringLiteral("true or false is expected"));
    return value.toBool();
}

// These are the names accepted for "dial" and written back by modemJson. They are matched exactly,
// so "Busy" is refused.
const std::pair<const char *, SimulatedModemSetup::DialAnswer> dialAnswers[] = {
    {"connect", SimulatedModemSetup::DialAnswer::Connect},
    {"busy", SimulatedModemSetup::DialAnswer::Busy},
    {"no carrier", SimulatedModemSetup::DialAnswer::NoCarrier},
    {"silence", SimulatedModemSetup::DialAnswer::Silence},
};

// Each flag's fallback is the value a default SimulatedModemSetup already holds, so only the keys
// given change the setup. A "dial" that is not text reads as an empty name and fails the table
// lookup.
SimulatedModemSetup readModem(const QJsonValue &value, const QString &where)
{
    if (!value.isObject())
        fail(where, QStringLiteral("an object is expected"));
    const QJsonObject json = value.toObject();
    refuseUnknownKeys(json,
                      {QStringLiteral("responds"), QStringLiteral("dial"), QStringLiteral("echo"),
                       QStringLiteral("rate"), QStringLiteral("keepsRate"), QStringLiteral("delay"),
                       QStringLiteral("dialDelay"), QStringLiteral("identity"),
                       QStringLiteral("device")},
                      where);
    SimulatedModemSetup setup;
    setup.responds = flagIn(json, "responds", setup.responds, where);
    setup.echo = flagIn(json, "echo", setup.echo, where);
    setup.keepsRate = flagIn(json, "keepsRate", setup.keepsRate, where);
    if (json.contains(QLatin1String("dial"))) {
        const QString dial = json.value(QLatin1String("dial")).toString();
        const auto known =
            std::find_if(std::begin(dialAnswers), std::end(dialAnswers),
                         [&](const auto &entry) { return dial == QLatin1String(entry.first); });
        if (known == std::end(dialAnswers))
            fail(
                where + QLatin1String(".dial"),
                QStringLiteral("\"connect\", \"busy\", \"no carrier\" or \"silence\" is expected"));
        setup.dial = known->second;
    }
    if (json.contains(QLatin1String("rate")))
        setup.rate = static_cast<qint32>(integerIn(json.value(QLatin1String("rate")), 0, 115200,
                                                   where + QLatin1String(".rate")));
    if (json.contains(QLatin1String("delay")))
        setup.delay = static_cast<qint32>(integerIn(json.value(QLatin1String("delay")), 0,
                                                    3600 * 1000, where + QLatin1String(".delay")));
    if (json.contains(QLatin1String("dialDelay")))
        setup.dialDelay =
            static_cast<qint32>(integerIn(json.value(QLatin1String("dialDelay")), 0, 3600 * 1000,
                                          where + QLatin1String(".dialDelay")));
    if (json.contains(QLatin1String("identity")))
        setup.identity =
            bytesOf(json.value(QLatin1String("identity")), where + QLatin1String(".identity"));
    // A "device" given as empty text or as a non-text value is refused; an absent one leaves the
    // default.
    if (json.contains(QLatin1String("device"))) {
        setup.device = json.value(QLatin1String("device")).toString();
        if (setup.device.isEmpty())
            fail(where + QLatin1String(".device"), QStringLiteral("a device path is expected"));
    }
    return setup;
}

// Upper-cases first, so "com3" is stored as "COM3". The name must be exactly four characters
// ending in 1 to 9, which refuses "COM10" by length and "COM0" by digit.
QByteArray modemPortName(const QString &text, const QString &where)
{
    const QByteArray name = text.toUpper().toLatin1();
    const bool serial =
        name.size() == 4 && name.startsWith("COM") && name[3] >= '1' && name[3] <= '9';
    if (!serial)
        fail(where, QStringLiteral("\"%1\" is not a serial port (COM1 to COM9)").arg(text));
    return name;
}

// A constant is written as its unsigned 16-bit number, so one read as -1 is written as 65535. A
// wave always writes all four keys, defaults included.
QJsonValue valueJson(const SimulatedValue &value)
{
    if (value.wave == SimulatedValue::Wave::Constant)
        return qint64(quint16(value.min));
    const char *name = value.wave == SimulatedValue::Wave::Ramp   ? "ramp"
                       : value.wave == SimulatedValue::Wave::Sine ? "sine"
                                                                  : "square";
    return QJsonObject{{QStringLiteral("wave"), QLatin1String(name)},
                       {QStringLiteral("min"), value.min},
                       {QStringLiteral("max"), value.max},
                       {QStringLiteral("period"), value.period}};
}

QJsonObject memoryJson(const QMap<quint16, SimulatedValue> &memory)
{
    QJsonObject json;
    for (auto it = memory.cbegin(); it != memory.cend(); ++it)
        json.insert(QString::number(it.key()), valueJson(it.value()));
    return json;
}

// Telegrams are always written as hexadecimal text, whatever form they were read in, so bytes that
// are not printable come back unchanged.
QJsonValue telegramsJson(const SimulatedTelegrams &telegrams)
{
    QJsonArray list;
    for (const QByteArray &telegram : telegrams.telegrams)
        list.append(QString::fromLatin1(telegram.toHex()));
    return list;
}

// Group and station are always written; the other parts are written only when they are non-empty
// or set.
QJsonObject moduleJson(const SimulatedModule &module)
{
    QJsonObject json{{QStringLiteral("group"), module.group},
                     {QStringLiteral("station"), module.station}};
    if (!module.enquiry.isEmpty())
        json.insert(QStringLiteral("enquiry"), QString::fromLatin1(module.enquiry));
    if (!module.ram.isEmpty())
        json.insert(QStringLiteral("ram"), memoryJson(module.ram));
    if (!module.eeprom.isEmpty())
        json.insert(QStringLiteral("eeprom"), memoryJson(module.eeprom));
    // Both texts are always written, the second possibly empty; readMemText reads an empty second
    // text back as an empty byte string.
    if (!module.memText.isEmpty()) {
        QJsonObject texts;
        for (auto it = module.memText.cbegin(); it != module.memText.cend(); ++it)
            texts.insert(QString::number(it.key()),
                         QJsonArray{QString::fromLatin1(it.value().first),
                                    QString::fromLatin1(it.value().second)});
        json.insert(QStringLiteral("memtext"), texts);
    }
    if (!module.text.isEmpty())
        json.insert(QStringLiteral("text"), QString::fromLatin1(module.text));
    if (module.meter820 || module.meter840) {
        QJsonObject meter;
        // One step serves both telegram types, so it is taken from whichever set exists, and from
        // 820 when both do.
        const SimulatedTelegrams &any = module.meter820 ? *module.meter820 : *module.meter840;
        meter.insert(QStringLiteral("step"), any.step);
        if (module.meter820)
            meter.insert(QStringLiteral("820hex"), telegramsJson(*module.meter820));
        if (module.meter840)
            meter.insert(QStringLiteral("840hex"), telegramsJson(*module.meter840));
        json.insert(QStringLiteral("heatmeter"), meter);
    }
    if (module.silent)
        json.insert(QStringLiteral("silent"), true);
    return json;
}

// Writes only the fields that differ from a default SimulatedModemSetup. An all-default modem is
// therefore written as an empty object, which readModem reads back as those same defaults.
QJsonObject modemJson(const SimulatedModemSetup &setup)
{
    const SimulatedModemSetup standard;
    QJsonObject json;
    if (setup.responds != standard.responds)
        json.insert(QStringLiteral("responds"), setup.responds);
    if (setup.dial != standard.dial) {
        const auto *entry = std::find_if(std::begin(dialAnswers), std::end(dialAnswers),
                                         [&](const auto &e) { return e.second == setup.dial; });
        json.insert(QStringLiteral("dial"), QLatin1String(entry->first));
    }
    if (setup.echo != standard.echo)
        json.insert(QStringLiteral("echo"), setup.echo);
    if (setup.rate != standard.rate)
        json.insert(QStringLiteral("rate"), setup.rate);
    if (setup.keepsRate != standard.keepsRate)
        json.insert(QStringLiteral("keepsRate"), setup.keepsRate);
    if (setup.delay != standard.delay)
        json.insert(QStringLiteral("delay"), setup.delay);
    if (setup.dialDelay != standard.dialDelay)
        json.insert(QStringLiteral("dialDelay"), setup.dialDelay);
    if (setup.identity != standard.identity)
        json.insert(QStringLiteral("identity"), QString::fromLatin1(setup.identity));
    if (!setup.device.isEmpty())
        json.insert(QStringLiteral("device"), setup.device);
    return json;
}

} // namespace

SimulatedValue SimulatedValue::constant(quint16 value)
{
    SimulatedValue result;
    result.min = value;
    return result;
}

// Maps the tick to a phase in [0, 1) within the period and scales a level from 0 to 1 onto
// min..max. Example: a ramp with min 0, max 100 and period 1000 gives phase 0.25 and the value 25
// at tick 250; at tick -250 the offset is 750 and the value is 75.
quint16 SimulatedValue::valueAt(qint64 tickMs) const
{
    if (wave == Wave::Constant)
        return static_cast<quint16>(min);
    // The remainder keeps its sign in C++; a clock before its start still gives a phase in [0, 1).
    const qint64 offset = ((tickMs % period) + period) % period;
    const double phase = double(offset) / double(period);
    const double span = double(max) - double(min);
    double level = 0;
    switch (wave) {
    case Wave::Ramp:
        level = phase;
        break;
    case Wave::Sine:
        // A raised cosine: level 0 (min) at phase 0, level 1 (max) at phase 0.5, and back toward 0
        // at the end, so the wave starts at min rather than halfway up.
        level = (1.0 - std::cos(2.0 * std::numbers::pi * phase)) / 2.0;
        break;
    case Wave::Square:
        level = phase < 0.5 ? 0.0 : 1.0;
        break;
    case Wave::Constant:
        break;
    }
    // The rounded level passes through qint32 before quint16, so a negative result wraps: -1
    // becomes 65535, as a negative constant does.
    return static_cast<quint16>(static_cast<qint32>(std::lround(double(min) + span * level)));
}

// Each telegram lasts step milliseconds, and the list repeats. Example: with three telegrams and
// step 1000, tick 2500 gives index 2. Tick -1500 divides to -1, and -1 % 3 is -1; adding 3 and
// taking % 3 again gives index 2. An empty list gives an empty byte string.
QByteArray SimulatedTelegrams::at(qint64 tickMs) const
{
    if (telegrams.isEmpty())
        return {};
    // The remainder keeps its sign in C++; a clock before its start still picks a telegram.
    const qint64 count = telegrams.size();
    const qint64 index = (((tickMs / step) % count) + count) % count;
    return telegrams.at(index);
}

// Any ImageError thrown by a reader ends the read at once. The message goes to errorText when one
// is given, and the result is empty, so a partly read image is not returned.
std::optional<BusImage> BusImage::fromJson(const QJsonObject &json, QString *errorText)
{
    try {
        refuseUnknownKeys(
            json, {QStringLiteral("modules"), QStringLiteral("timing"), QStringLiteral("modems")},
            QStringLiteral("image"));
        BusImage image;
        // A missing "timing" means "none"; any text other than "none" or "bus" is refused.
        const QString timing = json.value(QLatin1String("timing")).toString(QStringLiteral("none"));
        if (timing == QLatin1String("bus"))
            image.m_timing = Timing::Bus;
        else if (timing != QLatin1String("none"))
            fail(QStringLiteral("timing"), QStringLiteral("\"none\" or \"bus\" is expected"));

        // A missing "modules" key reads as an empty list, but a key that is present must hold an
        // array.
        const QJsonValue modules = json.value(QLatin1String("modules"));
        if (!modules.isUndefined() && !modules.isArray())
            fail(QStringLiteral("modules"), QStringLiteral("a list is expected"));
        const QJsonArray list = modules.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString where = QStringLiteral("modules[%1]").arg(i);
            SimulatedModule module = readModule(list.at(i), where);
            // The duplicate test runs before insertion, so a second entry for the same group and
            // station fails instead of replacing the first.
            if (image.module(module.group, module.station))
                fail(where, QStringLiteral("module %1.%2 is listed twice")
                                .arg(module.group)
                                .arg(module.station));
            image.m_modules.insert(moduleKey(module.group, module.station), std::move(module));
        }

        const QJsonValue modems = json.value(QLatin1String("modems"));
        if (!modems.isUndefined() && !modems.isObject())
            fail(QStringLiteral("modems"), QStringLiteral("an object of port names is expected"));
        const QJsonObject ports = modems.toObject();
        for (auto it = ports.begin(); it != ports.end(); ++it) {
            const QString where = QStringLiteral("modems[\"%1\"]").arg(it.key());
            // modemPortName upper-cases the key, so "com1" and "COM1" in one image count as the
            // same port and fail as a duplicate.
            const QByteArray port = modemPortName(it.key(), where);
            if (image.m_modems.contains(port))
                fail(where, QStringLiteral("port %1 is listed twice").arg(QLatin1String(port)));
            image.m_modems.insert(port, readModem(it.value(), where));
        }
        return image;
    } catch (const ImageError &e) {
        if (errorText)
            *errorText = e.message();
        return std::nullopt;
    }
}

// When the file cannot be opened, errorText gets the file's own error text; otherwise parsing and
// checks are those of fromBytes.
std::optional<BusImage> BusImage::fromFile(const QString &path, QString *errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return std::nullopt;
    }
    return fromBytes(file.readAll(), errorText);
}

// A JSON syntax error is reported with Qt's message and byte offset. Valid JSON that is not an
// object, such as a top-level array, is refused before fromJson is called.
std::optional<BusImage> BusImage::fromBytes(const QByteArray &text, QString *errorText)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (errorText)
            *errorText = QStringLiteral("%1 at offset %2")
                             .arg(parseError.errorString())
                             .arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        if (errorText)
            *errorText = QStringLiteral("the image must be a JSON object");
        return std::nullopt;
    }
    return fromJson(document.object(), errorText);
}

// Returns a pointer to the stored module, or nullptr when no module has that group and station.
SimulatedModule *BusImage::module(quint16 group, quint16 station)
{
    const auto it = m_modules.find(moduleKey(group, station));
    return it == m_modules.end() ? nullptr : &*it;
}

const SimulatedModule *BusImage::module(quint16 group, quint16 station) const
{
    const auto it = m_modules.constFind(moduleKey(group, station));
    return it == m_modules.cend() ? nullptr : &*it;
}

// Creates a default module under that key if none exists, and otherwise returns the existing one.
// Group and station are set either way, so the module matches its key.
SimulatedModule &BusImage::addModule(quint16 group, quint16 station)
{
    SimulatedModule &module = m_modules[moduleKey(group, station)];
    module.group = group;
    module.station = station;
    return module;
}

// Lookup uses the upper-cased name, as fromJson and setModem use when storing, so "com2" finds
// "COM2". The setup is returned by value, so changing it does not change the image.
std::optional<SimulatedModemSetup> BusImage::modem(const QByteArray &portName) const
{
    const auto it = m_modems.constFind(portName.toUpper());
    if (it == m_modems.cend())
        return std::nullopt;
    return *it;
}

// Replaces any setup already stored for the port. Unlike fromJson, this does not check the name
// against COM1..COM9.
void BusImage::setModem(const QByteArray &portName, const SimulatedModemSetup &setup)
{
    m_modems.insert(portName.toUpper(), setup);
}

// Modules are written in m_modules order. Timing is always written, but modems only when there are
// any, so an image without modems has no "modems" key.
QJsonObject BusImage::toJson() const
{
    QJsonArray modules;
    for (const SimulatedModule &module : m_modules)
        modules.append(moduleJson(module));
    QJsonObject json{{QStringLiteral("modules"), modules},
                     {QStringLiteral("timing"),
                      m_timing == Timing::Bus ? QStringLiteral("bus") : QStringLiteral("none")}};
    if (!m_modems.isEmpty()) {
        QJsonObject modems;
        for (auto it = m_modems.cbegin(); it != m_modems.cend(); ++it)
            modems.insert(QString::fromLatin1(it.key()), modemJson(it.value()));
        json.insert(QStringLiteral("modems"), modems);
    }
    return json;
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed write leaves
// any earlier file in place. On any failure, errorText gets the file's error text.
bool BusImage::toFile(const QString &path, QString *errorText) const
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(QJsonDocument(toJson()).toJson()) >= 0 && file.commit();
    if (!written && errorText)
        *errorText = file.errorString();
    return written;
}
