/*
 * Turns the bytes of a progressive JPEG into a list of scans that can be decoded without libjpeg,
 * then says which of them may run at once and how much work each asks for. The walk goes marker by
 * marker to the end of the image, carrying the Huffman tables in force and the bits known of each
 * coefficient, so each scan is judged by what came before it. A file that fails a check gives no
 * script at all, never a partial one, and its decoding falls to libjpeg alone. Scans hold views of
 * the file's bytes, which must outlive the script, and pointers to tables the script owns.
 */
#include "jpegscans.h"

#include <algorithm>
#include <cstring>

#include "kit/declaredsize.h"

namespace orvell::kit {

namespace {

constexpr int kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDht = 0xC4, kDri = 0xDD, kCom = 0xFE;
constexpr int kApp0 = 0xE0, kAdobe = 0xEE, kRst0 = 0xD0, kTem = 0x01;
constexpr int kMostBlocksInMcu = 10;
constexpr int kMostComponentsInScan = 4;
// The first ten coefficients must be exact at the end, or libjpeg smooths the blocks.
constexpr int kCoefficientsLibjpegSmooths = 10;

// A table as the file states it: counts by code length, with place 0 unused, and symbols in code
// order. It is turned into decoding form only when a scan uses it.
struct HuffmanSource {
    std::array<std::uint8_t, 17> counts{};
    std::array<std::uint8_t, 256> symbols{};
    bool defined = false;
};

// What the scans read so far have left: the tables in force and how many bits of each
// coefficient are known (-1 for none yet), as libjpeg tracks them.
struct ReadState {
    std::array<HuffmanSource, 4> dc{};
    std::array<HuffmanSource, 4> ac{};
    std::vector<std::array<int, 64>> coefficientBits;
    // Once set, the walk accepts far fewer kinds of marker.
    bool seenScan = false;
};

// These markers have no length field, so the walk must step past them without reading one.
bool isParameterless(int marker)
{
    return marker == kTem || (marker >= kRst0 && marker <= kRst0 + 7);
}

// Only comments and application markers other than JFIF and Adobe, which libjpeg would read again,
// may follow the first scan: the other markers change or end libjpeg's decoding.
bool isLeftAloneBetweenScans(int marker)
{
    return marker == kCom || (marker > kApp0 && marker <= kApp0 + 15 && marker != kAdobe);
}

unsigned bigEndian16(const std::uint8_t *p)
{
    return unsigned(p[0]) << 8 | p[1];
}

// Where the next marker starts and its code: libjpeg warns of any other byte before it.
std::optional<std::pair<std::size_t, int>> markerAt(std::span<const std::uint8_t> file, std::size_t at)
{
    if (at >= file.size() || file[at] != 0xFF)
        return std::nullopt;
    // Repeated 0xFF bytes are legal fill. With FF FF DA at 10, the code is found at 12 and the
    // result is 13 and 0xDA.
    std::size_t code = at + 1;
    while (code < file.size() && file[code] == 0xFF)
        ++code;
    if (code >= file.size() || file[code] == 0)
        return std::nullopt;
    return std::pair{code + 1, int(file[code])};
}

// The tables of a DHT segment, with libjpeg's checks.
bool readHuffmanTables(std::span<const std::uint8_t> segment, ReadState &state)
{
    std::size_t at = 0;
    // A table takes an index byte and 16 counts before its symbols, so fewer than 17 bytes cannot
    // start another. Leftover bytes end the loop and fail the final size test. `at` never passes
    // the size, so the subtraction cannot wrap.
    while (segment.size() - at > 16) {
        const unsigned index = segment[at];
        HuffmanSource table;
        int count = 0;
        for (int length = 1; length <= 16; ++length)
            count += table.counts[std::size_t(length)] = segment[at + std::size_t(length)];
        at += 17;
        // Both limits must hold before the copy: 256 is the room in `symbols`, the other what is
        // left of the segment.
        if (count > 256 || std::size_t(count) > segment.size() - at)
            return false;
        std::copy_n(segment.begin() + std::ptrdiff_t(at), count, table.symbols.begin());
        at += std::size_t(count);
        // The low four bits choose one of four tables and bit 4 chooses AC: 0x11 is AC table 1.
        // Other bits set are refused, which keeps the array index below 4.
        if ((index & 0x0F) >= 4 || (index & ~0x1Fu) != 0)
            return false;
        table.defined = true;
        ((index & 0x10) ? state.ac : state.dc)[index & 0x0F] = table;
    }
    return at == segment.size();
}

// The decoding tables of a Huffman table, or nothing where libjpeg refuses it.
std::unique_ptr<HuffmanDecoding> decodingOf(const HuffmanSource &source, bool dc)
{
    if (!source.defined)
        return nullptr;
    auto decoding = std::make_unique<HuffmanDecoding>();
    decoding->symbols = source.symbols;
    // Codes are handed out in rising order, doubling at each longer length. With two codes of
    // length 2 and one of length 3, the first two are 00 and 01, and the third is 100. Its
    // valueOffset is 2 - 4 = -2, so code 4 leads to symbol 2.
    std::int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = source.counts[std::size_t(length)];
        decoding->valueOffset[std::size_t(length)] = index - code;
        // No code may be all ones, which leaves the last one of each length short of it.
        if (count && code + count >= (std::int32_t(1) << length))
            return nullptr;
        for (int i = 0; i < count; ++i, ++code, ++index) {
            // A DC symbol is the number of extra bits of a difference, which cannot exceed 15
            // here.
            if (dc && source.symbols[std::size_t(index)] > 15)
                return nullptr;
            // A short code fills every entry that begins with its bits, so one look at the next
            // kLookupBits bits finds it. Were that 8, the code 101 would fill the 32 entries from
            // 160. An entry holds the length above the symbol's eight bits.
            if (length <= HuffmanDecoding::kLookupBits) {
                const int spare = HuffmanDecoding::kLookupBits - length;
                const auto entry = std::uint16_t(length << 8 | source.symbols[std::size_t(index)]);
                std::fill_n(decoding->lookup.begin() + (std::ptrdiff_t(code) << spare), 1 << spare, entry);
            }
        }
        // With -1, no code read can be at or below the maximum, so a length without codes never
        // matches.
        decoding->maxCode[std::size_t(length)] = count ? code - 1 : -1;
        code <<= 1;
    }
    return decoding;
}

// Each use builds a table of its own, as a later DHT may redefine the same number while earlier
// scans still need the old one. The script holds it by pointer, so the address given to the scan
// stays good as more are added.
const HuffmanDecoding *tableFor(const HuffmanSource &source, bool dc, JpegScanScript &script)
{
    std::unique_ptr<HuffmanDecoding> decoding = decodingOf(source, dc);
    if (!decoding)
        return nullptr;
    script.tables.push_back(std::move(decoding));
    return script.tables.back().get();
}

// libjpeg's checks of a scan's band and bits: what it refuses and what it warns of.
bool legalProgression(const JpegScan &scan, ReadState &state)
{
    // DC and AC never share a scan, and an AC scan covers one component only.
    const bool dcBand = scan.ss == 0;
    if (dcBand ? scan.se != 0 : (scan.ss > scan.se || scan.se >= 64 || scan.components.size() != 1))
        return false;
    if ((scan.ah != 0 && scan.al != scan.ah - 1) || scan.al > 13)
        return false;
    for (const int component : scan.components) {
        std::array<int, 64> &bits = state.coefficientBits[std::size_t(component)];
        // AC scans of a component must come after its first DC scan.
        if (!dcBand && bits[0] < 0)
            return false;
        for (int k = scan.ss; k <= scan.se; ++k) {
            // A scan must start from the bit the last one stopped at; -1 counts as 0 for a first
            // visit. A first scan with ah 0 and al 1 leaves 1, so the next needs ah 1 and al 0,
            // which leaves the coefficient exact.
            if (scan.ah != std::max(bits[std::size_t(k)], 0))
                return false;
            bits[std::size_t(k)] = scan.al;
        }
    }
    return true;
}

bool tablesOfScan(JpegScan &scan, const ReadState &state, JpegScanScript &script,
                  std::span<const int> tableNumbers)
{
    const bool dcBand = scan.ss == 0;
    if (dcBand && scan.ah != 0)
        return true; // refining DC reads raw bits
    for (std::size_t i = 0; i < scan.components.size(); ++i) {
        // The selector byte names both tables: 0x21 is DC table 2 and AC table 1. Numbers from 4
        // up would run past the arrays.
        const int number = dcBand ? tableNumbers[i] >> 4 : tableNumbers[i] & 0x0F;
        if (number >= 4)
            return false;
        const HuffmanDecoding *table =
            tableFor(dcBand ? state.dc[std::size_t(number)] : state.ac[std::size_t(number)], dcBand, script);
        if (!table)
            return false;
        scan.tables.push_back(table);
    }
    return true;
}

int blocksInMcu(const JpegScan &scan, const JpegFrame &frame)
{
    int blocks = 0;
    for (const int component : scan.components)
        blocks += frame.components[std::size_t(component)].h * frame.components[std::size_t(component)].v;
    return blocks;
}

bool fitsMcu(const JpegScan &scan, const JpegFrame &frame)
{
    // A scan of one component is not interleaved and its MCU is a single block, whatever the
    // sampling factors. With 2x2, 1x1 and 1x1 sampling, an interleaved MCU has 6 blocks.
    return scan.components.size() == 1 || blocksInMcu(scan, frame) <= kMostBlocksInMcu;
}

// The scan header of an SOS segment, as libjpeg's reads it.
std::optional<JpegScan> scanHeader(std::span<const std::uint8_t> segment, const JpegFrame &frame,
                                   std::vector<int> &tableNumbers)
{
    if (segment.empty())
        return std::nullopt;
    const std::size_t count = segment[0];
    // The segment is the count, two bytes a component and three bytes of band and bits: 10 bytes
    // for three components.
    if (count < 1 || count > kMostComponentsInScan || segment.size() != count * 2 + 4)
        return std::nullopt;
    JpegScan scan;
    tableNumbers.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const int id = segment[1 + 2 * i];
        const auto found = std::find_if(frame.components.begin(), frame.components.end(),
                                        [id](const JpegComponent &component) { return component.id == id; });
        // libjpeg takes the i-th component of a scan only from the frame's i-th place on, and
        // only from its first four.
        const int index = int(found - frame.components.begin());
        // For example, a scan listing the frame's second component and then its first is refused,
        // as place 0 is below i = 1.
        if (found == frame.components.end() || index < int(i) || index >= kMostComponentsInScan ||
            std::ranges::count(scan.components, index) != 0)
            return std::nullopt;
        scan.components.push_back(index);
        tableNumbers.push_back(segment[2 + 2 * i]);
    }
    const std::uint8_t *band = segment.data() + 1 + 2 * count;
    scan.ss = band[0];
    scan.se = band[1];
    scan.ah = band[2] >> 4;
    scan.al = band[2] & 0x0F;
    return scan;
}

// The end of a scan's entropy-coded data: the first 0xFF that starts a marker.
std::optional<std::size_t> endOfData(std::span<const std::uint8_t> file, std::size_t at)
{
    while (true) {
        const auto *found =
            static_cast<const std::uint8_t *>(std::memchr(file.data() + at, 0xFF, file.size() - at));
        if (!found)
            return std::nullopt;
        const std::size_t start = std::size_t(found - file.data());
        std::size_t next = start + 1;
        while (next < file.size() && file[next] == 0xFF)
            ++next;
        if (next >= file.size())
            return std::nullopt;
        // FF 00 is a data byte of 0xFF, not a marker. In 12 FF 00 34 FF FF DA the search passes
        // the first pair and gives 4, the start of the fill, from which markerAt reads on.
        if (file[next] != 0)
            return start;
        at = next + 1;
    }
}

// scanHeader finds components by id and would always take the first of two alike.
bool distinctComponentIds(const JpegFrame &frame)
{
    for (std::size_t i = 0; i < frame.components.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (frame.components[i].id == frame.components[j].id)
                return false;
    return true;
}

bool exactForSmoothing(const ReadState &state)
{
    return std::ranges::all_of(state.coefficientBits, [](const std::array<int, 64> &bits) {
        return std::all_of(bits.begin(), bits.begin() + kCoefficientsLibjpegSmooths,
                           [](int b) { return b == 0; });
    });
}

} // namespace

bool isProgressiveHuffman(std::span<const std::uint8_t> file)
{
    constexpr std::uint8_t kProgressiveHuffman = 0xC2;
    if (file.size() < 4 || file[0] != 0xFF || file[1] != kSoi)
        return false;
    const std::optional<std::size_t> frame = jpegFrameHeaderAt(file);
    return frame && file[*frame + 1] == kProgressiveHuffman;
}

std::optional<JpegScanScript> readScanScript(std::span<const std::uint8_t> file, const JpegFrame &frame,
                                             int mostScans)
{
    if (file.size() < 4 || file[0] != 0xFF || file[1] != kSoi || frame.components.empty() ||
        !distinctComponentIds(frame))
        return std::nullopt;
    JpegScanScript script;
    ReadState state;
    state.coefficientBits.assign(frame.components.size(), {});
    // Zero would mean known to the last bit, so unseen coefficients need another value.
    for (std::array<int, 64> &bits : state.coefficientBits)
        bits.fill(-1);
    std::vector<int> tableNumbers;
    std::size_t at = 2;
    while (true) {
        const auto marker = markerAt(file, at);
        if (!marker)
            return std::nullopt;
        const auto [body, code] = *marker;
        // Only this marker ends the walk with a script; a file cut short before it gives nothing.
        if (code == kEoi)
            break;
        if (code == kSoi)
            return std::nullopt;
        if (isParameterless(code)) {
            at = body;
            continue;
        }
        if (file.size() - body < 2)
            return std::nullopt;
        // The length counts its own two bytes, so 2 means an empty segment and less is malformed.
        const std::size_t length = bigEndian16(&file[body]);
        if (length < 2 || length > file.size() - body)
            return std::nullopt;
        const std::span<const std::uint8_t> segment = file.subspan(body + 2, length - 2);
        at = body + 2 + segment.size();
        if (code == kDht) {
            if (!readHuffmanTables(segment, state))
                return std::nullopt;
        } else if (code == kSos) {
            std::optional<JpegScan> scan = scanHeader(segment, frame, tableNumbers);
            // The order matters: the header gives valid component places, which the later checks
            // use as indexes. legalProgression also records the scan's bits, for the scans after
            // it.
            if (!scan || !fitsMcu(*scan, frame) || !legalProgression(*scan, state) ||
                !tablesOfScan(*scan, state, script, tableNumbers))
                return std::nullopt;
            if (script.scans.size() == std::size_t(mostScans))
                return std::nullopt;
            const std::optional<std::size_t> end = endOfData(file, at);
            if (!end)
                return std::nullopt;
            scan->data = file.subspan(at, *end - at);
            script.scans.push_back(std::move(*scan));
            state.seenScan = true;
            // The marker that ended the data is read next.
            at = *end;
        } else if (code == kDri) {
            // Only an interval of zero passes, since the scans are decoded as unbroken data.
            if (segment.size() != 2 || bigEndian16(segment.data()) != 0)
                return std::nullopt;
        } else if (state.seenScan && !isLeftAloneBetweenScans(code)) {
            return std::nullopt;
        }
    }
    if (script.scans.empty() || !exactForSmoothing(state))
        return std::nullopt;
    return script;
}

// Bands 1-5 and 6-63 of one component are independent; 1-5 and 1-63 are not, nor are two scans of
// the same band at different bits.
bool sharesCoefficients(const JpegScan &a, const JpegScan &b)
{
    if (a.ss > b.se || b.ss > a.se)
        return false;
    return std::ranges::any_of(a.components, [&](int c) { return std::ranges::count(b.components, c) != 0; });
}

std::vector<std::vector<int>> independentScanGroups(const JpegScanScript &script)
{
    const std::size_t scans = script.scans.size();
    std::vector<int> groupOf(scans, -1);
    std::vector<std::vector<int>> groups;
    for (std::size_t s = 0; s < scans; ++s) {
        // Every group the scan touches merges into the first of them, which it joins.
        int joined = -1;
        for (std::size_t earlier = 0; earlier < s; ++earlier) {
            const int group = groupOf[earlier];
            if (group == joined || !sharesCoefficients(script.scans[earlier], script.scans[s]))
                continue;
            if (joined < 0) {
                joined = group;
                continue;
            }
            const int into = std::min(joined, group), from = std::max(joined, group);
            // Members must be relabelled before their group is emptied, or later scans would join
            // the empty one. It keeps its place until the end because groupOf holds indexes into
            // the list.
            for (const int member : groups[std::size_t(from)])
                groupOf[std::size_t(member)] = into;
            groups[std::size_t(into)].insert(groups[std::size_t(into)].end(),
                                             groups[std::size_t(from)].begin(),
                                             groups[std::size_t(from)].end());
            groups[std::size_t(from)].clear();
            joined = into;
        }
        if (joined < 0) {
            joined = int(groups.size());
            groups.emplace_back();
        }
        groupOf[s] = joined;
        groups[std::size_t(joined)].push_back(int(s));
    }
    std::erase_if(groups, [](const std::vector<int> &group) { return group.empty(); });
    // Merging {0, 3} with {1} gives 0, 3, 1. Sorting restores file order, which refining scans
    // depend on.
    for (std::vector<int> &group : groups)
        std::ranges::sort(group);
    return groups;
}

// Counts blocks by whole MCU rows, as countWork does while libjpeg decodes, so both can be held to
// the same limit. A lone component 13 blocks wide with v of 2 over 7 MCU rows costs 182 visits,
// even if it is only 13 blocks high.
std::uint64_t blockVisitsOfScan(const JpegScan &scan, const JpegFrame &frame)
{
    const auto mcuRows = std::uint64_t(frame.mcuRows());
    if (scan.components.size() == 1) {
        const JpegComponent &component = frame.components[std::size_t(scan.components[0])];
        return std::uint64_t(component.widthInBlocks) * std::uint64_t(component.v) * mcuRows;
    }
    return std::uint64_t(frame.mcuColumns()) * mcuRows * std::uint64_t(blocksInMcu(scan, frame));
}

} // namespace orvell::kit
