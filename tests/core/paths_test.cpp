/*
 * Checks path helpers that take both Windows and Unix spellings: directoryOf cuts the last name
 * from a path, and resolve finds an existing file whatever the letter case and separators of the
 * path given.
 */
#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Roots keep their separator ("C:\\", "/"), "C:BOILER.DFF" gives "C:", a bare name gives an empty
// string, and a UNC path keeps server and share.
TEST(Paths, DirectoryOfFollowsTheDirectoryRule)
{
    const struct
    {
        const char *path;
        const char *dir;
    } cases[] = {
        {"C:\\PAGES\\BOILER.DFF", "C:\\PAGES"},
        {"C:\\BOILER.DFF", "C:\\"},
        {"C:BOILER.DFF", "C:"},
        {"BOILER.DFF", ""},
        {"\\\\server\\share\\a.dff", "\\\\server\\share"},
        {"/home/op/pages/boiler.dff", "/home/op/pages"},
        {"/a/b.dff", "/a"},
        {"/b.dff", "/"},
        {"pages/b.dff", "pages"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Paths::directoryOf(QString::fromLatin1(c.path)), QString::fromLatin1(c.dir))
            << c.path;
}

TEST(Paths, ResolveFindsAFileWhateverTheCaseAndSeparator)
{
    QTemporaryDir dir;
    // Creates an empty Pages/Sub/Boiler.dff in mixed case to resolve against.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Pages/Sub")));
    QFile file(dir.path() + QStringLiteral("/Pages/Sub/Boiler.dff"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Backslashes and upper case still resolve to the file's real spelling.
    EXPECT_EQ(Paths::resolve(dir.path() + QStringLiteral("\\PAGES\\sub\\BOILER.DFF")),
              file.fileName());
    EXPECT_EQ(Paths::resolve(dir.path() + QStringLiteral("/Pages/Sub/Boiler.dff")),
              file.fileName());
    // Nothing matches: the path comes back with the platform's separators.
    EXPECT_EQ(Paths::resolve(dir.path() + QStringLiteral("\\none\\x.dff")),
              dir.path() + QStringLiteral("/none/x.dff"));
}
