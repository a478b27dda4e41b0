/*
 * Makes progressive JPEGs in memory, damages some of them, and reads the coefficients of a file
 * both through libjpeg and through the kit. A recipe goes through compressedJpeg to the bytes of a
 * file; segmentsOf cuts those at their markers, helpers insert, drop, swap or overwrite segments,
 * and joined puts the bytes together again. Many refused cases depend on the scan numbers of
 * mozjpegLikeScript, counted from 0, so a change to that script shifts what they damage.
 * libjpegCoefficients has to run before kitCoefficients, which takes the frame and plane sizes
 * from its result.
 */
#include "progressivejpegs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>
#include <stdexcept>

#include <QFileInfo>

#include <jpeglib.h>

#include "kit/progressivedecoder.h"
#include "support/testdata.h"

namespace orvell::kit::test {

namespace {

constexpr int kSos = 0xDA, kDht = 0xC4;

// Blocks of five kinds in turn: flat black or white (DC values of 11 bits), checkers of single
// pixels (the highest AC values), noise, flat colour and a sawtooth gradient.
std::uint8_t sampleAt(int x, int y, int channel, std::uint32_t &noise)
{
    // In the top block row, blocks 0 to 4 take kinds 0 to 4 in turn. The row below starts at kind
    // 3, so the kinds change downwards as well.
    const int bx = x / 8, by = y / 8;
    switch ((bx + by * 3) % 5) {
    case 0: return (bx + by) % 2 ? 255 : 0;
    case 1: return (x + y) % 2 ? 255 : 0;
    case 2: noise = noise * 1103515245u + 12345u; return std::uint8_t(noise >> 24);
    case 3: return std::uint8_t(channel * 100 + bx * 40);
    default: return std::uint8_t(x * 9 + y * 5 + channel * 80);
    }
}

// Integer division drops the remainder: 5 blocks with a step of 2 give (5 + 1) / 2 * 2 = 6, while
// 6 stays 6. The step must not be 0.
std::size_t roundedUp(std::size_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

// Returns false when libjpeg raised an error, with out holding whatever was filled in before it.
// The caller owns info and trap, so both outlive the jump and info can still be destroyed.
bool readCoefficients(jpeg_decompress_struct &info, LibjpegTrap &trap, std::span<const std::uint8_t> bytes,
                      LibjpegCoefficients &out)
{
    // Must come before the first libjpeg call: leaveOnError jumps back here, where setjmp then
    // returns 1 and the function ends.
    if (setjmp(trap.escape))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    out.frame.width = int(info.image_width);
    out.frame.height = int(info.image_height);
    out.frame.maxH = info.max_h_samp_factor;
    out.frame.maxV = info.max_v_samp_factor;
    out.planes.resize(std::size_t(info.num_components));
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info &component = info.comp_info[c];
        out.frame.components.push_back({component.component_id, component.h_samp_factor,
                                        component.v_samp_factor, int(component.width_in_blocks),
                                        int(component.height_in_blocks)});
        // libjpeg pads its coefficient arrays to whole MCUs, so the planes are padded alike. In
        // 4:2:0, a picture 33 pixels wide has 5 luma blocks across and a plane 6 blocks wide.
        out.blocksPerRow.push_back(
            roundedUp(component.width_in_blocks, std::size_t(component.h_samp_factor)));
        out.rows.push_back(roundedUp(component.height_in_blocks, std::size_t(component.v_samp_factor)));
        out.planes[std::size_t(c)].resize(out.blocksPerRow.back() * out.rows.back() * DCTSIZE2);
    }
    jvirt_barray_ptr *arrays = jpeg_read_coefficients(&info);
    for (std::size_t c = 0; c < out.planes.size(); ++c)
        for (std::size_t row = 0; row < out.rows[c]; ++row) {
            // The pointer holds only until the next access to the array, so each row is copied at
            // once. The arrays belong to libjpeg and go with jpeg_finish_decompress, which is why
            // the copying comes first.
            JBLOCKARRAY blocks = (*info.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&info),
                                                                 arrays[c], JDIMENSION(row), 1, FALSE);
            std::memcpy(out.planes[c].data() + row * out.blocksPerRow[c] * DCTSIZE2, blocks[0],
                        out.blocksPerRow[c] * sizeof(JBLOCK));
        }
    jpeg_finish_decompress(&info);
    return true;
}

// The numbers stand in the order of a scan header: first and last coefficient, then Ah and Al. So
// scan({0}, 1, 63, 2, 1) refines the luma's AC from Al 2 to Al 1, and an Ah of 0 means a first
// scan.
ScanStep scan(std::vector<int> components, int ss, int se, int ah, int al)
{
    return {std::move(components), ss, se, ah, al};
}

} // namespace

// Gives the index in segments of scan n, counted from 0. The count goes down only at SOS segments,
// as the marker is tested first; too few scans throw.
std::size_t nthScan(const std::vector<JpegSegment> &segments, int n)
{
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i].marker == kSos && n-- == 0)
            return i;
    throw std::logic_error("no such scan");
}

// Steps back over the Huffman tables directly before a scan, so that the scan can be moved, copied
// or dropped together with them. A segment of another kind ends the walk.
std::size_t startOfScanUnit(const std::vector<JpegSegment> &segments, std::size_t sos)
{
    while (sos > 0 && segments[sos - 1].marker == kDht)
        --sos;
    return sos;
}

namespace {

// The segment goes ahead of the scan's Huffman tables too, and keeps them next to their scan.
void insertBeforeScan(std::vector<JpegSegment> &segments, int n, const JpegSegment &segment)
{
    segments.insert(segments.begin() + std::ptrdiff_t(startOfScanUnit(segments, nthScan(segments, n))),
                    segment);
}

void addGarbageAfterScan(std::vector<JpegSegment> &segments, int n)
{
    std::vector<std::uint8_t> &scanBytes = segments[nthScan(segments, n)].bytes;
    // No 0x5A can start a marker, so the 16 bytes count as more data of this scan, up to the
    // marker that follows.
    scanBytes.insert(scanBytes.end(), 16, 0x5A);
}

// The length field counts its own two bytes but not the marker's two. A scan of one component has
// a length of 8, so its data starts at byte 10.
std::size_t scanHeaderLength(const JpegSegment &sos)
{
    return 2 + std::size_t(sos.bytes[2] << 8 | sos.bytes[3]);
}

std::vector<std::uint8_t> withoutScan(const std::vector<std::uint8_t> &file, int n)
{
    std::vector<JpegSegment> segments = segmentsOf(file);
    const std::size_t sos = nthScan(segments, n);
    // The scan's Huffman tables go with it; sos + 1 makes the erased range include the SOS segment
    // itself.
    segments.erase(segments.begin() + std::ptrdiff_t(startOfScanUnit(segments, sos)),
                   segments.begin() + std::ptrdiff_t(sos + 1));
    return joined(segments);
}

// The file cut in the middle of the data of scan n.
std::vector<std::uint8_t> cutInScan(const std::vector<std::uint8_t> &file, int n)
{
    const std::vector<JpegSegment> segments = segmentsOf(file);
    const JpegSegment &sos = segments[nthScan(segments, n)];
    const std::size_t header = scanHeaderLength(sos);
    // The offset is the segment's place in this very file, so it serves for cutting the original
    // bytes. The header stays whole and half the data after it is kept.
    return {file.begin(),
            file.begin() + std::ptrdiff_t(sos.offset + header + (sos.bytes.size() - header) / 2)};
}

// The file with the first two components that scan n names swapped in its header, tables and all.
std::vector<std::uint8_t> withScanComponentsSwapped(const std::vector<std::uint8_t> &file, int n)
{
    std::vector<JpegSegment> segments = segmentsOf(file);
    std::vector<std::uint8_t> &sos = segments[nthScan(segments, n)].bytes;
    // Byte 4 holds the number of components. Bytes 5 and 6 are the id and table numbers of the
    // first, 7 and 8 those of the second, so the scan must name at least two.
    std::swap_ranges(sos.begin() + 5, sos.begin() + 7, sos.begin() + 7);
    return joined(segments);
}

// The length written is the body plus its own two bytes: a body of 14 bytes gives 16 and a segment
// of 18. The offset is 0, as the segment comes from no file.
JpegSegment markerSegment(int marker, const std::vector<std::uint8_t> &body)
{
    const std::size_t length = body.size() + 2;
    std::vector<std::uint8_t> bytes(2 + length);
    bytes[0] = 0xFF;
    bytes[1] = std::uint8_t(marker);
    bytes[2] = std::uint8_t(length >> 8);
    bytes[3] = std::uint8_t(length);
    std::copy(body.begin(), body.end(), bytes.begin() + 4);
    return {marker, 0, std::move(bytes)};
}

// A DHT segment of one table: counts[i] codes of length i + 1.
JpegSegment huffmanTable(int index, const std::vector<int> &counts, const std::vector<std::uint8_t> &symbols)
{
    std::vector<std::uint8_t> body{std::uint8_t(index)};
    // A DHT segment has 16 counts, so lengths that counts leaves out are written as 0. The index
    // 0x00 means DC table 0 and 0x10 AC table 0.
    for (std::size_t length = 0; length < 16; ++length)
        body.push_back(std::uint8_t(length < counts.size() ? counts[length] : 0));
    body.insert(body.end(), symbols.begin(), symbols.end());
    return markerSegment(kDht, body);
}

// One scan for oneBlockJpeg: its band and bit positions, and its coded data. The data is written
// as given, so a 0xFF in it would have to bring its own stuffed zero.
struct CodedScan {
    int ss = 0;
    int se = 0;
    int ah = 0;
    int al = 0;
    std::vector<std::uint8_t> data;
};

// A progressive grey file of one block quantised by 4. Its DC table has the one code 0, for no
// difference; its AC table gives the codes 00, 01 and 10 to the symbols in turn.
std::vector<std::uint8_t> oneBlockJpeg(const std::vector<std::uint8_t> &acSymbols,
                                       const std::vector<CodedScan> &scans)
{
    // The first of the 65 bytes is the precision and table number, both 0; the 64 steps of 4
    // follow it.
    std::vector<std::uint8_t> quantisation(65, 4);
    quantisation[0] = 0;
    std::vector<JpegSegment> segments{{0xD8, 0, {0xFF, 0xD8}},
                                      markerSegment(0xDB, quantisation),
                                      markerSegment(0xC2, {8, 0, 8, 0, 8, 1, 1, 0x11, 0}),
                                      huffmanTable(0x00, {1}, {0}),
                                      huffmanTable(0x10, {0, 3}, acSymbols)};
    for (const CodedScan &scan : scans) {
        // One component with id 1, using DC and AC table 0. Ah and Al share the last byte: 1 and 0
        // give 0x10.
        JpegSegment sos = markerSegment(kSos, {1, 1, 0, std::uint8_t(scan.ss), std::uint8_t(scan.se),
                                               std::uint8_t(scan.ah << 4 | scan.al)});
        sos.bytes.insert(sos.bytes.end(), scan.data.begin(), scan.data.end());
        segments.push_back(std::move(sos));
    }
    segments.push_back({0xD9, 0, {0xFF, 0xD9}});
    return joined(segments);
}

// libjpeg does not expect error_exit to return, so this leaves by a jump to the setjmp in
// readCoefficients. The cast needs the error manager to be the first member of LibjpegTrap.
void leaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<LibjpegTrap *>(info->err)->escape, 1);
}

// libjpeg passes a negative level for a warning about damaged data and 0 or more for trace
// messages, which are dropped. Nothing is printed.
void noteWarning(j_common_ptr info, int level)
{
    if (level < 0)
        reinterpret_cast<LibjpegTrap *>(info->err)->warned = true;
}

} // namespace

// jpeg_std_error fills in all the handlers, so the two replacements must be set after it. info
// keeps a pointer into this object, which therefore has to stay in place as long as info is used.
LibjpegTrap::LibjpegTrap(jpeg_decompress_struct &info)
{
    info.err = jpeg_std_error(&manager);
    manager.error_exit = leaveOnError;
    manager.emit_message = noteWarning;
}

// The callback sets the parameters, starts the compressor and writes all the scanlines; finishing
// is done here. Errors go to libjpeg's standard handler, which ends the process.
std::vector<std::uint8_t> compressedInMemory(const std::function<void(jpeg_compress_struct &)> &compress)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself. Buffer and size are final only after
    // jpeg_finish_compress, and destroying the compressor leaves the buffer to be freed here.
    jpeg_mem_dest(&info, &buffer, &size);
    compress(info);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

std::vector<std::uint8_t> compressedJpeg(const JpegRecipe &recipe)
{
    // libjpeg reads the script until the compressor finishes, after the scanlines.
    std::vector<jpeg_scan_info> scans;
    for (const ScanStep &step : recipe.script) {
        jpeg_scan_info &s = scans.emplace_back();
        s.comps_in_scan = int(step.components.size());
        // These are places in the frame, counted from 0, not component ids. libjpeg has room for
        // four in a scan.
        std::ranges::copy(step.components, s.component_index);
        s.Ss = step.ss;
        s.Se = step.se;
        s.Ah = step.ah;
        s.Al = step.al;
    }
    return compressedInMemory([&](jpeg_compress_struct &info) {
        info.image_width = JDIMENSION(recipe.width);
        info.image_height = JDIMENSION(recipe.height);
        info.input_components = recipe.components;
        info.in_color_space = recipe.components == 1   ? JCS_GRAYSCALE
                              : recipe.components == 4 ? JCS_CMYK
                                                       : JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, recipe.quality, TRUE);
        // jpeg_set_defaults gives the luma of a colour picture 2 x 2 sampling, so a recipe without
        // sampling has to set 1 x 1 itself to come out as 4:4:4.
        for (int c = 0; c < recipe.components; ++c) {
            const auto [h, v] = recipe.sampling.empty() ? std::pair{1, 1} : recipe.sampling[std::size_t(c)];
            info.comp_info[c].h_samp_factor = h;
            info.comp_info[c].v_samp_factor = v;
        }
        info.arith_code = recipe.arithmetic ? TRUE : FALSE;
        info.restart_interval = unsigned(recipe.restartInterval);
        // A progressive recipe without a script gets libjpeg's own. One that is not progressive
        // ignores its script and gives a sequential file.
        if (recipe.progressive && scans.empty())
            jpeg_simple_progression(&info);
        if (recipe.progressive && !scans.empty()) {
            info.scan_info = scans.data();
            info.num_scans = int(scans.size());
        }
        jpeg_start_compress(&info, TRUE);
        std::vector<std::uint8_t> row(std::size_t(recipe.width * recipe.components));
        // The seed is fixed, so that a recipe gives the same samples each time.
        std::uint32_t noise = 12345;
        for (int y = 0; y < recipe.height; ++y) {
            // In a sparse picture only block columns 0, 10, 20 and so on get samples. The rest is
            // 128, the middle value, which becomes 0 before the transform and so leaves blocks
            // without coefficients.
            for (int x = 0; x < recipe.width; ++x)
                for (int c = 0; c < recipe.components; ++c)
                    row[std::size_t(x * recipe.components + c)] =
                        recipe.sparse && x / 8 % 10 != 0 ? 128 : sampleAt(x, y, c, noise);
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
    });
}

// Scans 5 and 6 send the chroma's AC at Al 2; 8 and 9 refine it to Al 1, 10 and 11 to Al 0. The
// luma needs only one refinement, scan 7, after its two first bands.
std::vector<ScanStep> mozjpegLikeScript()
{
    return {scan({0}, 0, 0, 0, 0),   scan({1}, 0, 0, 0, 0),  scan({2}, 0, 0, 0, 0),  scan({0}, 1, 18, 0, 1),
            scan({0}, 19, 63, 0, 1), scan({1}, 1, 63, 0, 2), scan({2}, 1, 63, 0, 2), scan({0}, 1, 63, 1, 0),
            scan({1}, 1, 63, 2, 1),  scan({2}, 1, 63, 2, 1), scan({1}, 1, 63, 1, 0), scan({2}, 1, 63, 1, 0)};
}

std::vector<MadeJpeg> progressiveJpegs()
{
    const std::vector<std::pair<int, int>> s420{{2, 2}, {1, 1}, {1, 1}}, s422{{2, 1}, {1, 1}, {1, 1}},
        s440{{1, 2}, {1, 1}, {1, 1}}, s411{{4, 1}, {1, 1}, {1, 1}};
    std::vector<ScanStep> narrowBands{scan({0, 1, 2}, 0, 0, 0, 0)};
    // Twenty-one bands of three coefficients, 1-3 to 61-63.
    for (int k = 1; k <= 63; k += 3)
        narrowBands.push_back(scan({0}, k, std::min(k + 2, 63), 0, 1));
    // Nine refinements of seven coefficients, whose limits differ from those of the first scans:
    // 1-7 covers 1-3 and 4-6 but only the start of 7-9.
    for (int k = 1; k <= 63; k += 7)
        narrowBands.push_back(scan({0}, k, k + 6, 1, 0));
    narrowBands.push_back(scan({2}, 1, 63, 0, 0));
    narrowBands.push_back(scan({1}, 1, 1, 0, 0));
    narrowBands.push_back(scan({1}, 2, 63, 0, 0));
    // An interleaved scan also codes the blocks that pad a component to whole MCUs, while a scan
    // of one component leaves them out. The padding blocks thus miss the last refinement here.
    const std::vector<ScanStep> dcRefinedApart{
        scan({0, 1, 2}, 0, 0, 0, 2), scan({0}, 1, 63, 0, 0), scan({1}, 1, 63, 0, 0), scan({2}, 1, 63, 0, 0),
        scan({0, 1, 2}, 0, 0, 2, 1), scan({2}, 0, 0, 1, 0),  scan({0}, 0, 0, 1, 0),  scan({1}, 0, 0, 1, 0)};
    // Coefficients 10 to 63 never get their lowest bit, so a value of 5 is sent as 2 and comes out
    // as 4. The file must still be taken.
    const std::vector<ScanStep> highBandsLeftAtOneBit{scan({0}, 0, 0, 0, 0), scan({0}, 1, 9, 0, 0),
                                                      scan({0}, 10, 63, 0, 1)};
    const JpegRecipe recipes[] = {
        {.name = "4:2:0", .sampling = s420},
        {.name = "4:2:2", .sampling = s422},
        {.name = "4:4:0", .sampling = s440},
        {.name = "4:4:4"},
        {.name = "4:1:1", .width = 64, .sampling = s411},
        {.name = "grey", .width = 40, .height = 24, .components = 1},
        {.name = "CMYK", .width = 32, .height = 24, .components = 4},
        {.name = "1 x 1, 4:2:0", .width = 1, .height = 1, .sampling = s420},
        {.name = "17 x 9, 4:2:0", .width = 17, .height = 9, .sampling = s420},
        {.name = "250 x 3, 4:2:2", .width = 250, .height = 3, .sampling = s422},
        {.name = "33 x 65, 4:2:0", .width = 33, .height = 65, .sampling = s420},
        {.name = "33 x 65, grey", .width = 33, .height = 65, .components = 1},
        {.name = "mozjpeg-like script",
         .width = 64,
         .height = 48,
         .sampling = s420,
         .script = mozjpegLikeScript()},
        {.name = "mozjpeg-like script, 4:4:4, odd size",
         .width = 35,
         .height = 21,
         .script = mozjpegLikeScript()},
        {.name = "DC at Al 2 interleaved, refined each alone", .sampling = s420, .script = dcRefinedApart},
        {.name = "many narrow bands", .width = 40, .height = 40, .sampling = s420, .script = narrowBands},
        {.name = "AC from 10 on left at Al 1",
         .width = 24,
         .height = 24,
         .components = 1,
         .script = highBandsLeftAtOneBit},
        {.name = "quality 50, long runs of empty bands",
         .width = 96,
         .height = 64,
         .sampling = s420,
         .quality = 50},
    };
    std::vector<MadeJpeg> files;
    for (const JpegRecipe &recipe : recipes)
        files.push_back({recipe.name, compressedJpeg(recipe)});
    // The chroma components share their DC table, so that naming them the other way round
    // swaps their DC values and no more; libjpeg-turbo takes that order.
    const std::vector<ScanStep> chromaDcTogether{scan({0}, 0, 0, 0, 0), scan({1, 2}, 0, 0, 0, 0),
                                                 scan({0}, 1, 63, 0, 0), scan({1}, 1, 63, 0, 0),
                                                 scan({2}, 1, 63, 0, 0)};
    files.push_back(
        {"a scan naming Cr before Cb",
         withScanComponentsSwapped(compressedJpeg({.sampling = s420, .script = chromaDcTogether}), 1)});
    // Fill bytes and a comment between two scans, bytes after the end of the image.
    std::vector<JpegSegment> segments = segmentsOf(compressedJpeg({.sampling = s420}));
    // Written out by hand because markerSegment puts only one 0xFF before the marker. The length
    // of 6 is its own two bytes and the four letters.
    insertBeforeScan(segments, 2,
                     JpegSegment{0xFE, 0, {0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x06, 'n', 'o', 't', 'e'}});
    // Has no marker of its own: joined looks only at the bytes, so the marker 0 has no effect.
    segments.push_back({0, 0, {0x00, 0x12, 0x34}});
    files.push_back({"a comment between scans, bytes after the end", joined(segments)});
    return files;
}

MadeJpeg libjpegRefusedScanOrder()
{
    // libjpeg's simple progression refines the DC of all three components in its scan 6, where
    // the luma, first in the frame, now comes second.
    const std::vector<std::uint8_t> file = compressedJpeg({.sampling = {{2, 2}, {1, 1}, {1, 1}}});
    return {"a DC refinement naming Cb before the luma", withScanComponentsSwapped(file, 6), true};
}

MadeJpeg garbageAfterTheFirstScan()
{
    std::vector<JpegSegment> segments =
        segmentsOf(compressedJpeg({.sampling = {{2, 2}, {1, 1}, {1, 1}}, .script = mozjpegLikeScript()}));
    // Scan 0 is the luma's DC. libjpeg warns about bytes it has to skip on its way to the next
    // marker.
    addGarbageAfterScan(segments, 0);
    return {"16 bytes of garbage after the first scan", joined(segments), true};
}

// The 14 bytes are a whole JFIF header with a density of 1 x 1 and no thumbnail. libjpeg warns
// about a major version other than 1, and the flag is set for just those versions.
MadeJpeg jfifMarkerAfterTheThirdScan(int majorVersion)
{
    std::vector<JpegSegment> segments =
        segmentsOf(compressedJpeg({.sampling = {{2, 2}, {1, 1}, {1, 1}}, .script = mozjpegLikeScript()}));
    insertBeforeScan(
        segments, 3,
        markerSegment(0xE0, {'J', 'F', 'I', 'F', 0, std::uint8_t(majorVersion), 1, 0, 0, 1, 0, 1, 0, 0}));
    return {"a JFIF marker of version " + std::to_string(majorVersion) + " after the third scan",
            joined(segments), majorVersion != 1};
}

// The last bits of each scan's data are ones that only fill the byte. The DC byte 0x7F is the code
// 0 and seven of them; 0xBF is the code 10, a 1 for the positive sign, and five of them.
std::vector<MadeJpeg> writesPastTheBand()
{
    // Band 1-5: 10 is F1, a run of 15 to zigzag 16 and a 1 there. Band 6-63 at Al 1: 01 is A1, a
    // run of 10 to zigzag 16 and a 2 there, then 00 an end of band; its refinement adds a 1.
    const std::vector<std::uint8_t> acFirst = oneBlockJpeg(
        {0x00, 0xA1, 0xF1},
        {{0, 0, 0, 0, {0x7F}}, {1, 5, 0, 0, {0xBF}}, {6, 63, 0, 1, {0x67}}, {6, 63, 1, 0, {0x3F}}});
    // Band 1-5 at Al 1 empty, refined by 01, F1: a run of 15 zeros where five are left, and a new
    // 1 at zigzag 6. Band 6-63: 10 is 03, a 5 at each of zigzag 6 to 10, then 00 an end of band.
    const std::vector<std::uint8_t> refinement =
        oneBlockJpeg({0x00, 0xF1, 0x03}, {{0, 0, 0, 0, {0x7F}},
                                          {1, 5, 0, 1, {0x3F}},
                                          {1, 5, 1, 0, {0x7F}},
                                          {6, 63, 0, 0, {0xAD, 0x6B, 0x5A, 0x9F}}});
    return {{"a first AC scan writing past its band", acFirst, false},
            {"a refinement writing past its band", refinement, false}};
}

// Repeats the AC scan, tables included, until there are as many scans as asked for: 5 gives the
// original two and three copies. Fewer than 2 still gives two.
std::vector<std::uint8_t> greyJpegOfScans(int scans)
{
    std::vector<JpegSegment> segments =
        segmentsOf(compressedJpeg({.width = 16,
                                   .height = 16,
                                   .components = 1,
                                   .script = {scan({0}, 0, 0, 0, 0), scan({0}, 1, 63, 0, 0)}}));
    const std::size_t ac = nthScan(segments, 1);
    const std::vector<JpegSegment> unit(segments.begin() + std::ptrdiff_t(startOfScanUnit(segments, ac)),
                                        segments.begin() + std::ptrdiff_t(ac + 1));
    for (int n = 2; n < scans; ++n)
        segments.insert(segments.begin() + std::ptrdiff_t(ac + 1), unit.begin(), unit.end());
    return joined(segments);
}

std::vector<MadeJpeg> refusedProgressiveJpegs()
{
    const std::vector<std::pair<int, int>> s420{{2, 2}, {1, 1}, {1, 1}};
    // Scans 0-2 the DC of each component, 3 and 4 the luma's first AC bands, 7 the luma's refinement.
    const std::vector<std::uint8_t> file = compressedJpeg({.sampling = s420, .script = mozjpegLikeScript()});
    const std::vector<JpegSegment> segments = segmentsOf(file);
    std::vector<MadeJpeg> files;

    const std::vector<std::uint8_t> cut = cutInScan(file, 4);
    files.push_back({"cut in the middle of a scan", cut, true});
    // The same cut, but closed by an end of image, so that a missing marker cannot be what gives
    // the damage away.
    std::vector<std::uint8_t> cutThenEnd = cut;
    cutThenEnd.insert(cutThenEnd.end(), {0xFF, 0xD9});
    files.push_back({"cut in the middle of a scan, then an end of image", cutThenEnd, true});
    // The last two bytes are the end of image marker, so the data of all the scans stays whole.
    files.push_back({"no end of image", {file.begin(), file.end() - 2}, true});

    // Each case edits its own copy of the segments, so that no damage carries over to the next.
    std::vector<JpegSegment> garbage = segments;
    addGarbageAfterScan(garbage, 3);
    files.push_back({"16 bytes of garbage between two scans", joined(garbage), true});

    std::vector<JpegSegment> wrongAh = segments;
    JpegSegment &refinement = wrongAh[nthScan(wrongAh, 7)];
    // The last header byte holds Ah and Al. It was 0x10, matching the first scans that stopped at
    // Al 1.
    refinement.bytes[scanHeaderLength(refinement) - 1] = 0x21;
    files.push_back({"a refinement from Ah 2 of bits sent to Al 1", joined(wrongAh), true});

    std::vector<JpegSegment> acFirst = segments;
    const std::size_t ac = nthScan(acFirst, 3), acStart = startOfScanUnit(acFirst, ac);
    const std::size_t dcStart = startOfScanUnit(acFirst, nthScan(acFirst, 0));
    // Brings scan 3 and its tables ahead of scan 0, giving the order 3, 0, 1, 2, 4. The indices
    // are taken beforehand, as rotating moves the segments.
    std::rotate(acFirst.begin() + std::ptrdiff_t(dcStart), acFirst.begin() + std::ptrdiff_t(acStart),
                acFirst.begin() + std::ptrdiff_t(ac + 1));
    files.push_back({"AC before the DC of its component", joined(acFirst), true});

    files.push_back(
        {"the luma's AC never refined to Al 0, which libjpeg smooths", withoutScan(file, 7), false});

    files.push_back({"restart intervals",
                     compressedJpeg({.sampling = s420, .script = mozjpegLikeScript(), .restartInterval = 2}),
                     false});

    // A restart after every MCU from scan 3 on, whose data has no restart markers.
    std::vector<JpegSegment> dri = segments;
    insertBeforeScan(dri, 3, JpegSegment{0xDD, 0, {0xFF, 0xDD, 0x00, 0x04, 0x00, 0x01}});
    files.push_back({"a restart interval between scans, its markers missing", joined(dri), true});

    // A new table 1 before the first scan of the second chroma component, which libjpeg takes for it.
    std::vector<JpegSegment> dqt = segments;
    // The length 0x43 is 67: two bytes of its own, one for the table number and 64 steps, added
    // below.
    JpegSegment table{0xDB, 0, {0xFF, 0xDB, 0x00, 0x43, 0x01}};
    table.bytes.insert(table.bytes.end(), 64, 3);
    insertBeforeScan(dqt, 2, table);
    files.push_back({"a quantisation table between scans", joined(dqt), false});

    // Thirty-two one bits, stuffed, hold a code longer than any table has wherever a code starts in them.
    std::vector<JpegSegment> badCode = segments;
    JpegSegment &acScan = badCode[nthScan(badCode, 3)];
    std::size_t at = scanHeaderLength(acScan) + (acScan.bytes.size() - scanHeaderLength(acScan)) / 2;
    // After a 0xFF comes its stuffed zero, so the overwriting must not start between the two.
    // Stepping on by one puts it behind the pair.
    while (acScan.bytes[at - 1] == 0xFF)
        ++at;
    for (std::size_t i = 0; i < 8; i += 2) {
        acScan.bytes[at + i] = 0xFF;
        acScan.bytes[at + i + 1] = 0x00;
    }
    files.push_back({"a code no table has in a scan's data", joined(badCode), true});

    // More codes of one bit than there are, in place of the luma's AC table before scan 3.
    for (const int codes : {3, 200}) {
        std::vector<JpegSegment> dht = segments;
        std::vector<std::uint8_t> symbols(static_cast<std::size_t>(codes));
        std::iota(symbols.begin(), symbols.end(), std::uint8_t(1));
        // The segment just before the SOS is the table of this AC scan, replaced whole. One bit
        // has room for two codes at most, so even 3 are too many.
        dht[nthScan(dht, 3) - 1] = huffmanTable(0x10, {codes}, symbols);
        files.push_back({"an AC table of " + std::to_string(codes) + " codes of one bit between scans",
                         joined(dht), true});
    }
    files.push_back(jfifMarkerAfterTheThirdScan(2));
    for (MadeJpeg &jpeg : writesPastTheBand())
        files.push_back(std::move(jpeg));
    return files;
}

// Cuts a file so that joining the segments gives it back, except for a lone last byte, which
// belongs to none. A marker is expected at the start of each segment, with no fill bytes before
// it.
std::vector<JpegSegment> segmentsOf(const std::vector<std::uint8_t> &file)
{
    std::vector<JpegSegment> segments;
    std::size_t at = 0;
    while (at + 1 < file.size()) {
        const int marker = file[at + 1];
        std::size_t end = at + 2;
        // Start and end of image have no length field. For the others the length counts its own
        // two bytes, so adding it to at + 2 gives the end.
        if (marker != 0xD8 && marker != 0xD9 && at + 3 < file.size())
            end += std::size_t(file[at + 2] << 8 | file[at + 3]);
        // The coded data belongs to the scan's segment. It runs to a 0xFF that is followed by
        // neither a stuffed zero nor a restart marker, D0 to D7.
        if (marker == kSos)
            while (end + 1 < file.size() && !(file[end] == 0xFF && file[end + 1] != 0 &&
                                              (file[end + 1] < 0xD0 || file[end + 1] > 0xD7)))
                ++end;
        // In a damaged file a length may point past the end; the segment then stops with the file.
        end = std::min(end, file.size());
        segments.push_back(
            {marker, at, {file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(end)}});
        at = end;
    }
    return segments;
}

// Uses the bytes alone, so after an edit the offsets still tell the places in the file that was
// cut, not in the new one.
std::vector<std::uint8_t> joined(const std::vector<JpegSegment> &segments)
{
    std::vector<std::uint8_t> file;
    for (const JpegSegment &segment : segments)
        file.insert(file.end(), segment.bytes.begin(), segment.bytes.end());
    return file;
}

LibjpegCoefficients libjpegCoefficients(std::span<const std::uint8_t> bytes)
{
    LibjpegCoefficients out;
    jpeg_decompress_struct info{};
    LibjpegTrap trap(info);
    // An error ends up here as false, with info and trap intact because they live in this
    // function. info is destroyed on either path.
    out.failed = !readCoefficients(info, trap, bytes, out);
    out.warned = trap.warned;
    jpeg_destroy_decompress(&info);
    return out;
}

// The shape must come from libjpegCoefficients for the same bytes. An empty result means that the
// kit refused the scan script or one of the scans.
std::optional<Planes> kitCoefficients(std::span<const std::uint8_t> bytes, const LibjpegCoefficients &shape)
{
    const std::optional<JpegScanScript> script = readScanScript(bytes, shape.frame, kMostScans);
    if (!script)
        return std::nullopt;
    Planes planes;
    std::vector<CoefficientPlane> views;
    for (std::size_t c = 0; c < shape.planes.size(); ++c) {
        // Starts from zeros, since refinements build on earlier scans and coefficients that no
        // scan sends are 0 in libjpeg's planes too.
        planes.emplace_back(shape.planes[c].size(), std::int16_t(0));
        views.push_back({planes.back().data(), shape.blocksPerRow[c], shape.rows[c]});
    }
    // The scans are decoded in the order of the file, as a refinement needs the values that
    // earlier scans left.
    for (const JpegScan &scan : script->scans)
        if (!decodeScan(scan, shape.frame, views))
            return std::nullopt;
    return planes;
}

// An empty string means that the planes agree. The sizes are libjpeg's, so ours must have planes
// at least as large, as kitCoefficients makes them.
std::string firstDifference(const LibjpegCoefficients &libjpeg, const Planes &ours)
{
    for (std::size_t c = 0; c < libjpeg.planes.size(); ++c)
        for (std::size_t i = 0; i < libjpeg.planes[c].size(); ++i)
            if (libjpeg.planes[c][i] != ours[c][i]) {
                // With 6 blocks a row, index 1000 is in block 15, so row 2, column 3, and is
                // coefficient 40 there, counted in natural order and not zigzag.
                const std::size_t block = i / DCTSIZE2;
                return "component " + std::to_string(c) + ", block row " +
                       std::to_string(block / libjpeg.blocksPerRow[c]) + " column " +
                       std::to_string(block % libjpeg.blocksPerRow[c]) + ", coefficient " +
                       std::to_string(i % DCTSIZE2) + ": libjpeg " + std::to_string(libjpeg.planes[c][i]) +
                       ", the kit " + std::to_string(ours[c][i]);
            }
    return {};
}

QStringList jpegFiles(const QString &folder)
{
    QStringList jpegs;
    // The suffix is compared in lower case, so that JPG counts as well.
    for (const QString &path : orvell::test::testDataFiles(folder))
        if (QStringList{"jpg", "jpeg"}.contains(QFileInfo(path).suffix().toLower()))
            jpegs << path;
    return jpegs;
}

// Damaged files are included, so a caller has to expect libjpeg to fail or warn on some of them.
QStringList testDataJpegs()
{
    return jpegFiles("images/jpg") + jpegFiles("malformed") + jpegFiles("photos");
}

} // namespace orvell::kit::test
