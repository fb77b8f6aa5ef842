// SPDX-License-Identifier: MIT
#pragma once

#include "core/AppError.h"
#include "shadow/ImageLoader.h"
#include "shadow/OutputFormat.h"

#include <QSize>
#include <QString>

#include <optional>

namespace penumbrix {

// One file's work, with no UI and nothing shared between files: load, render, write.
struct FileJob {
    QString path;
    int depth = 0;
    QString outputPath;
    const OutputFormat* format = &kJpegOutput;
};

enum class FileStage { Load, Write };

struct FileOutcome {
    bool ok = true;
    FileStage failedStage = FileStage::Load;
    std::optional<AppError> error;
    QSize pictureSize;  // the loaded picture in pixels; empty when the load failed
};

// What one worker keeps from file to file.
struct Workspace {
    ImageLoader loader;
};

// Loads job.path with the capped depth as margin, paints the shadow and writes the canvas in
// job.format to job.outputPath. A file that cannot be loaded is not written. Never throws.
FileOutcome processFile(const FileJob& job, Workspace& workspace);
// The same with a workspace of its own.
FileOutcome processFile(const FileJob& job);

}  // namespace penumbrix
