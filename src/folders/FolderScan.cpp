// SPDX-License-Identifier: MIT
#include "folders/FolderScan.h"

#include "core/ErrorReport.h"
#include "platform/EventPump.h"
#include "platform/FileAttributeSource.h"
#include "util/NativePath.h"
#include "util/PathHelpers.h"

#include <functional>
#include <set>
#include <utility>

namespace penumbrix {

namespace {

constexpr int kHiddenSystemFolder = 22;
constexpr int kHiddenSystemLinkFolder = 1046;

using SeenFolders = std::set<std::pair<dev_t, ino_t>>;

// Remembers a folder; false when it was reached before.
bool markSeen(SeenFolders& seen, const QString& path, const FileAttributeSource& files) {
    const std::optional<FolderId> id = files.folderId(path);
    // A folder without identity cannot be a repeat; the later folder test drops it anyway.
    return !id || seen.emplace(id->device, id->inode).second;
}

QString withoutSeparator(QString folder) {
    if (folder.size() > 1 && folder.endsWith(kNativeSeparator)) folder.chop(1);
    return folder;
}

void noteLeftOut(FolderScanContext& ctx, const QString& folder, LeftOut why, int error = 0) {
    if (ctx.notes) ctx.notes->leftOut(withoutSeparator(folder), why, error);
}

// A folder the scan does not enter for its path's length loses only its sub-folders: it is
// told when it has one the scan would have taken. Looked at only when someone listens.
void noteDeepFolder(FolderScanContext& ctx, const QString& folder) {
    if (!ctx.notes) return;
    bool holdsFolders = false;
    try {
        ctx.files.forEachSubFolder(folder, [&](const QString& name) {
            holdsFolders = holdsFolders || passesNameFilter(name);
        });
    } catch (...) {
        return;  // the listing below meets the same failure
    }
    if (holdsFolders) noteLeftOut(ctx, folder, LeftOut::DeepPath);
}

// One call of the scan on one level: its own report handling, as each level has.
void scanLevel(FolderList& list, bool recurse, FolderScanContext& ctx, SeenFolders& seen) {
    GuardedProcedure guard(QString::fromLatin1(loc::kFolderScan), ctx.reports);
    FolderList found;
    bool skipRule = false;
    QString current;
    int index = 0;

    // The silent handling: forget the folder being read when it is unreadable or gone.
    const auto skipFailure = [&] {
        try {
            throw;
        } catch (const AppError& e) {
            // A folder that vanished meanwhile is no loss to tell of.
            if (e.number() != err::kPathNotFound)
                noteLeftOut(ctx, current, LeftOut::Unreadable, e.number());
            if (e.number() != err::kPermissionDenied && e.number() != err::kPathNotFound) return;
        } catch (...) {
            noteLeftOut(ctx, current, LeftOut::Unreadable, err::kPathFileAccess);
            return;
        }
        const int at = list.indexOf(current);
        if (at == 0) return;
        list.remove(at);
        if (at <= index) --index;  // the walk goes on with the entry after the current one
    };
    // Runs one step under the rule in force; false when the entry is abandoned.
    const auto attempt = [&](int label, const std::function<void()>& body) {
        if (!skipRule) {
            guard.step(label, body);
            return true;
        }
        try {
            body();
            return true;
        } catch (...) {
            skipFailure();
            return false;
        }
    };
    // A conditional step: a test that fails under the report rule takes its true branch.
    const auto attemptTest = [&](int label, const std::function<bool()>& condition, bool& result) {
        if (!skipRule) {
            result = guard.test(label, condition);
            return true;
        }
        try {
            result = condition();
            return true;
        } catch (...) {
            skipFailure();
            return false;
        }
    };

    // First pass: every sub-folder of every entry, in listing order.
    for (index = 1; index <= list.count(); ++index) {
        current = list.item(index);
        bool leave = false;
        if (!attemptTest(
                108, [&] { return !isExistingFolder(current); }, leave) ||
            leave)
            continue;
        if (!attemptTest(
                110, [&] { return current.size() >= kMaxFolderPathLength; }, leave))
            continue;
        if (leave) {
            noteDeepFolder(ctx, current);
            continue;
        }
        // There is no handle to open here; reading the folder happens in the listing below.
        if (!attempt(114, [&] { ctx.pump.processPendingEvents(); })) continue;
        if (!attemptTest(
                116, [&] { return !passesFolderFilter(current, ctx.files); }, leave) ||
            leave)
            continue;
        skipRule = true;
        try {
            ctx.files.forEachSubFolder(current, [&](const QString& name) {
                ctx.pump.processPendingEvents();
                if (!passesNameFilter(name)) {
                    if (name != QLatin1String(".") && name != QLatin1String(".."))
                        noteLeftOut(ctx, current + name, LeftOut::UnsafeName);
                    return;
                }
                const QString path = current + name + kNativeSeparator;
                if (markSeen(seen, path, ctx.files)) found.append(path);
            });
        } catch (...) {
            skipFailure();  // names gathered before the failure stay in found
        }
    }

    // Deeper levels; that call handles its own failures.
    if (!found.isEmpty() && recurse) scanLevel(found, true, ctx, seen);

    // Second pass: copy what still stands, under the report rule again.
    skipRule = false;
    for (int i = 1; i <= found.count(); ++i) {
        const QString folder = found.item(i);
        if (!guard.test(154, [&] { return isExistingFolder(folder); })) continue;
        guard.step(156, [&] { ctx.pump.processPendingEvents(); });
        if (guard.test(158, [&] { return passesFolderFilter(folder, ctx.files); }))
            guard.step(160, [&] { list.append(folder); });
        else
            noteLeftOut(ctx, folder, LeftOut::SystemFolder);
    }
}

}  // namespace

bool hasUnsafeNameChars(const QString& name) {
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 32 || (u >= 127 && u <= 159) || u == u'?') return true;
    }
    // The system's code page is UTF-8: what it cannot carry are bytes that are no UTF-8. Files
    // with such names are processed; folders with them stay out of the scan, with their trees.
    return holdsUndecodableBytes(name) || (!name.isEmpty() && nativePath(name).isEmpty());
}

bool passesNameFilter(const QString& name) {
    return name.size() < kMaxFolderPathLength && !hasUnsafeNameChars(name) &&
           !name.contains(u'?') && name != QLatin1String(".") && name != QLatin1String("..");
}

bool passesFolderFilter(const QString& folder, const FileAttributeSource& files) {
    if (files.isRootFolder(folder)) return true;
    const int word = files.attributes(folder);
    return word != kHiddenSystemFolder && word != kHiddenSystemLinkFolder;
}

void getSubDirectories2016(FolderList& list, bool recurse, FolderScanContext& ctx) {
    SeenFolders seen;
    for (const QString& path : list.paths()) markSeen(seen, path, ctx.files);
    scanLevel(list, recurse, ctx, seen);
}

}  // namespace penumbrix
