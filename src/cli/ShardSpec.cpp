// SPDX-License-Identifier: MIT
#include "cli/ShardSpec.h"

#include <algorithm>

namespace penumbrix {

namespace {

// A plain run of decimal digits that fits an int; QString::toInt would also take a sign.
std::optional<int> plainNumber(QStringView text) {
    if (text.isEmpty() ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    // A digit run too long for int fails here, for example "3000000000".
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ShardSpec> parseShardSpec(QStringView text) {
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0) return std::nullopt;
    const std::optional<int> k = plainNumber(text.left(slash));
    const std::optional<int> n = plainNumber(text.mid(slash + 1));
    // K must be at least 1 and at most N, so N is at least 1 as well; "0/3", "3/2" and a missing
    // number all give nothing.
    if (!k || !n || *k < 1 || *k > *n) return std::nullopt;
    return ShardSpec{*k, *n};
}

QStringList shardRows(const QStringList& rows, ShardSpec shard) {
    if (shard.count == 1) return rows;
    QStringList picked;
    // size / count + 1 is never less than the number of rows this shard picks.
    picked.reserve(rows.size() / shard.count + 1);
    // Row numbers count from 1, hence rows[i - 1]. For 7 rows and shard 2/3, i takes 2 and 5
    // (rows[1] and rows[4]), then 8 ends the loop.
    for (qsizetype i = shard.index; i <= rows.size(); i += shard.count) picked << rows[i - 1];
    return picked;
}

}  // namespace penumbrix
