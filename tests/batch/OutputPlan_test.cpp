// SPDX-License-Identifier: MIT
#include "batch/OutputPlan.h"

#include "encode/OutputFormat.h"

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// Two rows of one run never share an output: the first keeps its name, each later one whose
// name is taken gets the first free number. Names of different formats, bases or folders
// never meet.
TEST(OutputPlan, LaterRowsWithATakenNameGetTheFirstFreeNumber) {
    const struct {
        const char* what;
        QStringList rows;
        QString folder;
        const OutputFormat* format;
        QStringList outputs;
    } cases[] = {
        {"distinct names",
         {"/in/a.png", "/in/b.png"},
         "/out",
         &kJpegOutput,
         {"/out/a-shadowed.jpg", "/out/b-shadowed.jpg"}},
        {"same base, other extensions, other folders",
         {"/in/x.jpg", "/in/x.png", "/in/sub/x.jpg", "/in/y.gif", "/in/x.tif"},
         "/out/",
         &kJpegOutput,
         {"/out/x-shadowed.jpg", "/out/x-shadowed-2.jpg", "/out/x-shadowed-3.jpg",
          "/out/y-shadowed.jpg", "/out/x-shadowed-4.jpg"}},
        {"the same row twice",
         {"/in/p.bmp", "/in/p.bmp"},
         "/out",
         &kBmpOutput,
         {"/out/p-shadowed.bmp", "/out/p-shadowed-2.bmp"}},
        {"a row whose own name looks numbered",
         {"/in/x.png", "/in/x-shadowed-2.png", "/in/x.gif"},
         "/out",
         &kJpegOutput,
         {"/out/x-shadowed.jpg", "/out/x-shadowed-2-shadowed.jpg", "/out/x-shadowed-2.jpg"}},
        {"names without an extension, and dotted folders",
         {"/in.d/README", "/other.d/README"},
         "/o.ut",
         &kJpegOutput,
         {"/o.ut/README-shadowed.jpg", "/o.ut/README-shadowed-2.jpg"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planOutputs(c.rows, c.folder, *c.format), c.outputs) << c.what;
}

// A name given from outside (a share of a planned list) is taken like any other.
TEST(OutputPlan, NamesTakenFromOutsideAreSkipped) {
    OutputPlan plan;
    plan.take(QStringLiteral("/out/x-shadowed.jpg"));
    plan.take(QStringLiteral("/out/x-shadowed-2.jpg"));
    EXPECT_EQ(plan.claim(QStringLiteral("/out/x-shadowed.jpg")),
              QStringLiteral("/out/x-shadowed-3.jpg"));
    EXPECT_EQ(plan.claim(QStringLiteral("/out/y-shadowed.jpg")),
              QStringLiteral("/out/y-shadowed.jpg"));
}

}  // namespace
}  // namespace penumbrix
