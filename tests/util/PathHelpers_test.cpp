// SPDX-License-Identifier: MIT
#include "util/PathHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// The cases are written with "\" and run once with "\" and once with "/" as separator.
QString withSep(const char* text, QChar sep) {
    // Replaces every backslash with `sep`. For example, "C:\a\b.jpg" with '/' becomes
    // "C:/a/b.jpg".
    QString s = QString::fromUtf8(text);
    s.replace(QLatin1Char('\\'), sep);
    return s;
}

// Each TEST_P below runs twice, once with each separator.
class SeparatorTest : public ::testing::TestWithParam<QChar> {};

TEST_P(SeparatorTest, FileNameFromPath) {
    const QChar sep = GetParam();
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {R"(C:\a\b.jpg)", "b.jpg"},
        {"b.jpg", "b.jpg"},
        {R"(C:\a\)", ""},
        {"", ""},
        {R"(\\srv\share\x.y.jpg)", "x.y.jpg"},
    };
    // These cases expect a path that ends in a separator to give an empty name, and a path without
    // any separator to give the whole string.
    for (const auto& c : cases)
        EXPECT_EQ(fileNameFromPath(withSep(c.path, sep), sep), QString::fromUtf8(c.name)) << c.path;
}

TEST_P(SeparatorTest, FolderOfPath) {
    const QChar sep = GetParam();
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {R"(C:\a\b.jpg)", R"(C:\a)"}, {"b.jpg", "."}, {R"(\b.jpg)", R"(\)"},
        {R"(C:\a\)", R"(C:\a)"},      {"", "."},
    };
    // These cases expect a path without a separator, and an empty one, to give ".". A leading
    // separator stays as the root, and a trailing one is dropped by itself.
    for (const auto& c : cases)
        EXPECT_EQ(folderOfPath(withSep(c.path, sep), sep), withSep(c.folder, sep)) << c.path;
}

TEST_P(SeparatorTest, CollapseDoubledSeparators) {
    const QChar sep = GetParam();
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"(C:\\pic.jpg)", R"(C:\pic.jpg)"},
        {R"(C:\dir\\\\x.jpg)", R"(C:\dir\\x.jpg)"},
        {R"(C:\dir\\\x.jpg)", R"(C:\dir\\x.jpg)"},
        {R"(\\srv\\share\x.jpg)", R"(\\srv\share\x.jpg)"},
        {R"(\\\srv\x)", R"(\\srv\x)"},
        {"", ""},
        {R"(C:\a\b.jpg)", R"(C:\a\b.jpg)"},
        {R"(a\\)", R"(a\)"},
    };
    // These cases expect each run after the start to be halved, rounding up: two separators become
    // one, and three or four become two. A leading pair stays, as in a network path, and a leading
    // triple becomes a pair.
    for (const auto& c : cases)
        EXPECT_EQ(collapseDoubledSeparators(withSep(c.in, sep), sep), withSep(c.out, sep)) << c.in;
}

// A single leading separator: doubled on Windows, kept as the root of an absolute path here.
TEST(PathHelpers, SingleLeadingSeparator) {
    EXPECT_EQ(collapseDoubledSeparators(QStringLiteral("\\dir\\x"), u'\\'),
              QStringLiteral("\\\\dir\\x"));
    // Even a lone separator is doubled when the separator is a backslash.
    EXPECT_EQ(collapseDoubledSeparators(QStringLiteral("\\"), u'\\'), QStringLiteral("\\\\"));
    EXPECT_EQ(collapseDoubledSeparators(QStringLiteral("/dir/x"), u'/'), QStringLiteral("/dir/x"));
    EXPECT_EQ(collapseDoubledSeparators(QStringLiteral("/dir//x.jpg"), u'/'),
              QStringLiteral("/dir/x.jpg"));
    // With '/', a bare root and a leading pair pass through unchanged.
    EXPECT_EQ(collapseDoubledSeparators(QStringLiteral("/"), u'/'), QStringLiteral("/"));
    EXPECT_EQ(collapseDoubledSeparators(QStringLiteral("//b.jpg"), u'/'),
              QStringLiteral("//b.jpg"));
}

// The names that gtest generates for the two instances are numbered, not taken from the separator.
INSTANTIATE_TEST_SUITE_P(Separators, SeparatorTest, ::testing::Values(QChar(u'\\'), QChar(u'/')));

// Only the given separator splits a path, so the other character is an ordinary part of a name.
TEST(PathHelpers, SlashIsNoSeparatorWhenBackslashIsAndViceVersa) {
    EXPECT_EQ(fileNameFromPath(QStringLiteral("a/b\\c.jpg"), u'\\'), QStringLiteral("c.jpg"));
    EXPECT_EQ(fileNameFromPath(QStringLiteral("a\\b/c.jpg"), u'/'), QStringLiteral("c.jpg"));
    EXPECT_EQ(collapseDoubledSeparators(QStringLiteral("a//b"), u'\\'), QStringLiteral("a//b"));
}

TEST(PathHelpers, IsExistingFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("f.jpg"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_TRUE(isExistingFolder(dir.path()));
    // A trailing separator still names the folder.
    EXPECT_TRUE(isExistingFolder(dir.path() + QLatin1Char('/')));
    EXPECT_TRUE(isExistingFolder(QStringLiteral("/")));
    EXPECT_FALSE(isExistingFolder(file));
    EXPECT_FALSE(isExistingFolder(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(isExistingFolder(QString()));
    EXPECT_FALSE(isExistingFolder(QStringLiteral("/no/such/drive/x")));
    // A name with an embedded NUL is never an existing folder.
    EXPECT_FALSE(isExistingFolder(dir.path() + QChar(u'\0') + QStringLiteral("x")));
}

TEST(PathHelpers, WithTrailingSeparator) {
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/out"), u'/'), QStringLiteral("/out/"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/out/"), u'/'), QStringLiteral("/out/"));
    // An empty path becomes just the separator.
    EXPECT_EQ(withTrailingSeparator(QString(), u'/'), QStringLiteral("/"));
}

}  // namespace
}  // namespace penumbrix
