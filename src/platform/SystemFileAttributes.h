// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FileAttributeSource.h"

namespace penumbrix {

// The file system's own answers (FileSystemInfo.h).
class SystemFileAttributes : public FileAttributeSource {
  public:
    int attributes(const QString& path) const override;
    bool isRootFolder(const QString& path) const override;
    void forEachSubFolder(const QString& folder,
                          const std::function<void(const QString&)>& visit) const override;
    std::optional<FolderId> folderId(const QString& path) const override;
};

// One shared instance; it holds no state.
const FileAttributeSource& systemFileAttributes();

}  // namespace penumbrix
