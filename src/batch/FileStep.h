// SPDX-License-Identifier: MIT
#pragma once

#include "core/AppError.h"
#include "decode/ImageLoader.h"
#include "encode/OutputFormat.h"

#include <QSize>
#include <QString>

#include <memory>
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

class ReplacingFile;

// A file whose output is written but not yet in place.
struct PreparedFile {
    PreparedFile();
    ~PreparedFile();
    PreparedFile(PreparedFile&&) noexcept;
    PreparedFile& operator=(PreparedFile&&) noexcept;

    FileOutcome outcome;
    // When the outcome is a success: the output, finished, to be synced and published (or
    // dropped, which removes it). Null otherwise.
    std::unique_ptr<ReplacingFile> output;
};

// Loads job.path with the capped depth as margin, paints the shadow and writes the canvas in
// job.format to a new file beside job.outputPath, without putting it in place. A file that
// cannot be loaded is not written. Never throws.
PreparedFile prepareFile(const FileJob& job, Workspace& workspace);

// The error of a prepared output that could not be synced or put in place.
AppError commitFailed(const FileJob& job);

// prepareFile, then the output put in place: the whole step for one file. Never throws.
FileOutcome processFile(const FileJob& job, Workspace& workspace);
// The same with a workspace of its own.
FileOutcome processFile(const FileJob& job);

}  // namespace penumbrix
