// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <gtest/gtest.h>

namespace penumbrix::test {

// Equal sizes and RGB values; otherwise the first differing pixel and both colours.
::testing::AssertionResult imagesEqual(const QImage& expected, const QImage& actual);

// Like imagesEqual, allowing each channel to differ by up to `tolerance`.
::testing::AssertionResult imagesClose(const QImage& expected, const QImage& actual, int tolerance);

// `image` laid over white: each channel c at straight alpha a becomes
// (c * a + 255 * (255 - a) + 127) / 255, the rule every flattened output follows.
QImage overWhite(const QImage& image);

// A small asymmetric picture: no mirror or rotational symmetry, distinct red and blue.
QImage asymmetricImage(int width, int height);

}  // namespace penumbrix::test
