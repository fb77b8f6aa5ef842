#!/usr/bin/env bash
# Validates an installed Dolphin service menu (the file is its argument) with
# desktop-file-validate. A service menu is KDE's extension of the desktop entry: Type=Service
# with the picture types (MimeType) and its actions (Actions) on the entry, two keys the
# desktop entry standard gives to applications alone. Those two errors are expected; anything else
# the validator says fails.
set -euo pipefail
file=$1
only_for_applications() {
    echo "$file: error: key \"$1\" is present in group \"Desktop Entry\", but the type is" \
        "\"Service\" while this key is only valid for type \"Application\""
}
expected=$(only_for_applications MimeType; only_for_applications Actions)
found=$(desktop-file-validate "$file" 2>&1) || true
if [ "$found" != "$expected" ]; then
    echo "check-service-menu: desktop-file-validate $file said:" >&2
    printf '%s\n' "$found" >&2
    echo "check-service-menu: expected only:" >&2
    printf '%s\n' "$expected" >&2
    exit 1
fi
