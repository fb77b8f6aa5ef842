// SPDX-License-Identifier: MIT
#pragma once

namespace penumbrix {

struct OutputFormat;

// The line labels of "Start Adding" that its failure reports quote.
namespace label {
inline constexpr int SetBusy = 108;
inline constexpr int PumpBeforeFile = 116;
inline constexpr int ProgressValue = 118;
inline constexpr int ReadRow = 120;
inline constexpr int ProgressText = 122;
inline constexpr int PumpAfterProgress = 124;
inline constexpr int LoadFailed = 134;
inline constexpr int Depth = 140;
inline constexpr int OutputName = 146;
inline constexpr int WriteBmp = 164;
inline constexpr int WriteJpeg = 166;
inline constexpr int WritePng = 165;
inline constexpr int WriteWebp = 167;
inline constexpr int PumpAfterFile = 168;
inline constexpr int ResetProgressValue = 174;
inline constexpr int ResetProgressText = 176;
inline constexpr int ResetPointer = 178;
inline constexpr int ShowDone = 180;
}  // namespace label

// The line a failed write of `format` reports.
int writeFailureLabel(const OutputFormat& format);

}  // namespace penumbrix
