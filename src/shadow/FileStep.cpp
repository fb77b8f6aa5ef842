// SPDX-License-Identifier: MIT
#include "shadow/FileStep.h"

#include "shadow/DropShadow.h"

namespace penumbrix {

namespace {

// Load failures pass no picture, so pictureSize stays empty.
FileOutcome failed(FileStage stage, AppError error, QSize picture = {}) {
    return {false, stage, std::move(error), picture};
}

}  // namespace

// Every error and every out-of-memory condition becomes an outcome, so nothing escapes. The shadow
// is painted on the loader's canvas, which already carries the e-pixel white margin, and writing
// starts only after a successful load.
FileOutcome processFile(const FileJob& job, Workspace& workspace) {
    const int e = effectiveShadowDepth(job.depth);
    ImageLoader& loader = workspace.loader;
    try {
        loader.load(job.path, e);
    } catch (const AppError& error) {
        return failed(FileStage::Load, error);
    } catch (const std::bad_alloc&) {
        return failed(FileStage::Load, AppError(err::kOutOfMemory));
    }
    const QSize picture = loader.canvas().imageSize();
    QImage canvas = loader.canvas().view();
    paintShadowBands(canvas, e);
    try {
        job.format->save(canvas, loader.meta(), job.outputPath);
    } catch (const AppError& error) {
        return failed(FileStage::Write, error, picture);
    } catch (const std::bad_alloc&) {
        return failed(FileStage::Write, AppError(err::kOutOfMemory), picture);
    }
    // On success, failedStage is only its default value and means nothing.
    return {true, FileStage::Load, std::nullopt, picture};
}

// The fresh workspace keeps no loader state between calls.
FileOutcome processFile(const FileJob& job) {
    Workspace workspace;
    return processFile(job, workspace);
}

}  // namespace penumbrix
