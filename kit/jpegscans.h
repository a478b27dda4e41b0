#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace orvell::kit {

/// A component of a JPEG frame as the library lays it out after reading the header.
struct JpegComponent {
    int id = 0;
    int h = 1; // sampling factors
    int v = 1;
    int widthInBlocks = 0;
    int heightInBlocks = 0;
};

/// The frame of a progressive JPEG: its size, the largest sampling factors and the components.
struct JpegFrame {
    int width = 0;
    int height = 0;
    int maxH = 1;
    int maxV = 1;
    std::vector<JpegComponent> components;

    /// The MCUs of a scan of several components across the picture and down it.
    [[nodiscard]] int mcuColumns() const { return (width + maxH * 8 - 1) / (maxH * 8); }
    [[nodiscard]] int mcuRows() const { return (height + maxV * 8 - 1) / (maxV * 8); }
};

/// A Huffman table ready for decoding: a look-up of the short codes and the canonical limits of
/// the longer ones.
struct HuffmanDecoding {
    static constexpr int kLookupBits = 10;
    std::array<std::uint16_t, 1u << kLookupBits> lookup{}; // length << 8 | symbol, 0 for a longer code
    // The largest code of each length, -1 for none.
    std::array<std::int32_t, 17> maxCode{};
    std::array<std::int32_t, 17> valueOffset{};
    std::array<std::uint8_t, 256> symbols{};
};

/// One scan: its components (indexes into the frame), its band and bits, the tables in force
/// when it starts and its entropy-coded bytes, still stuffed.
struct JpegScan {
    std::vector<int> components;
    // One a component: its DC table for a DC scan, else its AC table; none to refine DC.
    std::vector<const HuffmanDecoding *> tables;
    int ss = 0;
    int se = 0;
    int ah = 0;
    int al = 0;
    std::span<const std::uint8_t> data;
};

/// The rows a scan goes down, one at a time: of MCUs when it interleaves components, else of its
/// component's blocks.
[[nodiscard]] inline int rowsOfScan(const JpegScan &scan, const JpegFrame &frame)
{
    return scan.components.size() > 1 ? frame.mcuRows()
                                      : frame.components[std::size_t(scan.components[0])].heightInBlocks;
}

/// The scans of a progressive, Huffman-coded file and the tables they use.
struct JpegScanScript {
    std::vector<JpegScan> scans;
    std::vector<std::unique_ptr<HuffmanDecoding>> tables;
};

/// True when the file's frame, the first one its markers reach, is progressive and Huffman-coded.
[[nodiscard]] bool isProgressiveHuffman(std::span<const std::uint8_t> file);

/// Reads the scans of a whole progressive file whose frame libjpeg has read, or gives nothing
/// unless decoding them as they stand gives what libjpeg gives without a warning: every marker
/// in its place and well formed, a legal progression that leaves the first ten coefficients of
/// every component exact (so libjpeg would not smooth the blocks), the tables each scan needs,
/// no restart intervals, no quantisation, JFIF or Adobe marker between scans, an end of image,
/// and no more than `mostScans` scans.
[[nodiscard]] std::optional<JpegScanScript> readScanScript(std::span<const std::uint8_t> file,
                                                           const JpegFrame &frame, int mostScans);

/// True when two scans touch a coefficient in common: one of a component both take, in both bands.
[[nodiscard]] bool sharesCoefficients(const JpegScan &a, const JpegScan &b);

/// The scans in groups that touch no coefficient of another group, each in file order: the
/// groups may be decoded at once, each scan of a group after those before it.
[[nodiscard]] std::vector<std::vector<int>> independentScanGroups(const JpegScanScript &script);

/// The blocks a scan visits as libjpeg counts them for its progress: a scan of one component
/// visits its rows of blocks in every row of MCUs, the last one's too.
[[nodiscard]] std::uint64_t blockVisitsOfScan(const JpegScan &scan, const JpegFrame &frame);

} // namespace orvell::kit
