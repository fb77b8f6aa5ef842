// SPDX-License-Identifier: MIT
// Rows of the loader table that belong to no one family: files that are no picture at all.
#include "support/LoaderCase.h"

#include "core/AppError.h"

#include <gtest/gtest.h>

namespace penumbrix::test {

namespace {

QList<LoaderCase> basicCases() {
    return {
        refused(
            "empty_file", [] { return QByteArray(); }, err::kInvalidPicture),
        refused(
            "text_file", [] { return QByteArray("just some words\n"); }, err::kInvalidPicture),
        refused(
            "signature_only_png", [] { return QByteArray("\x89PNG\r\n\x1a\n", 8); },
            err::kInvalidPicture),
    };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(NoPicture, LoaderCaseTest, ::testing::ValuesIn(basicCases()), caseName);

}  // namespace penumbrix::test
