// SPDX-License-Identifier: MIT
#include "encode/WebpAlpha.h"

#include "core/AppError.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace penumbrix {

namespace {

constexpr int kLiterals = 256;
constexpr int kGreenSymbols = kLiterals + 24;  // literals and length prefixes, no colour cache
constexpr int kDistanceSymbols = 40;
constexpr int kMaxCopy = 4096;
// A copy costs a length and a distance symbol with their extra bits; a repeat shorter than
// this is cheaper as literals.
constexpr int kMinCopy = 3;
constexpr int kMaxCodeLength = 15;
constexpr int kCodeLengthSymbols = 19;
constexpr int kMaxCodeLengthCodeLength = 7;
constexpr std::array<int, kCodeLengthSymbols> kCodeLengthOrder = {
    17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// The format's first short distance codes: a pixel `left` columns left of (right when
// negative) and `up` rows above the current one.
struct Neighbour {
    int code;
    int left;
    int up;
};
constexpr std::array<Neighbour, 12> kNeighbours = {{{1, 0, 1},
                                                    {2, 1, 0},
                                                    {3, 1, 1},
                                                    {4, -1, 1},
                                                    {5, 0, 2},
                                                    {6, 2, 0},
                                                    {7, 1, 2},
                                                    {8, -1, 2},
                                                    {9, 2, 1},
                                                    {10, -2, 1},
                                                    {11, 2, 2},
                                                    {12, -2, 2}}};
constexpr int kReach = 2;  // rows above that a copy can start in
// The chunk's first byte: lossless compression, no level reduction; the filter goes in bits 2-3.
constexpr int kLossless = 1;

enum Filter { kNone, kHorizontal, kVertical, kGradient, kFilterCount };

struct Prefix {
    int symbol;
    int extraBits;
    int extra;
};

// The format's prefix coding of copy lengths and distance codes (value >= 1).
Prefix prefixOf(int value) {
    const auto v = static_cast<unsigned>(value - 1);
    if (v < 4) return {static_cast<int>(v), 0, 0};
    const int top = std::bit_width(v) - 1;
    const int extraBits = top - 1;
    return {2 * top + static_cast<int>((v >> extraBits) & 1), extraBits,
            static_cast<int>(v & ((1U << extraBits) - 1))};
}

// Bits least significant first, as the lossless format reads them.
class BitWriter {
  public:
    void put(std::uint32_t bits, int count) {
        m_pending |= std::uint64_t(bits) << m_count;
        m_count += count;
        if (m_count >= 32) {
            for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<char>(m_pending >> (8 * i)));
            m_pending >>= 32;
            m_count -= 32;
        }
    }
    std::int64_t bitCount() const { return std::int64_t(m_bytes.size()) * 8 + m_count; }
    QByteArray finish() {
        for (; m_count > 0; m_count -= 8, m_pending >>= 8)
            m_bytes.push_back(static_cast<char>(m_pending));
        m_count = 0;
        return std::move(m_bytes);
    }

  private:
    QByteArray m_bytes;
    std::uint64_t m_pending = 0;
    int m_count = 0;
};

// The canonical codes of `lengths`, bit-reversed for the writer.
std::vector<std::uint16_t> canonicalCodes(const std::vector<std::uint8_t>& lengths) {
    std::array<int, kMaxCodeLength + 1> count{};
    for (const std::uint8_t l : lengths)
        if (l != 0) ++count[l];
    std::array<int, kMaxCodeLength + 1> next{};
    for (int len = 1, code = 0; len <= kMaxCodeLength; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    std::vector<std::uint16_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        const int len = lengths[s];
        if (len == 0) continue;
        const int code = next[len]++;
        int reversed = 0;
        for (int i = 0; i < len; ++i) reversed |= ((code >> i) & 1) << (len - 1 - i);
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
    return codes;
}

// A prefix code as the data is written with it: a lone symbol takes no bits.
struct Code {
    std::vector<std::uint8_t> lengths;
    std::vector<std::uint16_t> codes;

    void put(BitWriter& out, int symbol) const {
        const auto s = static_cast<std::size_t>(symbol);
        out.put(codes[s], lengths[s]);
    }
    std::int64_t cost(const std::uint64_t* counts) const {
        std::int64_t bits = 0;
        for (std::size_t s = 0; s < lengths.size(); ++s)
            bits += static_cast<std::int64_t>(counts[s]) * lengths[s];
        return bits;
    }
};

// Writes the code for `counts` into the stream's header and returns it.
Code writeCode(BitWriter& out, const std::uint64_t* counts, int size) {
    std::vector<int> used;
    for (int s = 0; s < size; ++s)
        if (counts[s] != 0) used.push_back(s);
    Code code{std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0),
              std::vector<std::uint16_t>(static_cast<std::size_t>(size), 0)};
    if (used.size() <= 2 && std::all_of(used.begin(), used.end(), [](int s) { return s < 256; })) {
        // Named outright; an unused code names symbol 0.
        const int first = used.empty() ? 0 : used[0];
        out.put(1, 1);
        out.put(used.size() == 2 ? 1 : 0, 1);
        out.put(first > 1 ? 1 : 0, 1);
        out.put(static_cast<std::uint32_t>(first), first > 1 ? 8 : 1);
        if (used.size() == 2) {
            out.put(static_cast<std::uint32_t>(used[1]), 8);
            code.lengths[static_cast<std::size_t>(first)] = 1;
            code.lengths[static_cast<std::size_t>(used[1])] = 1;
            code.codes[static_cast<std::size_t>(used[1])] = 1;
        }
        return code;
    }

    const std::vector<std::uint8_t> lengths =
        huffmanLengths({counts, static_cast<std::size_t>(size)}, kMaxCodeLength);
    // The lengths, run-length coded: 0-15 themselves, 16 the last length again 3-6 times, 17
    // 3-10 zeros, 18 11-138 zeros.
    struct Token {
        std::uint8_t symbol;
        std::uint8_t extra;
    };
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < lengths.size();) {
        const std::uint8_t v = lengths[i];
        int run = 1;
        while (i + static_cast<std::size_t>(run) < lengths.size() && lengths[i + run] == v) ++run;
        i += static_cast<std::size_t>(run);
        if (v == 0) {
            for (; run >= 11; run -= std::min(run, 138))
                tokens.push_back({18, static_cast<std::uint8_t>(std::min(run, 138) - 11)});
            if (run >= 3) {
                tokens.push_back({17, static_cast<std::uint8_t>(run - 3)});
                run = 0;
            }
        } else {
            tokens.push_back({v, 0});
            for (--run; run >= 3; run -= std::min(run, 6))
                tokens.push_back({16, static_cast<std::uint8_t>(std::min(run, 6) - 3)});
        }
        for (; run > 0; --run) tokens.push_back({v, 0});
    }
    std::array<std::uint64_t, kCodeLengthSymbols> tokenCounts{};
    for (const Token& t : tokens) ++tokenCounts[t.symbol];
    Code lengthCode{huffmanLengths(tokenCounts, kMaxCodeLengthCodeLength), {}};
    lengthCode.codes = canonicalCodes(lengthCode.lengths);
    int stored = kCodeLengthSymbols;
    while (stored > 4 && lengthCode.lengths[kCodeLengthOrder[stored - 1]] == 0) --stored;
    out.put(0, 1);
    out.put(static_cast<std::uint32_t>(stored - 4), 4);
    for (int i = 0; i < stored; ++i) out.put(lengthCode.lengths[kCodeLengthOrder[i]], 3);
    out.put(0, 1);  // every symbol's length follows
    if (std::count_if(tokenCounts.begin(), tokenCounts.end(), [](auto n) { return n != 0; }) == 1)
        std::fill(lengthCode.lengths.begin(), lengthCode.lengths.end(), 0);
    for (const Token& t : tokens) {
        lengthCode.put(out, t.symbol);
        if (t.symbol >= 16) out.put(t.extra, t.symbol == 16 ? 2 : t.symbol == 17 ? 3 : 7);
    }
    code.lengths = lengths;
    code.codes = canonicalCodes(lengths);
    if (used.size() == 1) code.lengths[static_cast<std::size_t>(used[0])] = 0;
    return code;
}

// What a parse of the plane uses, for choosing the filter and building the codes.
struct Histograms {
    std::array<std::uint64_t, kGreenSymbols> green{};
    std::array<std::uint64_t, kDistanceSymbols> distance{};
    std::int64_t extraBits = 0;

    void literal(uchar v) { ++green[v]; }
    void copy(int length, int distanceCode) {
        const Prefix l = prefixOf(length);
        const Prefix d = prefixOf(distanceCode);
        ++green[static_cast<std::size_t>(kLiterals + l.symbol)];
        ++distance[static_cast<std::size_t>(d.symbol)];
        extraBits += l.extraBits + d.extraBits;
    }
};

// The values of a filtered plane as a palette in increasing order, and how many of their
// indices share a pixel of the coded plane: 8, 4 or 2 with up to 2, 4 or 16 values. The
// decoder then also keeps one byte a pixel, where a plane without palette takes four.
struct Layout {
    std::vector<uchar> palette;
    std::array<uchar, 256> index{};
    int packBits = 0;  // log2 of the values per coded pixel
    int codedWidth = 0;

    Layout(const std::array<bool, 256>& present, int width) {
        for (int v = 0; v < 256; ++v)
            if (present[static_cast<std::size_t>(v)]) {
                index[static_cast<std::size_t>(v)] = static_cast<uchar>(palette.size());
                palette.push_back(static_cast<uchar>(v));
            }
        const std::size_t n = palette.size();
        packBits = n <= 2 ? 3 : n <= 4 ? 2 : n <= 16 ? 1 : 0;
        codedWidth = (width + (1 << packBits) - 1) >> packBits;
    }

    void pack(const uchar* values, int width, uchar* out) const {
        if (packBits == 0) {
            for (int x = 0; x < width; ++x) out[x] = index[values[x]];
            return;
        }
        const int perPixel = 1 << packBits;
        const int bitsEach = 8 >> packBits;
        std::memset(out, 0, static_cast<std::size_t>(codedWidth));
        for (int x = 0; x < width; ++x)
            out[x >> packBits] |=
                static_cast<uchar>(index[values[x]] << ((x & (perPixel - 1)) * bitsEach));
    }
};

// The lossless stream's header with its codes; the values sit in green, the other channels
// are always 0.
struct Codes {
    Code green;
    Code distance;
};

Codes writeCodes(BitWriter& out, const Histograms& h) {
    Codes codes;
    codes.green = writeCode(out, h.green.data(), kGreenSymbols);
    const std::array<std::uint64_t, kLiterals> none{};
    for (int channel = 0; channel < 3; ++channel) writeCode(out, none.data(), kLiterals);
    codes.distance = writeCode(out, h.distance.data(), kDistanceSymbols);
    return codes;
}

Codes writeHeader(BitWriter& out, const Layout& layout, const Histograms& h) {
    // The colour-indexing transform; its palette is a one-row image of each entry's difference
    // from the one before.
    out.put(1, 1);
    out.put(3, 2);
    out.put(static_cast<std::uint32_t>(layout.palette.size() - 1), 8);
    Histograms steps;
    for (std::size_t i = 0; i < layout.palette.size(); ++i)
        steps.literal(static_cast<uchar>(layout.palette[i] - (i ? layout.palette[i - 1] : 0)));
    out.put(0, 1);  // no colour cache
    const Codes paletteCodes = writeCodes(out, steps);
    for (std::size_t i = 0; i < layout.palette.size(); ++i)
        paletteCodes.green.put(
            out, static_cast<uchar>(layout.palette[i] - (i ? layout.palette[i - 1] : 0)));
    out.put(0, 1);  // no further transform
    out.put(0, 1);  // no colour cache
    out.put(0, 1);  // one set of codes for the whole plane
    return writeCodes(out, h);
}

struct CodedSink {
    BitWriter& out;
    const Codes& codes;

    void literal(uchar v) { codes.green.put(out, v); }
    void copy(int length, int distanceCode) {
        const Prefix l = prefixOf(length);
        codes.green.put(out, kLiterals + l.symbol);
        out.put(static_cast<std::uint32_t>(l.extra), l.extraBits);
        const Prefix d = prefixOf(distanceCode);
        codes.distance.put(out, d.symbol);
        out.put(static_cast<std::uint32_t>(d.extra), d.extraBits);
    }
};

int matchLength(const uchar* a, const uchar* b, int most) {
    int n = 0;
    for (; n + 8 <= most; n += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) {
            const std::uint64_t diff = x ^ y;
            if constexpr (std::endian::native == std::endian::little)
                return n + std::countr_zero(diff) / 8;
            else
                return n + std::countl_zero(diff) / 8;
        }
    }
    while (n < most && a[n] == b[n]) ++n;
    return n;
}

// The plane's pixels in reading order, parsed greedily: at each pixel the longest copy from a
// near neighbour (the row above and the pixel to the left first among equals), else a
// literal. Holds the rows the neighbours reach and what the longest copy can reach ahead.
class Parser {
  public:
    Parser(int width, std::int64_t total) : m_width(width), m_total(total) {
        for (std::size_t i = 0; i < kNeighbours.size(); ++i)
            m_distance[i] = std::max(1, kNeighbours[i].up * width + kNeighbours[i].left);
        m_pixels.reserve(2 * ((kReach + 1) * static_cast<std::size_t>(width) + kMaxCopy + 2));
    }

    // Room for the next row of the plane.
    uchar* nextRow() {
        const std::int64_t keep = std::max(m_start, m_at - kReach * std::int64_t(m_width) - 2);
        if (m_pixels.size() + static_cast<std::size_t>(m_width) > m_pixels.capacity() &&
            keep > m_start) {
            m_pixels.erase(m_pixels.begin(), m_pixels.begin() + (keep - m_start));
            m_start = keep;
        }
        const std::size_t end = m_pixels.size();
        m_pixels.resize(end + static_cast<std::size_t>(m_width));
        return m_pixels.data() + end;
    }

    // Parses what the rows given so far allow; all of it once `last` (every row given).
    template <class Sink>
    void parse(Sink& sink, bool last) {
        const std::int64_t end = m_start + static_cast<std::int64_t>(m_pixels.size());
        while (m_at < m_total && (last || end - m_at >= kMaxCopy)) {
            const uchar* p = m_pixels.data() + (m_at - m_start);
            const int most = static_cast<int>(std::min<std::int64_t>(kMaxCopy, m_total - m_at));
            const Match here = longestAt(p, m_at, most);
            // A longer copy one pixel on is worth a literal here.
            const bool later =
                here.length >= kMinCopy && here.length < most && m_at + 1 < end &&
                longestAt(p + 1, m_at + 1, std::min<std::int64_t>(most, end - m_at - 1)).length >
                    here.length + 1;
            if (here.length >= kMinCopy && !later) {
                sink.copy(here.length, here.code);
                m_at += here.length;
            } else {
                sink.literal(*p);
                ++m_at;
            }
        }
    }

  private:
    struct Match {
        int length = 0;
        int code = 0;
    };

    Match longestAt(const uchar* p, std::int64_t at, std::int64_t most) const {
        Match best;
        for (std::size_t i = 0; i < kNeighbours.size() && best.length < most; ++i) {
            if (m_distance[i] > at) continue;
            const int length = matchLength(p, p - m_distance[i], static_cast<int>(most));
            if (length > best.length) best = {length, kNeighbours[i].code};
        }
        return best;
    }

    std::vector<uchar> m_pixels;  // from pixel m_start on
    std::int64_t m_start = 0;
    std::int64_t m_at = 0;  // the next pixel to parse
    int m_width;
    std::int64_t m_total;
    std::array<int, kNeighbours.size()> m_distance{};
};

// The format's alpha filters: each pixel minus its prediction from the left, above, or both;
// the first row predicts from the left and its first pixel from 0, a later row's first pixel
// from above.
void filterRow(Filter filter, const uchar* above, const uchar* row, int width, uchar* out) {
    if (filter == kNone) {
        std::memcpy(out, row, static_cast<std::size_t>(width));
        return;
    }
    if (!above) {
        uchar left = 0;
        for (int x = 0; x < width; ++x) {
            out[x] = static_cast<uchar>(row[x] - left);
            left = row[x];
        }
        return;
    }
    out[0] = static_cast<uchar>(row[0] - above[0]);
    switch (filter) {
        case kHorizontal:
            for (int x = 1; x < width; ++x) out[x] = static_cast<uchar>(row[x] - row[x - 1]);
            break;
        case kVertical:
            for (int x = 1; x < width; ++x) out[x] = static_cast<uchar>(row[x] - above[x]);
            break;
        default:
            for (int x = 1; x < width; ++x) {
                const int g = std::clamp(row[x - 1] + above[x] - above[x - 1], 0, 255);
                out[x] = static_cast<uchar>(row[x] - g);
            }
            break;
    }
}

}  // namespace

// Too deep a tree is rebuilt with small counts raised, until it fits.
std::vector<std::uint8_t> huffmanLengths(std::span<const std::uint64_t> counts, int limit) {
    const auto size = static_cast<int>(counts.size());
    std::vector<std::uint8_t> lengths(static_cast<std::size_t>(size), 0);
    std::vector<int> used;
    for (int s = 0; s < size; ++s)
        if (counts[s] != 0) used.push_back(s);
    if (used.size() < 2) {
        for (const int s : used) lengths[static_cast<std::size_t>(s)] = 1;
        return lengths;
    }
    const std::size_t leaves = used.size();
    struct Node {
        std::uint64_t weight;
        std::size_t parent;
    };
    std::vector<Node> nodes;
    std::vector<int> depth;
    for (std::uint64_t floor = 1;; floor *= 2) {
        const auto weight = [&](int s) { return std::max(counts[s], floor); };
        std::stable_sort(used.begin(), used.end(),
                         [&](int a, int b) { return weight(a) < weight(b); });
        nodes.clear();
        for (const int s : used) nodes.push_back({weight(s), 0});
        // Leaves come sorted and merged nodes are made in increasing weight: two queues.
        std::size_t leaf = 0, merged = leaves;
        const auto lightest = [&] {
            if (leaf < leaves &&
                (merged == nodes.size() || nodes[leaf].weight <= nodes[merged].weight))
                return leaf++;
            return merged++;
        };
        while (nodes.size() < 2 * leaves - 1) {
            const std::size_t a = lightest();
            const std::size_t b = lightest();
            nodes.push_back({nodes[a].weight + nodes[b].weight, 0});
            nodes[a].parent = nodes[b].parent = nodes.size() - 1;
        }
        depth.assign(nodes.size(), 0);
        int deepest = 0;
        for (std::size_t i = nodes.size() - 1; i-- > 0;) {
            depth[i] = depth[nodes[i].parent] + 1;
            deepest = std::max(deepest, depth[i]);
        }
        if (deepest > limit) continue;
        for (std::size_t i = 0; i < leaves; ++i)
            lengths[static_cast<std::size_t>(used[i])] = static_cast<std::uint8_t>(depth[i]);
        return lengths;
    }
}

QByteArray encodeAlphaPlane(int width, int height, const AlphaRowSource& rowOf) try {
    std::vector<uchar> above(static_cast<std::size_t>(width));
    std::vector<uchar> row(static_cast<std::size_t>(width));
    std::vector<uchar> filtered(static_cast<std::size_t>(width));
    const auto forEachRow = [&](auto&& use) {
        for (int y = 0; y < height; ++y) {
            rowOf(y, row.data());
            use(y, y > 0 ? above.data() : nullptr);
            std::swap(above, row);
        }
    };

    // The values each filter makes, for its palette.
    std::array<std::array<bool, 256>, kFilterCount> present{};
    forEachRow([&](int, const uchar* prev) {
        for (int f = 0; f < kFilterCount; ++f) {
            filterRow(Filter(f), prev, row.data(), width, filtered.data());
            auto& seen = present[static_cast<std::size_t>(f)];
            for (const uchar v : filtered) seen[v] = true;
        }
    });
    std::vector<Layout> layouts;
    for (const auto& seen : present) layouts.emplace_back(seen, width);

    // Every filter parsed at once, for its exact size.
    std::array<Histograms, kFilterCount> stats{};
    {
        std::vector<Parser> parsers;
        for (const Layout& l : layouts)
            parsers.emplace_back(l.codedWidth, std::int64_t(l.codedWidth) * height);
        forEachRow([&](int y, const uchar* prev) {
            for (std::size_t f = 0; f < kFilterCount; ++f) {
                filterRow(Filter(f), prev, row.data(), width, filtered.data());
                layouts[f].pack(filtered.data(), width, parsers[f].nextRow());
                parsers[f].parse(stats[f], y + 1 == height);
            }
        });
    }
    std::size_t filter = kNone;
    std::int64_t fewest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t f = 0; f < kFilterCount; ++f) {
        const Histograms& h = stats[f];
        BitWriter header;
        const Codes codes = writeHeader(header, layouts[f], h);
        const std::int64_t bits = header.bitCount() + codes.green.cost(h.green.data()) +
                                  codes.distance.cost(h.distance.data()) + h.extraBits;
        if (bits < fewest) {
            fewest = bits;
            filter = f;
        }
    }

    BitWriter out;
    out.put(static_cast<std::uint32_t>(kLossless | filter << 2), 8);
    const Layout& layout = layouts[filter];
    const Codes codes = writeHeader(out, layout, stats[filter]);
    CodedSink sink{out, codes};
    Parser parser(layout.codedWidth, std::int64_t(layout.codedWidth) * height);
    forEachRow([&](int y, const uchar* prev) {
        filterRow(Filter(filter), prev, row.data(), width, filtered.data());
        layout.pack(filtered.data(), width, parser.nextRow());
        parser.parse(sink, y + 1 == height);
    });
    return out.finish();
} catch (const std::bad_alloc&) {
    throw AppError(err::kOutOfMemory);
}

}  // namespace penumbrix
