// SPDX-License-Identifier: MIT
#include "cli/ShardSpec.h"
#include "cli/TextPrinter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// A k of 0 marks a refused text, since 0 is never a valid index. Accepted texts are plain decimal
// K/N with 1 <= K <= N and leading zeros allowed. Signs, spaces, fractions, a third part and an N
// beyond int are refused, while INT_MAX/INT_MAX is still accepted.
TEST(ShardSpec, ParsesKOfNAndRefusesEverythingElse) {
    const struct {
        const char* text;
        int k;  // 0: refused
        int n;
    } cases[] = {
        {"1/1", 1, 1},
        {"1/4", 1, 4},
        {"4/4", 4, 4},
        {"07/12", 7, 12},
        {"0/3", 0, 0},
        {"4/3", 0, 0},
        {"1/0", 0, 0},
        {"0/0", 0, 0},
        {"a/b", 0, 0},
        {"1/b", 0, 0},
        {"", 0, 0},
        {"3", 0, 0},
        {"/3", 0, 0},
        {"1/", 0, 0},
        {"1/3/5", 0, 0},
        {"+1/3", 0, 0},
        {"-1/3", 0, 0},
        {" 1/3", 0, 0},
        {"1/3 ", 0, 0},
        {"1.0/3", 0, 0},
        {"1/99999999999", 0, 0},
        {"2147483647/2147483647", 2147483647, 2147483647},
    };
    for (const auto& c : cases) {
        const std::optional<ShardSpec> s = parseShardSpec(QString::fromLatin1(c.text));
        EXPECT_EQ(s.has_value(), c.k != 0) << c.text;
        // The fields are checked only when both sides agree the text parses, so an empty optional
        // is never dereferenced.
        if (s && c.k != 0) {
            EXPECT_EQ(s->index, c.k) << c.text;
            EXPECT_EQ(s->count, c.n) << c.text;
        }
    }
}

// Gives the rows "1" to "n", and an empty list when n is 0 or less.
QStringList numbered(int n) {
    QStringList rows;
    for (int i = 1; i <= n; ++i) rows << QString::number(i);
    return rows;
}

// Row i belongs to shard ((i - 1) mod N) + 1.
TEST(ShardSpec, RowsAreDealtRound) {
    const struct {
        int rows;
        ShardSpec shard;
        const char* picked;
    } cases[] = {
        {5, {1, 1}, "1 2 3 4 5"},  // one shard is the whole list
        {7, {1, 3}, "1 4 7"},     {7, {2, 3}, "2 5"},   {7, {3, 3}, "3 6"},  // K = N
        {2, {2, 5}, "2"},         {2, {5, 5}, ""},  // more shards than rows
        {0, {1, 2}, ""},          {6, {2, 2}, "2 4 6"},
    };
    // Joining with spaces lets an empty share compare equal to "".
    for (const auto& c : cases) {
        const QStringList picked = shardRows(numbered(c.rows), c.shard);
        EXPECT_EQ(picked.join(u' '), QString::fromLatin1(c.picked))
            << c.rows << " rows, " << c.shard.index << "/" << c.shard.count;
    }
}

// For N from 1 to 6 and row counts around N (0, 1, N-1, N, N+1, 3N+2), all N shares together, once
// sorted, must equal the sorted list. Every row therefore lands in exactly one share. Both sides
// sort as text, so the order matches.
TEST(ShardSpec, SharesAreDisjointAndCoverTheList) {
    for (int n = 1; n <= 6; ++n) {
        for (int rows : {0, 1, n - 1, n, n + 1, 3 * n + 2}) {
            QStringList together;
            for (int k = 1; k <= n; ++k) together << shardRows(numbered(rows), {k, n});
            together.sort();
            QStringList all = numbered(rows);
            all.sort();
            EXPECT_EQ(together, all) << rows << " rows in " << n;
        }
    }
}

// The same dealing as coreutils' round-robin split, K and N counted alike.
TEST(ShardSpec, MatchesSplitRoundRobin) {
    // The test fails rather than skips when split is not on PATH.
    const QString split = QStandardPaths::findExecutable(QStringLiteral("split"));
    ASSERT_FALSE(split.isEmpty());
    for (const int rows : {1, 5, 12}) {
        const QStringList list = numbered(rows);
        for (const int n : {1, 3, 7}) {
            for (int k = 1; k <= n; ++k) {
                QProcess p;
                // With -n r/K/N, split writes only the K-th round-robin share to standard output.
                // Its input here is one row per line, each ending in LF.
                p.start(split, {QStringLiteral("-n"), QStringLiteral("r/%1/%2").arg(k).arg(n)});
                ASSERT_TRUE(p.waitForStarted());
                p.write((list.join(u'\n') + u'\n').toLatin1());
                p.closeWriteChannel();
                ASSERT_TRUE(p.waitForFinished());
                const QStringList expected =
                    QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
                EXPECT_EQ(shardRows(list, {k, n}), expected) << rows << " rows, " << k << "/" << n;
            }
        }
    }
}

}  // namespace
}  // namespace penumbrix
