// SPDX-License-Identifier: MIT
#include "cli/CliApp.h"

#include "support/FakeServices.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace penumbrix {
namespace {

// Runs the command line and returns what it printed on standard output.
QString runList(const QStringList& args, int* status) {
    // Runs in-process on fake services; what goes to err is discarded.
    test::FakeServices fakes;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    *status = runCli(args, fakes.services(), out, err, false);
    std::rewind(out);
    QByteArray bytes;
    char buffer[4096];
    // Reads back the whole capture in 4096-byte chunks until fread returns 0.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) bytes.append(buffer, n);
    std::fclose(out);
    std::fclose(err);
    // Decoded with the local 8-bit encoding, as the paths were passed in.
    return QString::fromLocal8Bit(bytes);
}

TEST(CliFolders, ListShowsFoldersExpandedInScanOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString r = dir.path();
    // Files directly in R, in two subfolders and one level deeper, plus a file named directly on
    // the command line.
    test::makeTree(r, {"R/z.jpg", "R/A/a.txt", "R/A/A1/x.jpg", "R/B/b.JPG", "R/NOEXT", "R/~t.jpg",
                       "single.png"});
    int status = -1;
    // Expected order: R's own files (NOEXT before z.jpg), then the files of A and of B, then those
    // of A1, then single.png; ~t.jpg never appears and a.txt does without --ext.
    EXPECT_EQ(runList({"--list", r + "/R", r + "/single.png"}, &status),
              r + "/R/NOEXT\n" + r + "/R/z.jpg\n" + r + "/R/A/a.txt\n" + r + "/R/B/b.JPG\n" + r +
                  "/R/A/A1/x.jpg\n" + r + "/single.png\n");
    EXPECT_EQ(status, cliexit::kOk);
    // --ext jpg also matches b.JPG, and the trailing slash on R/ yields the same paths as without
    // it.
    EXPECT_EQ(runList({"--list", "--ext", "jpg", r + "/R/"}, &status),
              r + "/R/z.jpg\n" + r + "/R/B/b.JPG\n" + r + "/R/A/A1/x.jpg\n");
}

}  // namespace
}  // namespace penumbrix
