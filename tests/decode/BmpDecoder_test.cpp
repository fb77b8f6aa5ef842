// SPDX-License-Identifier: MIT
#include "decode/ImageLoader.h"

#include "support/BmpFixtures.h"
#include "support/PixelsImage.h"

#include <gtest/gtest.h>

namespace penumbrix::test {
namespace {

TEST(BmpDecoder, V5EmbeddedProfileIsHandedOnByteForByte) {
    QByteArray profile;
    // Six hundred bytes that change along the buffer, so a profile that arrived cut, padded or
    // shifted would not compare equal.
    for (int i = 0; i < 600; ++i) profile.append(static_cast<char>((i * 53 + 7) & 0xFF));
    BmpSpec s;
    s.headerSize = 124;
    s.size = QSize(3, 2);
    s.pixel = [](int x, int y) { return quint32(0x102030 * (x + 2 * y + 1)); };
    s.iccProfile = profile;
    const LoadedImage withProfile = decodeImage(bmpFile(s), 0);
    EXPECT_EQ(withProfile.meta.iccProfile, profile);
    // Pixel (2, 1) gets x + 2y + 1 = 2 + 2 + 1 = 5 times the base colour; the mask drops the alpha
    // byte.
    EXPECT_EQ(imageOf(withProfile.canvas.view()).pixel(2, 1) & 0xFFFFFF, 0x102030u * 5);

    s.iccProfile.clear();
    EXPECT_TRUE(decodeImage(bmpFile(s), 0).meta.iccProfile.isEmpty());
}

}  // namespace
}  // namespace penumbrix::test
