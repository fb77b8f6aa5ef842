// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRgb>
#include <QSize>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

// A row of the table of real-world, unusual and damaged input files (LoaderCases_test): the
// file's bytes and what a run must make of it.
namespace penumbrix::test {

struct LoaderCase {
    std::string name;                   // what the row shows; letters, digits and _ only
    std::function<QByteArray()> bytes;  // the whole input file
    // 0: the picture loads; otherwise the error number of the report at line 134, and no output.
    int error = 0;
    // When it loads: the picture's size and colours at some of its points.
    QSize size;
    QList<std::pair<QPoint, QRgb>> pixels;
    int tolerance = 0;  // per channel, for lossy formats
};

inline std::ostream& operator<<(std::ostream& os, const LoaderCase& c) { return os << c.name; }

// The colours a row expects at some of its points.
using Pixels = QList<std::pair<QPoint, QRgb>>;

// Every pixel of a picture of `size`, as `colour(x, y)` says.
inline Pixels everyPixel(QSize size, const std::function<QRgb(int, int)>& colour) {
    Pixels all;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) all.append({QPoint(x, y), colour(x, y)});
    return all;
}

// A colour channel at straight alpha `a` over white, worked out here apart from the decoders.
inline int onWhite(int c, int a) { return (c * a + 255 * (255 - a) + 127) / 255; }

// A row whose file is refused with error `error` (481 "Invalid picture" for damage).
inline LoaderCase refused(std::string name, std::function<QByteArray()> bytes, int error) {
    LoaderCase c;
    c.name = std::move(name);
    c.bytes = std::move(bytes);
    c.error = error;
    return c;
}

// A row whose file loads as a picture of `size` with `pixels` (within `tolerance`).
inline LoaderCase loads(std::string name, std::function<QByteArray()> bytes, QSize size,
                        QList<std::pair<QPoint, QRgb>> pixels, int tolerance = 0) {
    LoaderCase c;
    c.name = std::move(name);
    c.bytes = std::move(bytes);
    c.size = size;
    c.pixels = std::move(pixels);
    c.tolerance = tolerance;
    return c;
}

// The table test (tests/decode/LoaderCases_test.cpp).
class LoaderCaseTest : public ::testing::TestWithParam<LoaderCase> {};

// Rows are added per family: a source file of tests/decode defines a function returning its
// rows and instantiates the table test with it:
//   INSTANTIATE_TEST_SUITE_P(Png, LoaderCaseTest, ::testing::ValuesIn(pngCases()), caseName);
inline std::string caseName(const ::testing::TestParamInfo<LoaderCase>& info) {
    return info.param.name;
}

}  // namespace penumbrix::test
