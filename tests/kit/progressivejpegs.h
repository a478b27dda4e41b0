#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QStringList>

#include <jpeglib.h>

#include "kit/jpegscans.h"

namespace orvell::kit::test {

/// A scan of a compressor's script: the frame's components it holds, its band and its bits.
struct ScanStep {
    std::vector<int> components;
    int ss = 0;
    int se = 0;
    int ah = 0;
    int al = 0;
};

/// The bytes libjpeg's compressor makes in memory, its errors ending the process: `compress` sets
/// the frame and its options up, starts the compressor and writes every scanline.
std::vector<std::uint8_t> compressedInMemory(const std::function<void(jpeg_compress_struct &)> &compress);

/// How libjpeg's compressor makes a test JPEG.
struct JpegRecipe {
    std::string name{};
    int width = 48;
    int height = 32;
    int components = 3;                          // 1 grey, 3 YCbCr from RGB, 4 CMYK
    std::vector<std::pair<int, int>> sampling{}; // h, v of each component; 1 x 1 when empty
    std::vector<ScanStep> script{};              // jpeg_simple_progression when empty
    bool progressive = true;
    bool arithmetic = false;
    int quality = 100; // 100 quantises by one, so coefficients keep their 11 bits
    int restartInterval = 0;
    bool sparse = false; // the picture in every tenth column of blocks only, flat grey between
};

/// The bytes libjpeg's compressor makes of the recipe, from a picture of flat blocks of black and
/// white, pixel checkers and noise, so that coefficients are nonzero and some need 10 bits or more.
std::vector<std::uint8_t> compressedJpeg(const JpegRecipe &recipe);

/// A script after the ones mozjpeg writes: each DC alone, the luma AC in two bands at Al 1 then
/// refined, the chroma AC at Al 2 refined twice.
std::vector<ScanStep> mozjpegLikeScript();

/// A made file with a name, and whether libjpeg warns of it.
struct MadeJpeg {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool libjpegWarns = false;
};

/// Progressive files the kit's scan decoding must take and match libjpeg on: every sampling,
/// grey, CMYK, odd sizes, unusual scripts, a scan naming components out of the frame's order.
std::vector<MadeJpeg> progressiveJpegs();

/// Progressive files edited so that the kit's own scan decoding must refuse them: damaged, in an
/// order libjpeg warns of, leaving coefficients libjpeg would smooth, or with markers the kit
/// leaves to libjpeg.
std::vector<MadeJpeg> refusedProgressiveJpegs();

/// A progressive file whose seventh scan names a component later than the frame does, which
/// libjpeg-turbo 2.1.5 refuses as an invalid component ID: it looks for the component of a
/// scan's place n among the frame's from its place n on.
MadeJpeg libjpegRefusedScanOrder();

/// A progressive file with whole bytes of garbage after its first scan's data, which libjpeg
/// warns of once it reads on to the next marker.
MadeJpeg garbageAfterTheFirstScan();

/// A progressive file of a JFIF marker of the major version between its third and fourth scans,
/// which libjpeg warns of unless the version is 1.
MadeJpeg jfifMarkerAfterTheThirdScan(int majorVersion);

/// Progressive grey files of one block whose scans write a coefficient past their band, as
/// libjpeg does without a word: a first AC scan's run and a refinement's run of zeros that go past
/// it, each into the band of a scan whose data is longer.
std::vector<MadeJpeg> writesPastTheBand();

/// A small progressive grey file of its DC, then its whole AC band sent again and again, `scans`
/// in all: libjpeg takes each AC scan after the first as it takes the first.
std::vector<std::uint8_t> greyJpegOfScans(int scans);

/// A marker segment of a JPEG from its 0xFF, with its entropy-coded data for a scan.
struct JpegSegment {
    int marker = 0;
    std::size_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

/// An error manager for libjpeg's decompressor that leaves by a jump to `escape` on an error and
/// notes a warning. Between a setjmp on it and the end of its function no object with a destructor
/// may be made, so that the jump skips nothing.
struct LibjpegTrap {
    jpeg_error_mgr manager{};
    std::jmp_buf escape{};
    bool warned = false;

    explicit LibjpegTrap(jpeg_decompress_struct &info);
};

/// The segments of a whole JPEG file, SOI and EOI included.
std::vector<JpegSegment> segmentsOf(const std::vector<std::uint8_t> &file);

/// The file of the segments.
std::vector<std::uint8_t> joined(const std::vector<JpegSegment> &segments);

/// The index of the SOS segment of scan n (from 0).
std::size_t nthScan(const std::vector<JpegSegment> &segments, int n);

/// The first segment of the scan's tables and header: the DHT segments just before its SOS.
std::size_t startOfScanUnit(const std::vector<JpegSegment> &segments, std::size_t sos);

/// As many scans as the kit's decoder takes.
constexpr int kMostScans = 100;

/// Coefficients, a plane of blocks a component.
using Planes = std::vector<std::vector<std::int16_t>>;

/// What libjpeg's jpeg_read_coefficients reads of a file: the frame its header gives and each
/// component's blocks, rows and columns padded to whole MCUs as libjpeg pads them.
struct LibjpegCoefficients {
    bool failed = false;
    bool warned = false;
    JpegFrame frame;
    Planes planes;
    std::vector<std::size_t> blocksPerRow;
    std::vector<std::size_t> rows;
};

/// What libjpeg reads of the file's coefficients, or that it failed or warned.
LibjpegCoefficients libjpegCoefficients(std::span<const std::uint8_t> bytes);

/// Every scan decoded by the kit into zeroed planes of libjpeg's shape, the first scan too; nothing
/// when the kit refuses the file.
std::optional<Planes> kitCoefficients(std::span<const std::uint8_t> bytes, const LibjpegCoefficients &shape);

/// The first coefficient where the kit and libjpeg differ, described; empty when none does.
std::string firstDifference(const LibjpegCoefficients &libjpeg, const Planes &ours);

/// The JPEG files of one folder of the test data.
QStringList jpegFiles(const QString &folder);

/// The JPEG files of the test data.
QStringList testDataJpegs();

} // namespace orvell::kit::test
