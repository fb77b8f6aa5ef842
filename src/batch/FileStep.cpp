// SPDX-License-Identifier: MIT
#include "batch/FileStep.h"

#include "encode/ReplacingFile.h"
#include "render/DropShadow.h"

namespace penumbrix {

namespace {

// Builds a failed outcome. The picture size defaults to empty, so a load failure reports no size,
// while write failures pass the size that was loaded.
FileOutcome failed(FileStage stage, AppError error, QSize picture = {}) {
    return {false, stage, std::move(error), picture};
}

}  // namespace

// The special members are defaulted here rather than in the header, because the header only
// forward-declares ReplacingFile and the unique_ptr member needs the complete type to be destroyed
// or moved.
PreparedFile::PreparedFile() = default;
PreparedFile::~PreparedFile() = default;
PreparedFile::PreparedFile(PreparedFile&&) noexcept = default;
PreparedFile& PreparedFile::operator=(PreparedFile&&) noexcept = default;

// Output is created only after a successful load, so an early return on a load failure leaves no
// file behind. Each exception that is caught becomes the outcome instead of escaping.
PreparedFile prepareFile(const FileJob& job, Workspace& workspace) {
    PreparedFile prepared;
    // The capped depth serves both as the margin the loader adds around the picture and as the
    // width of the bands painted into it.
    const int e = effectiveShadowDepth(job.depth);
    ImageLoader& loader = workspace.loader;
    // Set before each load, because the workspace's loader and its canvas are reused from one job
    // to the next.
    loader.canvas().setKeepsAlpha(job.format->keepsAlpha);
    try {
        loader.load(job.path, e);
    } catch (const AppError& error) {
        prepared.outcome = failed(FileStage::Load, error);
        return prepared;
    } catch (const std::bad_alloc&) {
        // Allocation failure is mapped to the out-of-memory error so that prepareFile keeps its
        // promise never to throw.
        prepared.outcome = failed(FileStage::Load, AppError(err::kOutOfMemory));
        return prepared;
    }
    const QSize picture = loader.canvas().imageSize();
    const Pixels canvas = loader.canvas().view();
    paintShadowBands(canvas, e);
    try {
        // A false from open or finish becomes the format's cannotWrite error. It is thrown here
        // and caught below, so it is reported as a Write failure along with errors thrown by write
        // itself.
        auto output = std::make_unique<ReplacingFile>(job.outputPath);
        if (!output->open()) throw job.format->cannotWrite(job.outputPath);
        const Canvas& surface = loader.canvas();
        const OutputAlpha alpha{surface.alpha(), surface.alphaStride(), picture};
        job.format->write(canvas, alpha, loader.meta(), *output, job.outputPath);
        if (!output->finish()) throw job.format->cannotWrite(job.outputPath);
        // failedStage has no meaning when ok is true. The output is moved out only on success;
        // after a throw the unique_ptr is destroyed, which per the header removes the unfinished
        // file.
        prepared.outcome = {true, FileStage::Load, std::nullopt, picture};
        prepared.output = std::move(output);
    } catch (const AppError& error) {
        prepared.outcome = failed(FileStage::Write, error, picture);
    } catch (const std::bad_alloc&) {
        prepared.outcome = failed(FileStage::Write, AppError(err::kOutOfMemory), picture);
    }
    return prepared;
}

AppError commitFailed(const FileJob& job) { return job.format->cannotWrite(job.outputPath); }

FileOutcome processFile(const FileJob& job, Workspace& workspace) {
    // Only a successful prepare holds an output. A commit that fails turns success into a Write
    // failure but keeps the loaded picture size.
    PreparedFile prepared = prepareFile(job, workspace);
    if (prepared.output && !prepared.output->commit())
        return failed(FileStage::Write, commitFailed(job), prepared.outcome.pictureSize);
    return prepared.outcome;
}

FileOutcome processFile(const FileJob& job) {
    // A fresh workspace per call, so nothing from an earlier file's loader carries over.
    Workspace workspace;
    return processFile(job, workspace);
}

}  // namespace penumbrix
