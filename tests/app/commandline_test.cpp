/*
 * Tests checkCommandLine. A page alone opens without overrides. A page followed by eight values
 * opens with those values as communication overrides, but only when each value is an integer
 * within its range. Any other number of arguments asks for a page. The page's existence is checked
 * before any value is converted, and its name matches whatever its case.
 */
#include "app/commandline.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CommandLineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The file is created as Page.DFF, so the lookup of page.dff in a later test checks that
        // case is ignored.
        page = dir.filePath(QStringLiteral("Page.DFF"));
        QFile file(page);
        // Opening for writing creates an empty file, and that is enough for the page to count as
        // present.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The page followed by the values given as one text.
    QStringList withPage(const char *values) const
    {
        QStringList arguments{page};
        // SkipEmptyParts keeps repeated spaces from making empty arguments.
        arguments += QString::fromLatin1(values).split(u' ', Qt::SkipEmptyParts);
        return arguments;
    }

    QTemporaryDir dir;
    QString page;
};

TEST_F(CommandLineTest, AnyNumberOfArgumentsButOneOrNineAsksForAPage)
{
    // Counts 1 and 9 are left out: 1 is the page alone, and 9 is the page with eight values. The
    // first argument is always the page, the rest are 1.
    for (int count : {0, 2, 3, 4, 5, 6, 7, 8, 10}) {
        SCOPED_TRACE(count);
        QStringList arguments;
        for (int i = 0; i < count; ++i)
            arguments.append(i == 0 ? page : QStringLiteral("1"));
        EXPECT_EQ(checkCommandLine(arguments).status, CommandLineStatus::NoPage);
    }
}

TEST_F(CommandLineTest, PageAloneOpensWithoutOverrides)
{
    const CommandLine result = checkCommandLine({page});
    EXPECT_EQ(result.status, CommandLineStatus::Open);
    EXPECT_EQ(result.pagePath, page);
    EXPECT_FALSE(result.commOverrides);
}

TEST_F(CommandLineTest, MissingPageIsReportedBeforeTheValuesAreLookedAt)
{
    const QString missing = dir.filePath(QStringLiteral("none.dff"));
    for (const QStringList &arguments :
         {QStringList{missing}, QStringList{missing, "x", "x", "x", "x", "x", "x", "x", "x"},
          QStringList{dir.path()}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CommandLine result = checkCommandLine(arguments);
        EXPECT_EQ(result.status, CommandLineStatus::PageMissing);
        // pagePath holds the first argument even when the page is missing.
        EXPECT_EQ(result.pagePath, arguments.first());
    }
}

TEST_F(CommandLineTest, PageNameMatchesWithoutRegardToCase)
{
    EXPECT_EQ(checkCommandLine({dir.filePath(QStringLiteral("page.dff"))}).status,
              CommandLineStatus::Open);
}

struct OverrideCase
{
    const char *values;
    CommandLineStatus status;
    // The values converted so far. They are compared even when the arguments are refused.
    std::array<qint32, coCount> overrides;
};

TEST_F(CommandLineTest, NineArgumentsAreConvertedAndRangeTested)
{
    using S = CommandLineStatus;
    // In "1 a 0 …" conversion stops at "a": the 1 already read is kept and the other seven stay 0.
    // $10000 is 65536, one above the 16-bit limit.
    const OverrideCase cases[] = {
        {"1 1 0 1 1 0 1 0", S::Open, {1, 1, 0, 1, 1, 0, 1, 0}},
        {"4 3 6 5 2000 63 63 1", S::Open, {4, 3, 6, 5, 2000, 63, 63, 1}},
        {"1 1 0 65535 65535 0 1 0", S::Open, {1, 1, 0, 65535, 65535, 0, 1, 0}},
        {"2 2 4 3 500 1 12 2", S::Open, {2, 2, 4, 3, 500, 1, 12, 2}},
        // "$" and hexadecimal digits, and a sign.
        {"$4 $3 $6 +3 $FF $3F $3f $2", S::Open, {4, 3, 6, 3, 255, 63, 63, 2}},
        // A time-out of 0 is refused like repeats of 0.
        {"1 1 0 1 0 0 1 0", S::OutOfRange, {1, 1, 0, 1, 0, 0, 1, 0}},
        {"1 1 0 0 1 0 1 0", S::OutOfRange, {1, 1, 0, 0, 1, 0, 1, 0}},
        // Repeats and time-out are 16-bit counts: a value outside 1..65535 would be cut.
        {"1 1 0 -5 1 0 1 0", S::OutOfRange, {1, 1, 0, -5, 1, 0, 1, 0}},
        {"1 1 0 65536 1 0 1 0", S::OutOfRange, {1, 1, 0, 65536, 1, 0, 1, 0}},
        {"1 1 0 1 -1 0 1 0", S::OutOfRange, {1, 1, 0, 1, -1, 0, 1, 0}},
        {"1 1 0 1 65536 0 1 0", S::OutOfRange, {1, 1, 0, 1, 65536, 0, 1, 0}},
        {"1 1 0 1 $10000 0 1 0", S::OutOfRange, {1, 1, 0, 1, 65536, 0, 1, 0}},
        // Conversion stops at the first value that is no integer.
        {"1 a 0 1 1 0 1 0", S::OutOfRange, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"1 1 0 1 1 0 1 x", S::OutOfRange, {1, 1, 0, 1, 1, 0, 1, 0}},
        {"1 1 0 1 1 0 1 2.0", S::OutOfRange, {1, 1, 0, 1, 1, 0, 1, 0}},
        // One value outside its range each.
        {"0 1 0 1 1 0 1 0", S::OutOfRange, {0, 1, 0, 1, 1, 0, 1, 0}},
        {"5 1 0 1 1 0 1 0", S::OutOfRange, {5, 1, 0, 1, 1, 0, 1, 0}},
        {"1 0 0 1 1 0 1 0", S::OutOfRange, {1, 0, 0, 1, 1, 0, 1, 0}},
        {"1 4 0 1 1 0 1 0", S::OutOfRange, {1, 4, 0, 1, 1, 0, 1, 0}},
        {"1 1 -1 1 1 0 1 0", S::OutOfRange, {1, 1, -1, 1, 1, 0, 1, 0}},
        {"1 1 7 1 1 0 1 0", S::OutOfRange, {1, 1, 7, 1, 1, 0, 1, 0}},
        {"1 1 0 1 1 -1 1 0", S::OutOfRange, {1, 1, 0, 1, 1, -1, 1, 0}},
        {"1 1 0 1 1 64 1 0", S::OutOfRange, {1, 1, 0, 1, 1, 64, 1, 0}},
        {"1 1 0 1 1 0 0 0", S::OutOfRange, {1, 1, 0, 1, 1, 0, 0, 0}},
        {"1 1 0 1 1 0 64 0", S::OutOfRange, {1, 1, 0, 1, 1, 0, 64, 0}},
        {"1 1 0 1 1 0 1 -1", S::OutOfRange, {1, 1, 0, 1, 1, 0, 1, -1}},
        {"1 1 0 1 1 0 1 3", S::OutOfRange, {1, 1, 0, 1, 1, 0, 1, 3}},
    };
    for (const OverrideCase &c : cases) {
        SCOPED_TRACE(c.values);
        const CommandLine result = checkCommandLine(withPage(c.values));
        EXPECT_EQ(result.status, c.status);
        // Overrides are set only when the arguments open the page.
        EXPECT_EQ(result.commOverrides, c.status == S::Open);
        EXPECT_EQ(result.overrides, c.overrides);
    }
}

TEST_F(CommandLineTest, MemoryTypePositionIsKeptAsGiven)
{
    // The last value's range is 0 to 2, since -1 and 3 are refused above. Each of 0, 1 and 2 is
    // stored as given.
    for (qint32 type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        const CommandLine result =
            checkCommandLine(withPage("1 1 0 1 1 0 1") << QString::number(type));
        EXPECT_TRUE(result.commOverrides);
        EXPECT_EQ(result.overrides[coMainMemoryType], type);
    }
}

} // namespace
