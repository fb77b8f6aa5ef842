// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FileSystemInfo.h"

#include <QString>

#include <functional>
#include <optional>

namespace penumbrix {

// What the folder scan and the rule for files found in a folder read about folders and
// files. The system version asks the file system; tests replace single answers to make
// combinations this platform cannot produce and failures it cannot be forced into.
class FileAttributeSource {
  public:
    virtual ~FileAttributeSource() = default;

    // The attribute word of `path` (bits in fileattr::). Throws AppError when unreadable.
    virtual int attributes(const QString& path) const = 0;

    // True when `path` is the root folder of a drive. Throws AppError when unreadable.
    virtual bool isRootFolder(const QString& path) const = 0;

    // Calls `visit` with the bare name of each immediate sub-folder of `folder` (links to
    // folders included), in listing order. Throws AppError when the folder cannot be
    // listed; names visited before the failure stay visited.
    virtual void forEachSubFolder(const QString& folder,
                                  const std::function<void(const QString&)>& visit) const = 0;

    // Identity of the folder `path` names; empty when there is none.
    virtual std::optional<FolderId> folderId(const QString& path) const = 0;
};

}  // namespace penumbrix
