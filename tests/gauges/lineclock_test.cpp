// The poly-line with its stored points, and the clock.

#include "core/clock.h"
#include "gaugepage.h"
#include "gauges/flashservice.h"
#include "gauges/pkclock.h"
#include "gauges/pkline.h"
#include "page/writer.h"

#include <gtest/gtest.h>

TEST(Line, StoredPointsAreReadBackAndTheBoundsFitThem)
{
    LivePage page(R"({ "modules": [] })");
    ASSERT_TRUE(loadInstruments(page, "  object Pipe: TLine\n"
                                      "    Left = 100\n"
                                      "    Top = 50\n"
                                      "    Width = 40\n"
                                      "    Height = 40\n"
                                      "    PointCount = 3\n"
                                      "    PointX = 100\n"
                                      "    PointY = 50\n"
                                      "    Points = (\n"
                                      "      10\n"
                                      "      20\n"
                                      "      50\n"
                                      "      30\n"
                                      "      20\n"
                                      "      80)\n"
                                      "  end\n"))
        << page.readErrors.join(u'\n').toStdString();
    auto *line = page.find<TLine>("Pipe");
    ASSERT_EQ(line->PointCount(), 3);
    // Stored as y then x; the box (20..80 x 10..50) moved to the 6-pixel margin.
    EXPECT_EQ(line->points().points(), QList<QPoint>({{6, 6}, {16, 46}, {66, 16}}));
    // The points span x 20..80 and y 10..50. Left becomes 100 + 20 - 6, and each side gets the
    // 6-pixel margin, giving 60 + 12 by 40 + 12.
    EXPECT_EQ(line->BoundsRect(), QRect(100 + 20 - 6, 50 + 10 - 6, 60 + 12, 40 + 12));
    // PointX reports Left plus the selected point's x minus the margin: 114 + 6 - 6 = 114.
    EXPECT_EQ(line->PointX(), 100 + 20 - 6 + 6 - 6);

    // Written back: the same points in the same form.
    const QList<PropertyEntry> written = PageWriter::writeProperties(*line, *page.root);
    const auto points = std::find_if(written.begin(), written.end(),
                                     [](const PropertyEntry &e) { return e.name == "Points"; });
    ASSERT_NE(points, written.end());
    QList<qint32> values;
    for (const StreamValue &v : points->value.list)
        values.append(v.integer);
    // The points are written y first, as they were read: (6, 6), (16, 46) and (66, 16) become 6 6
    // 46 16 16 66.
    EXPECT_EQ(values, QList<qint32>({6, 6, 46, 16, 16, 66}));
    // Points is written after every published property.
    EXPECT_EQ(written.last().name, QByteArray("Points")) << "after the published properties";
}

TEST(Line, PointCountRules)
{
    TLine line;
    EXPECT_EQ(line.PointCount(), 2);
    // PointX and PointY move the first point of a new line.
    ASSERT_EQ(line.points().selected(), 0);
    line.SetPointX(line.Left() + 10);
    line.SetPointY(line.Top() + 12);
    // The stored point is offset by the 6-pixel margin, while PointX and PointY read back in the
    // widget's coordinates.
    EXPECT_EQ(line.points().point(0), QPoint(10 + 6, 12 + 6));
    EXPECT_EQ(QPoint(line.PointX(), line.PointY()), QPoint(line.Left() + 10, line.Top() + 12));
    line.SetPointCount(1);
    // A count below 2 is ignored.
    EXPECT_EQ(line.PointCount(), 2) << "1 is ignored";
    line.SetPointCount(4);
    // Growing the count to 4 puts the new points on the diagonal, and the bounds grow to 60 x 60
    // to hold point 3 at (60, 60).
    EXPECT_EQ(QSize(line.Width(), line.Height()), QSize(60, 60));
    EXPECT_EQ(line.points().point(3), QPoint(60, 60)) << "new points on the diagonal";
    line.SetPointCount(2);
    EXPECT_EQ(line.PointCount(), 2);
    // Shrinking the count marks the bounds dirty instead of fitting them at once.
    EXPECT_TRUE(line.points().boundsDirty());
}

TEST(Line, PointsThatDoNotMatchTheCountAreReported)
{
    LivePage page(R"({ "modules": [] })");
    // Two values cannot describe three points. Loading fails with exactly one error, yet
    // PointCount keeps the 3 the page gave.
    EXPECT_FALSE(loadInstruments(page, "  object Pipe: TLine\n"
                                       "    PointCount = 3\n"
                                       "    Points = (\n"
                                       "      1\n"
                                       "      2)\n"
                                       "  end\n"));
    ASSERT_EQ(page.readErrors.size(), 1);
    EXPECT_TRUE(page.readErrors.first().contains(QStringLiteral("Invalid property value")));
    EXPECT_EQ(page.find<TLine>("Pipe")->PointCount(), 3);
}

TEST(Clock, ShowsTheTimeOnceASecondAndTheDateAsHint)
{
    // ManualClock fixes the time that timeText and the date hint read, which makes "09:26:53"
    // exact.
    ManualClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
    TPKClock face;
    ASSERT_TRUE(flashTable().contains(&face));
    const auto entry =
        std::find_if(flashTable().entries().begin(), flashTable().entries().end(),
                     [&](const FlashTable::Entry &e) { return e.receiver == &face; });
    // The clock registers itself with the shared table at construction, with the once-per-second
    // code.
    EXPECT_EQ(entry->code, FlashTable::OncePerSecond);
    EXPECT_GE(face.Width(), 69);
    EXPECT_GE(face.Height(), 24);
    EXPECT_EQ(TPKClock::timeText(), QStringLiteral("09:26:53"));

    const QImage first = face.picture();
    EXPECT_FALSE(face.Hint().isEmpty());
    // The automatic hint is the date in the locale's short format.
    EXPECT_EQ(face.Hint(), QLocale().toString(QDate(2026, 3, 14), QLocale::ShortFormat));
    clock.advance(1000);
    // The first tick of a service is a second tick.
    FlashTable own;
    own.add(&face, FlashTable::OncePerSecond, 0);
    own.tick(0);
    const QImage second = face.picture();
    EXPECT_NE(first, second) << "the time text was drawn anew";
    // Pixel (1, 1), on the frame, has the same colour in both pictures.
    EXPECT_EQ(pageColorAt(second, 1, 1), pageColorAt(first, 1, 1)) << "the frame stays";

    face.SetAutoHint(false);
    face.SetHint(QString());
    own.tick(1000);
    // With AutoHint off, a tick no longer refills the cleared hint.
    EXPECT_TRUE(face.Hint().isEmpty());
}

TEST(Clock, GrowsToItsTextUnlessAligned)
{
    TPKClock face;
    face.Font()->SetSize(24);
    // A larger font grows the clock beyond 69 x 24.
    EXPECT_GT(face.Width(), 69);
    EXPECT_GT(face.Height(), 24);
    const QSize grownSize(face.Width(), face.Height());
    face.SetBounds(0, 0, 300, 100);
    face.Font()->SetSize(10);
    // Once the bounds are 300 x 100, a smaller font leaves that size in place.
    EXPECT_EQ(QSize(face.Width(), face.Height()), QSize(300, 100)) << "never shrinks";
    (void)grownSize;
}
