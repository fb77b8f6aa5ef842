// SPDX-License-Identifier: MIT
#include "encode/OutputFormat.h"

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// The lookup ignores letter case and takes both "jpg" and "jpeg" for JPEG. A name it does not know
// gives a null pointer, as does the empty one or one that only begins with a known name, such as
// "bmpx".
TEST(OutputFormat, FormatsAreFoundByTheirNamesInAnyLetterCase) {
    const struct {
        const char* name;
        const OutputFormat* format;
    } cases[] = {{"bmp", &kBmpOutput},  {"BMP", &kBmpOutput},   {"jpg", &kJpegOutput},
                 {"Jpg", &kJpegOutput}, {"jpeg", &kJpegOutput}, {"JPEG", &kJpegOutput},
                 {"gif", nullptr},      {"", nullptr},          {"bmpx", nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(outputFormatNamed(QString::fromLatin1(c.name)), c.format) << c.name;
}

TEST(OutputFormat, EachFormatNamesItsFiles) {
    EXPECT_STREQ(kBmpOutput.extension, "bmp");
    EXPECT_STREQ(kJpegOutput.extension, "jpg");
    // The flag chooses between just these two format objects, compared by address.
    EXPECT_EQ(&outputFormatFor(true), &kBmpOutput);
    EXPECT_EQ(&outputFormatFor(false), &kJpegOutput);
}

}  // namespace
}  // namespace penumbrix
