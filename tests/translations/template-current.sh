#!/bin/sh
# The committed template holds exactly the texts of the sources: lupdate, run on a copy,
# finds nothing new and nothing gone. A text added or changed without `update_translations`
# fails here.
set -eu
lupdate=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source/translations/penumbrix.ts" "$work/penumbrix.ts"
(cd "$source" && "$lupdate" -no-obsolete -locations none src -ts "$work/penumbrix.ts") >/dev/null
if ! cmp -s "$source/translations/penumbrix.ts" "$work/penumbrix.ts"; then
    echo "translations/penumbrix.ts is behind the sources; run:" >&2
    echo "  cmake --build build --target update_translations" >&2
    diff -u "$source/translations/penumbrix.ts" "$work/penumbrix.ts" >&2 || true
    exit 1
fi
echo "translations/penumbrix.ts holds the sources' texts"
