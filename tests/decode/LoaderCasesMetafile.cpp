// SPDX-License-Identifier: MIT
// Rows of the loader table for metafiles: where an EMF's records land in the picture (the
// header's frame fills it, whatever the bounds say and however the records map their
// coordinates), where a WMF's drawing lands in its window, and WMFs that draw with regions.
#include "support/LoaderCase.h"
#include "support/MetafileFixtures.h"

#include "core/AppError.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace penumbrix::test {

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kWhite = qRgb(255, 255, 255);
// Every EMF and WMF here is 48 x 24 pixels (a frame of whole 0.01 mm).
constexpr QSize kSize(48, 24);

// Red over the top-left quarter, blue over the bottom-right one, white elsewhere: sampled
// inside each quarter, away from the edges, where antialiasing cannot reach.
const Pixels kQuarters{{{6, 3}, kRed},    {{18, 9}, kRed},   {{30, 15}, kBlue}, {{42, 21}, kBlue},
                       {{42, 3}, kWhite}, {{6, 21}, kWhite}, {{30, 9}, kWhite}, {{18, 15}, kWhite}};

// Red and blue quarters of a logical area whose top-left is (x, y) and size (w, h).
EmfFile& quarters(EmfFile& f, int x, int y, int w, int h) {
    return f.fill(QRect(x, y, w / 2, h / 2), kRed)
        .fill(QRect(x + w / 2, y + h / 2, w / 2, h / 2), kBlue);
}

QList<LoaderCase> emfCases() {
    return {
        // The frame, not the bounds, fills the picture: bounds that hug the drawing used to
        // stretch it over everything.
        loads("emf_bounds_smaller_than_frame",
              [] {
                  return EmfFile(kSize)
                      .bounds(QRect(24, 6, 12, 12))
                      .fill(QRect(24, 6, 12, 12), kRed)
                      .bytes();
              },
              kSize,
              {{{30, 12}, kRed},
               {{10, 12}, kWhite},
               {{42, 12}, kWhite},
               {{30, 2}, kWhite},
               {{30, 21}, kWhite}}),
        // A frame that starts half way across the device: what lies left of it is not shown.
        loads("emf_frame_away_from_the_origin",
              [] {
                  return EmfFile(kSize)
                      .frame(QRect(635, 0, 1270, 635))
                      .bounds(QRect(0, 0, 72, 24))
                      .fill(QRect(0, 0, 24, 24), kBlue)
                      .fill(QRect(24, 0, 24, 24), kRed)
                      .bytes();
              },
              kSize, {{{12, 12}, kRed}, {{20, 4}, kRed}, {{36, 12}, kWhite}}),
        // A converter's habit: logical coordinates far from zero, brought back by the window
        // origin, in the default map mode and in MM_ANISOTROPIC. The first came out blank.
        loads(
            "emf_far_window_origin",
            [] {
                EmfFile f(kSize);
                f.windowOrg(10000, 10000);
                return quarters(f, 10000, 10000, 48, 24).bytes();
            },
            kSize, kQuarters),
        loads(
            "emf_far_window_origin_anisotropic",
            [] {
                EmfFile f(kSize);
                f.mapMode(8).windowOrg(10000, 10000).windowExt(48, 24).viewportExt(48, 24);
                return quarters(f, 10000, 10000, 48, 24).bytes();
            },
            kSize, kQuarters),
        // Ten logical units to a pixel.
        loads(
            "emf_window_to_viewport_scale",
            [] {
                EmfFile f(kSize);
                f.mapMode(8).windowExt(480, 240).viewportExt(48, 24);
                return quarters(f, 0, 0, 480, 240).bytes();
            },
            kSize, kQuarters),
        // Window (100, 100)-(300, 200) onto viewport (24, 0)-(48, 12).
        loads("emf_window_and_viewport_origins",
              [] {
                  return EmfFile(kSize)
                      .mapMode(8)
                      .windowOrg(100, 100)
                      .windowExt(200, 100)
                      .viewportOrg(24, 0)
                      .viewportExt(24, 12)
                      .fill(QRect(100, 100, 200, 100), kRed)
                      .bytes();
              },
              kSize, {{{36, 6}, kRed}, {{12, 6}, kWhite}, {{36, 18}, kWhite}}),
        // y grows upwards: the upper half of the logical window is the top of the picture.
        loads(
            "emf_y_up_window",
            [] {
                EmfFile f(kSize);
                f.mapMode(8).windowOrg(0, 240).windowExt(480, -240).viewportExt(48, 24);
                return f.fill(QRect(0, 120, 240, 120), kRed)
                    .fill(QRect(240, 0, 240, 120), kBlue)
                    .bytes();
            },
            kSize, kQuarters),
        // MM_HIMETRIC: 0.01 mm units, y upwards from the top edge.
        loads(
            "emf_himetric_map_mode",
            [] {
                return EmfFile(kSize)
                    .mapMode(3)
                    .fill(QRect(0, -318, 635, 318), kRed)
                    .fill(QRect(635, -635, 635, 317), kBlue)
                    .bytes();
            },
            kSize, kQuarters),
        // MM_ISOTROPIC keeps logical units square: a 480 x 120 window on a 48 x 24 viewport
        // uses 48 x 12 of it.
        loads("emf_isotropic_keeps_units_square",
              [] {
                  return EmfFile(kSize)
                      .mapMode(7)
                      .windowExt(480, 120)
                      .viewportExt(48, 24)
                      .fill(QRect(0, 0, 480, 120), kRed)
                      .bytes();
              },
              kSize, {{{24, 3}, kRed}, {{44, 9}, kRed}, {{24, 18}, kWhite}, {{4, 21}, kWhite}}),
        // World transforms compose with the page mapping and come back with RestoreDC.
        loads(
            "emf_world_transform_saved_and_restored",
            [] {
                return EmfFile(kSize)
                    .worldTransform(QTransform::fromScale(0.1, 0.1))
                    .saveDc()
                    .modifyWorldTransform(QTransform::fromTranslate(240, 120), 2)
                    .fill(QRect(0, 0, 240, 120), kBlue)
                    .restoreDc(-1)
                    .fill(QRect(0, 0, 240, 120), kRed)
                    .bytes();
            },
            kSize, kQuarters),
        loads(
            "emf_viewport_scaled",
            [] {
                EmfFile f(kSize);
                f.mapMode(8).windowExt(480, 240).viewportExt(96, 48).scaleViewportExt(1, 2, 1, 2);
                return quarters(f, 0, 0, 480, 240).bytes();
            },
            kSize, kQuarters),
        // Recorded on a 50.8 dpi device: its pixels are larger than the picture's.
        loads("emf_device_of_another_resolution",
              [] {
                  return EmfFile(kSize)
                      .device(QSize(1000, 500), QSize(500, 250))
                      .bounds(QRect(0, 0, 25, 12))
                      .fill(QRect(0, 0, 12, 6), kRed)
                      .bytes();
              },
              kSize, {{{10, 5}, kRed}, {{30, 5}, kWhite}, {{10, 18}, kWhite}}),
        // Found by fuzzing: libemf2svg reads the header's description wherever it points.
        loads(
            "emf_description_pointing_outside_the_file",
            [] {
                EmfFile f(kSize);
                QByteArray bytes = quarters(f, 0, 0, 48, 24).bytes();
                qToLittleEndian<quint32>(8, bytes.data() + 60);
                qToLittleEndian<quint32>(0x7FFFFFF0, bytes.data() + 64);
                return bytes;
            },
            kSize, kQuarters),
        // Found by fuzzing: records that Qt takes minutes to draw (an arc 133,779 pixels
        // tall). The helper's time limit ends it, and the file alone is refused.
        refused(
            "emf_drawing_beyond_the_time_limit",
            [] {
                return QByteArray::fromBase64(
                    "AQAAAFgAAAAAAAAAAAAAAC8AAAAXAAAAAAAAAAAAAAD2BAAAewI2ACBFTUYAAAEAOAEAAA4AAAAIAA"
                    "AA"
                    "AAAAAAAAAAAAAAAAgAcAAKAFAAD8AQAAAH0BABEAAAAMAAAACAEAAC8AAAAQAAAAPwAAAPAAAAAJAA"
                    "AA"
                    "EAAAAOABAAAQ/9z/BwAAABAAAAAwAAAAGAAAACcAAAAYAAAAAQAAAAAAAAD/"
                    "AAAAAAAAACUAAAAMAAAA"
                    "CJIAgCUAAAAMAAAAAQAAACsAAAAYAAAAAAAAAHgAAADwAAAA8AAAADcAAAAYAAAAAgAAAAAAAAAAAv"
                    "8A"
                    "AAAAAC8AAAAMAAAACAAAgE8AAAAMAAAACAEAAC8AAAAQAAAAPwAAAPBDAAAJAAAAEAAAAOABAAAQ/"
                    "9z/"
                    "BwAAABAAAAAwAAAAGAAAACcAAAAYAAAAAQAAAAAAAAD/"
                    "AAAAAAAAACUAAAAMAAAACJIAgCUAAAAMAAAA"
                    "AQAAACsAAAAYAAAAAAAAAHgAAADwAAAA8AAAADcAAAAYAAAAAgAAAAAAAAAAAv8AAAAAAC8AAAAMAA"
                    "AA"
                    "CAAAgE8AAAAMAAAAAgAAACsAAAAYAAAA8AAAIAAAAADgAQAAeAAAAA4AAAAUAAAAAAAAABAAAAAUAA"
                    "AM"
                    "AAAAAgAAACsAAAAYAAAA8AAAIAAAAADgAQAAeAAAAA4AAAAUAAAAAAAAABAAAAAUAAAA");
            },
            err::kInvalidPicture),
        refused(
            "emf_cut_inside_a_record",
            [] {
                EmfFile f(kSize);
                const QByteArray whole = quarters(f, 0, 0, 48, 24).bytes();
                return whole.left(whole.size() - 30);
            },
            err::kInvalidPicture),
        refused(
            "emf_without_end_record",
            [] {
                EmfFile f(kSize);
                const QByteArray whole = quarters(f, 0, 0, 48, 24).bytes();
                return whole.left(whole.size() - 20);
            },
            err::kInvalidPicture),
    };
}

// In twips: 15 to a pixel at 96 dpi.
constexpr int kT = 15;

// Red over x < 24 in the top half; red over x < 8 and 32 <= x < 40 in the bottom half.
QList<WmfFile::Band> twoBands() {
    return {{0, 12 * kT, {{0, 24 * kT}}}, {12 * kT, 24 * kT, {{0, 8 * kT}, {32 * kT, 40 * kT}}}};
}
const Pixels kTwoBands{{{12, 6}, kRed},   {{4, 18}, kRed},    {{36, 18}, kRed},
                       {{36, 6}, kWhite}, {{20, 18}, kWhite}, {{45, 18}, kWhite}};

QByteArray filledRegion(quint32 headerMaxRecord, int headerObjects) {
    WmfFile f(kSize);
    f.windowOverBox();
    const int brush = f.solidBrush(kRed);
    const int region = f.region(twoBands());
    f.fillRegion(region, brush).headerMaxRecord(headerMaxRecord);
    if (headerObjects >= 0) f.headerObjects(headerObjects);
    return f.bytes();
}

QList<LoaderCase> wmfCases() {
    return {
        // The window fills the picture, wherever the drawing lies in it; the drawing alone
        // used to be stretched over everything.
        loads("wmf_drawing_inside_its_window",
              [] {
                  WmfFile f(kSize);
                  f.windowOverBox();
                  const int brush = f.solidBrush(kRed);
                  const int pen = f.nullPen();
                  return f.select(brush)
                      .select(pen)
                      .rectangle(QRect(24 * kT, 6 * kT, 12 * kT, 12 * kT))
                      .bytes();
              },
              kSize,
              {{{30, 12}, kRed},
               {{10, 12}, kWhite},
               {{42, 12}, kWhite},
               {{30, 2}, kWhite},
               {{30, 21}, kWhite}}),
        loads(
            "wmf_fill_region", [] { return filledRegion(0, -1); }, kSize, kTwoBands),
        // Writers of large region records leave the header's largest record or its object
        // count short; libwmf refused those files outright.
        loads(
            "wmf_region_larger_than_the_header_says", [] { return filledRegion(9, -1); }, kSize,
            kTwoBands),
        loads(
            "wmf_region_beyond_the_header_object_count", [] { return filledRegion(0, 1); }, kSize,
            kTwoBands),
        // Found by fuzzing: libwmf allocated whatever record size the header claimed.
        loads(
            "wmf_header_claims_a_huge_record", [] { return filledRegion(0x70000000, -1); }, kSize,
            kTwoBands),
        // Written by libUEMF (its WMF region: a header one word short of the format's, scans
        // counting left-right pairs): the region over the top-left quarter filled red. libwmf
        // misread the region and the file was refused.
        loads("wmf_region_as_libuemf_writes_it",
              [] {
                  return QByteArray::fromHex(
                      "d7cdc69a00000000000030001800600000000000595701000900000340000000"
                      "0200140000000000050000000b0200000000050000000c021800300007000000"
                      "fc020000ff000000000013000000ff0600000600000020000100010000000000"
                      "18000c00010000000c0000001800000005000000280201000000030000000000");
              },
              kSize,
              {{{6, 3}, kRed},
               {{18, 9}, kRed},
               {{36, 6}, kWhite},
               {{6, 18}, kWhite},
               {{30, 15}, kWhite},
               {{42, 21}, kWhite}}),
        // The platform fails a record that names an object not there (never made, or
        // deleted) and plays on; libwmf refused the whole file. libUEMF's handle table can
        // get ahead of the file's objects and write such indexes.
        loads("wmf_records_naming_objects_not_there_are_passed_over",
              [] {
                  WmfFile f(kSize);
                  f.windowOverBox();
                  const int brush = f.solidBrush(kRed);
                  const int gone = f.region(twoBands());
                  const int pen = f.nullPen();
                  f.deleteObject(gone).select(brush).select(pen).select(pen + 7);
                  f.fillRegion(gone, brush).paintRegion(gone).selectClipRegion(gone);
                  return f.rectangle(QRect(24 * kT, 6 * kT, 12 * kT, 12 * kT)).bytes();
              },
              kSize,
              {{{30, 12}, kRed},
               {{26, 8}, kRed},
               {{10, 12}, kWhite},
               {{4, 18}, kWhite},
               {{42, 12}, kWhite}}),
        loads(
            "wmf_paint_region_with_the_selected_brush",
            [] {
                WmfFile f(kSize);
                f.windowOverBox();
                f.select(f.solidBrush(kRed));
                return f.paintRegion(f.region(twoBands())).bytes();
            },
            kSize, kTwoBands),
        // A clip region, selected by its own record or as an object, keeps a fill inside it.
        loads("wmf_clip_region",
              [] {
                  WmfFile f(kSize);
                  f.windowOverBox();
                  f.select(f.solidBrush(kBlue)).select(f.nullPen());
                  f.selectClipRegion(f.region({{0, 12 * kT, {{0, 24 * kT}}}}));
                  return f.rectangle(QRect(0, 0, 48 * kT, 24 * kT)).bytes();
              },
              kSize, {{{12, 6}, kBlue}, {{36, 6}, kWhite}, {{12, 18}, kWhite}, {{36, 18}, kWhite}}),
        loads("wmf_region_selected_as_clip_object",
              [] {
                  WmfFile f(kSize);
                  f.windowOverBox();
                  f.select(f.solidBrush(kBlue)).select(f.nullPen());
                  f.select(f.region({{0, 12 * kT, {{0, 24 * kT}}}}));
                  return f.rectangle(QRect(0, 0, 48 * kT, 24 * kT)).bytes();
              },
              kSize, {{{12, 6}, kBlue}, {{36, 6}, kWhite}, {{12, 18}, kWhite}}),
        // A region's frame takes its brush's colour, not the pen's.
        loads("wmf_frame_region_in_its_brush_colour",
              [] {
                  WmfFile f(kSize);
                  f.windowOverBox();
                  f.select(f.nullPen());
                  const int brush = f.solidBrush(kRed);
                  const int region = f.region({{6 * kT, 18 * kT, {{12 * kT, 36 * kT}}}});
                  return f.frameRegion(region, brush, 2 * kT, 2 * kT).bytes();
              },
              kSize, {{{12, 12}, kRed}, {{24, 6}, kRed}, {{24, 12}, kWhite}, {{2, 2}, kWhite}}),
    };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Emf, LoaderCaseTest, ::testing::ValuesIn(emfCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Wmf, LoaderCaseTest, ::testing::ValuesIn(wmfCases()), caseName);

}  // namespace penumbrix::test
