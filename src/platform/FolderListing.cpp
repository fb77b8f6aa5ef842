// SPDX-License-Identifier: MIT
#include "platform/FolderListing.h"

#include "platform/FileSystemInfo.h"
#include "util/PathHelpers.h"

namespace penumbrix {

namespace {

// Compares single UTF-16 units, with simple case folding when they differ, so 'A' matches 'a'.
bool sameLetter(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

// Greedy match with one backtrack point per "*": linear in practice, never exponential.
bool matchesPlain(QStringView pattern, QStringView name) {
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            // Records the star and where in the name it began; the star first matches nothing.
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            // On a mismatch after a star, the star swallows one more character of the name and the
            // rest of the pattern is tried again from just after it.
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // Trailing stars match an empty rest: "a*" against "a" ends with p at the star, which is
    // skipped, so it matches.
    return p == pattern.size();
}

}  // namespace

bool wildcardMatches(const QString& pattern, const QString& name) {
    if (matchesPlain(pattern, name)) return true;
    // Example: "*.*" against "README" fails the plain match and the name has no dot, so "*" is
    // tried and matches; against "a.b" the plain match already succeeds.
    return pattern.endsWith(QLatin1String(".*")) && !name.contains(u'.') &&
           matchesPlain(QStringView(pattern).chopped(2), name);
}

FolderFileNames listFolderFiles(const QString& folder, const QString& pattern) {
    const QString base = withTrailingSeparator(folder);
    QStringList names;
    names.reserve(100);
    for (const FolderEntry& entry : listFolderEntries(base)) {
        if (entry.isFolder) continue;
        if (!wildcardMatches(pattern, entry.name)) continue;
        // isExistingFile stats through links, so links to regular files stay while FIFOs, sockets,
        // devices and dangling links that the listing reports are dropped.
        if (isExistingFile(base + entry.name)) names.append(entry.name);
    }
    return FolderFileNames(std::move(names));
}

}  // namespace penumbrix
