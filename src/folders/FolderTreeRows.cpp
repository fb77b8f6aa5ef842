// SPDX-License-Identifier: MIT
#include "folders/FolderTreeRows.h"

#include "core/ErrorReport.h"
#include "filelist/AcceptFolderFile.h"
#include "platform/FolderListing.h"
#include "util/PathHelpers.h"

namespace penumbrix {

namespace {

// The guard of a caller that shows nothing.
class SilentSink : public ReportSink {
  public:
    void showReport(const QString&) override {}
};

}  // namespace

int addFolderTreeRows(const QString& folder, const QString& pattern, FileListModel& list,
                      FolderScanContext& ctx, GuardedProcedure* guard) {
    SilentSink silent;
    GuardedProcedure quiet(QString(), silent);
    GuardedProcedure& g = guard ? *guard : quiet;

    FolderList folders;
    g.step(116, [&] { folders.append(folder + kNativeSeparator); });
    g.step(118, [&] { getSubDirectories2016(folders, true, ctx); });
    int added = 0;
    for (int f = 1; f <= folders.count(); ++f) {
        QString entry;
        g.step(122, [&] {
            entry = folders.item(f);
            entry.chop(1);
        });
        // A failed listing leaves no names behind, never those of the folder before.
        FolderFileNames names;
        g.step(124, [&] { names = listFolderFiles(entry, pattern); });
        for (int n = 1; n <= names.upperBound(); ++n) {
            g.step(134, [&] {
                if (acceptFolderFile(entry, names.at(n), list, ctx.files)) ++added;
            });
        }
    }
    return added;
}

}  // namespace penumbrix
