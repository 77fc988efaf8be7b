// The bus image: any bytes either load as an image or are refused with a message; every value
// of a loaded image, at any time, is a 16-bit pattern of a number between its wave's limits,
// and every heat meter gives one of its telegrams.

#include "access/busimage.h"
#include "fuzzcheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {
// Tick counts from before the clock's start to far beyond.
constexpr std::array<qint64, 7> ticks = {
    std::numeric_limits<qint64>::min(), -7, 0, 1, 9999, 123456789,
    std::numeric_limits<qint64>::max()};

void checkValue(const SimulatedValue &value)
{
    const qint64 low = std::min(value.min, value.max);
    const qint64 high = std::max(value.min, value.max);
    for (const qint64 tick : ticks) {
        const quint16 word = value.valueAt(tick);
        if (value.wave == SimulatedValue::Wave::Constant) {
            FUZZ_CHECK(word == static_cast<quint16>(value.min), "a constant reads as given");
            continue;
        }
        // The word is the pattern of some number from low to high.
        const qint64 above = (qint64(word) - low) & 0xFFFF;
        FUZZ_CHECK(high - low >= 0xFFFF || above <= high - low, "a wave stays within its limits");
    }
}

void checkTelegrams(const std::optional<SimulatedTelegrams> &meter)
{
    if (!meter)
        return;
    for (const qint64 tick : ticks)
        FUZZ_CHECK(meter->telegrams.contains(meter->at(tick)), "a meter gives its telegrams");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString errorText;
    const std::optional<BusImage> image = BusImage::fromBytes(bytes, &errorText);
    if (!image) {
        FUZZ_CHECK(!errorText.isEmpty(), "a refused image is explained");
        return 0;
    }
    int modules = 0;
    for (quint16 group = 0; group < 64; ++group) {
        for (quint16 station = 0; station < 64; ++station) {
            const SimulatedModule *module = image->module(group, station);
            if (!module)
                continue;
            ++modules;
            FUZZ_CHECK(module->group == group && module->station == station,
                       "a module sits at its address");
            for (const SimulatedValue &value : module->ram)
                checkValue(value);
            for (const SimulatedValue &value : module->eeprom)
                checkValue(value);
            checkTelegrams(module->meter820);
            checkTelegrams(module->meter840);
        }
    }
    FUZZ_CHECK(modules == image->moduleCount(), "every module has an address on the bus");
    return 0;
}
