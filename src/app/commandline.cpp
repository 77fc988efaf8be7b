#include "app/commandline.h"

#include "core/exception.h"
#include "core/paths.h"

#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int PageOnlyArgumentCount = 1;
constexpr int OverrideArgumentCount = 1 + coCount;

struct OverrideRange
{
    qint32 min;
    qint32 max;

    bool accepts(qint32 value) const { return value >= min && value <= max; }
};

// Repeats and time-out are 16-bit counts on the way to the bus: a value outside 1..65535
// would arrive cut to another one (65536 repeats as 0).
constexpr std::array<OverrideRange, coCount> overrideRanges{{
    {1, 4},     // serial port
    {1, 3},     // character format
    {0, 6},     // baud-rate index
    {1, 65535}, // repeats
    {1, 65535}, // time-out
    {0, 63},    // main group address
    {1, 63},    // main station address
    {0, 2},     // main memory type
}};

} // namespace

bool pageFileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(Paths::resolve(path)).isFile();
}

CommandLine checkCommandLine(const QStringList &arguments)
{
    CommandLine result;
    if (arguments.size() != PageOnlyArgumentCount && arguments.size() != OverrideArgumentCount)
        return result;

    result.pagePath = arguments.first();
    if (!pageFileExists(result.pagePath)) {
        result.status = CommandLineStatus::PageMissing;
        return result;
    }
    if (arguments.size() == PageOnlyArgumentCount) {
        result.status = CommandLineStatus::Open;
        return result;
    }

    bool allConverted = true;
    for (int i = 0; i < coCount; ++i) {
        if (!tryStrToInt(arguments[i + 1], result.overrides[i])) {
            result.overrides[i] = 0;
            allConverted = false;
            break;
        }
    }
    const bool inRange =
        std::equal(overrideRanges.begin(), overrideRanges.end(), result.overrides.begin(),
                   [](const OverrideRange &range, qint32 value) { return range.accepts(value); });
    if (!allConverted || !inRange) {
        result.status = CommandLineStatus::OutOfRange;
        return result;
    }
    result.status = CommandLineStatus::Open;
    result.commOverrides = true;
    return result;
}
