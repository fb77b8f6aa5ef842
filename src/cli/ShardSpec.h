// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QStringView>

#include <optional>

namespace penumbrix {

// One of `count` shares of a list of rows, dealt round: row i (counted from 1) belongs to
// shard ((i - 1) mod count) + 1, as `split -n r/K/N` deals lines. The shards of one list are
// disjoint and together hold every row.
struct ShardSpec {
    int index = 1;  // K, from 1 to count
    int count = 1;  // N
};

// "K/N": two decimal numbers with 1 <= K <= N; nothing for any other text (signs, spaces,
// zero, K above N, numbers beyond int).
std::optional<ShardSpec> parseShardSpec(QStringView text);

// The rows of `rows` that belong to `shard`, in their order.
QStringList shardRows(const QStringList& rows, ShardSpec shard);

}  // namespace penumbrix
