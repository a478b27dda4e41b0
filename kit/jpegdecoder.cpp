#include "jpegdecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include <jpeglib.h>

#include "kit/decodedrows.h"
#include "kit/greyscale.h"
#include "kit/jpegscans.h"
#include "kit/kiterror.h"
#include "kit/largeblock.h"
#include "kit/limits.h"
#include "kit/orientation.h"
#include "kit/parallel.h"
#include "kit/progressivedecoder.h"
#include "kit/scanprogress.h"

namespace orvell::kit {

namespace {

constexpr unsigned kExifMarker = JPEG_APP0 + 1;

// As GraphicsMagick does: a real progressive file has a dozen scans, and each scan is a pass
// over all of the picture however few bytes it takes.
constexpr int kMostScans = 100;
// The passes over the picture's blocks any file may ask for; beyond them each further visit of
// a block needs input bytes behind it, so the work stays in proportion to the file.
constexpr std::uint64_t kFreePasses = 16;
constexpr std::uint64_t kBlockVisitsPerByte = 64;
// An arithmetic coder reads zeros once its data ends, and zeros decode as a flat picture of any
// size. A real picture may end in a flat area (a white margin) coded by hardly any data, so some
// of a scan may lie beyond the end of its data: a megapixel, and more as the file has bytes.
constexpr std::uint64_t kFreePixelsPastData = 1u << 20;
constexpr std::uint64_t kPixelsPastDataPerByte = 64;

// libjpeg reports failures through callbacks; this one leaves the decode by a jump back to its start.
struct ErrorTrap {
    jpeg_error_mgr manager{};
    std::jmp_buf escape{};
};

[[noreturn]] void leaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorTrap *>(info->err)->escape, 1);
}

// A warning (a truncated or damaged stream libjpeg would patch over) is left to GraphicsMagick too.
void leaveOnWarning(j_common_ptr info, int level)
{
    if (level < 0)
        leaveOnError(info);
}

// What a file makes the decoder do, followed as it works: libjpeg calls the monitor before each
// row of blocks it decodes, in every scan.
struct WorkGuard {
    jpeg_progress_mgr manager{};
    std::uint64_t blockVisits = 0;
    std::uint64_t mostBlockVisits = 0;
    std::uint64_t mostPixelsPastData = 0;
    int scan = 0;
    JDIMENSION scanRowsCounted = 0;
    const char *refusal = nullptr; // why the file was refused, once it is
};

std::uint64_t blocksPerRowOfScan(const jpeg_decompress_struct &info)
{
    if (info.comps_in_scan == 1)
        return std::uint64_t(info.cur_comp_info[0]->width_in_blocks) * info.cur_comp_info[0]->v_samp_factor;
    return std::uint64_t(info.MCUs_per_row) * info.blocks_in_MCU;
}

std::uint64_t blocksOfPicture(const jpeg_decompress_struct &info)
{
    std::uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += std::uint64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    return blocks;
}

bool isRestartMarker(int marker)
{
    return marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
}

// The arithmetic decoder met a marker other than a restart while rows of its scan are left.
std::uint64_t pixelsPastData(const jpeg_decompress_struct &info)
{
    if (!info.arith_code || info.unread_marker == 0 || isRestartMarker(info.unread_marker) ||
        info.input_iMCU_row >= info.total_iMCU_rows)
        return 0;
    const std::uint64_t rowsLeft =
        std::uint64_t(info.total_iMCU_rows - info.input_iMCU_row) * info.max_v_samp_factor * DCTSIZE;
    return rowsLeft * info.image_width;
}

[[noreturn]] void refuse(j_decompress_ptr info, const char *reason)
{
    reinterpret_cast<WorkGuard *>(info->progress)->refusal = reason;
    leaveOnError(reinterpret_cast<j_common_ptr>(info));
}

void countWork(j_decompress_ptr info, WorkGuard &guard)
{
    if (info->input_scan_number != guard.scan) {
        guard.scan = info->input_scan_number;
        guard.scanRowsCounted = 0;
    }
    if (info->input_iMCU_row > guard.scanRowsCounted && info->input_iMCU_row <= info->total_iMCU_rows) {
        guard.blockVisits += (info->input_iMCU_row - guard.scanRowsCounted) * blocksPerRowOfScan(*info);
        guard.scanRowsCounted = info->input_iMCU_row;
    }
}

void watchWork(j_common_ptr common)
{
    auto *info = reinterpret_cast<j_decompress_ptr>(common);
    WorkGuard &guard = *reinterpret_cast<WorkGuard *>(info->progress);
    if (info->input_scan_number > kMostScans)
        refuse(info, "more than 100 scans");
    countWork(info, guard);
    if (guard.blockVisits > guard.mostBlockVisits)
        refuse(info, "its scans ask for more work than its size allows");
    if (pixelsPastData(*info) > guard.mostPixelsPastData)
        refuse(info, "the picture data ends long before the picture");
}

class Decompressor {
public:
    Decompressor()
    {
        m_info.err = jpeg_std_error(&m_trap.manager);
        m_trap.manager.error_exit = leaveOnError;
        m_trap.manager.emit_message = leaveOnWarning;
        m_guard.manager.progress_monitor = watchWork;
    }
    ~Decompressor() { jpeg_destroy_decompress(&m_info); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    jpeg_decompress_struct &info() { return m_info; }
    std::jmp_buf &escape() { return m_trap.escape; }
    WorkGuard &guard() { return m_guard; }

private:
    jpeg_decompress_struct m_info{};
    ErrorTrap m_trap;
    WorkGuard m_guard;
};

// The EXIF orientation in the file's markers, 1 (upright) when there is none.
int exifOrientation(const jpeg_decompress_struct &info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
        if (marker->marker == kExifMarker)
            if (const int orientation = orientationOfExif({marker->data, marker->data_length}))
                return orientation;
    return 1;
}

// Adobe's writers store CMYK inverted and say so in their APP14 marker.
bool invertedCmyk(const jpeg_decompress_struct &info)
{
    return info.saw_Adobe_marker;
}

std::uint8_t fromCmyk(unsigned ink, unsigned black)
{
    return std::uint8_t(((255 - ink) * (255 - black) + 127) / 255);
}

void cmykRowToRgb(const std::uint8_t *cmyk, std::uint8_t *rgb, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned c = inverted ? 255u - cmyk[0] : cmyk[0], m = inverted ? 255u - cmyk[1] : cmyk[1],
                       y = inverted ? 255u - cmyk[2] : cmyk[2], k = inverted ? 255u - cmyk[3] : cmyk[3];
        rgb[0] = fromCmyk(c, k);
        rgb[1] = fromCmyk(m, k);
        rgb[2] = fromCmyk(y, k);
    }
}

// The picture's pixel rows are filled one at a time, so that the rows a refused file never
// reaches are never touched. Its memory is taken whole, except for arithmetic coding, whose
// data may turn out to end anywhere: there the memory grows with the rows decoded. The pages are
// mapped at once, across threads, only for a file with enough data to fill its rows: a photo
// holds a byte for every 3 to 10 pixels, a damaged file declaring a large picture far fewer.
bool hasDataForItsPixels(std::uint64_t pixels, std::size_t fileBytes)
{
    constexpr std::uint64_t kMostPixelsPerByte = 64;
    return pixels <= fileBytes * kMostPixelsPerByte;
}

Picture emptyPicture(const jpeg_decompress_struct &info, bool grey, std::size_t fileBytes)
{
    Picture picture;
    picture.width = int(info.output_width);
    picture.height = int(info.output_height);
    picture.bitsPerPixel = grey ? 8 : 24;
    if (grey)
        picture.palette = greyPalette();
    const std::size_t whole = picture.rowBytes() * std::size_t(picture.height);
    if (info.arith_code)
        return picture;
    if (hasDataForItsPixels(picture.pixelCount(), fileBytes))
        reserveMapped(picture.pixels, whole);
    else
        picture.pixels.reserve(whole);
    return picture;
}

std::uint8_t *nextRow(Picture &picture)
{
    const std::size_t rowBytes = picture.rowBytes();
    PixelBytes &pixels = picture.pixels;
    if (pixels.capacity() - pixels.size() < rowBytes) // doubling, but never beyond the whole
        pixels.reserve(
            std::min(rowBytes * std::size_t(picture.height), std::max(pixels.size() * 2, rowBytes * 64)));
    pixels.resize(pixels.size() + rowBytes);
    return pixels.data() + pixels.size() - rowBytes;
}

// What the header says of the picture to come.
struct Header {
    bool grey = false;
    bool cmyk = false;
    int orientation = 1;
};

// Each function that calls setjmp below holds everything libjpeg may jump out of: no object with
// a destructor is made between the setjmp and its end, so the jump skips nothing.
bool readHeader(Decompressor &decompressor, std::span<const std::uint8_t> bytes, Header &header)
{
    jpeg_decompress_struct &info = decompressor.info();
    if (setjmp(decompressor.escape()))
        return false;
    jpeg_create_decompress(&info);
    info.progress = &decompressor.guard().manager; // after the create, which clears it
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, kExifMarker, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    header.grey = info.jpeg_color_space == JCS_GRAYSCALE;
    header.cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (!header.grey && !header.cmyk && info.num_components != 3)
        return false;
    info.out_color_space = header.grey ? JCS_GRAYSCALE : header.cmyk ? JCS_CMYK : JCS_RGB;
    checkPictureSize(info.image_width, info.image_height);
    header.orientation = exifOrientation(info);
    WorkGuard &guard = decompressor.guard();
    guard.mostBlockVisits = kFreePasses * blocksOfPicture(info) + kBlockVisitsPerByte * bytes.size();
    guard.mostPixelsPastData = kFreePixelsPastData + kPixelsPastDataPerByte * bytes.size();
    return true;
}

// The output rows of a decompression started, into a picture made for them, each told to `told`
// (if any) once final. The picture's memory is taken whole where rows are told.
bool readPixels(jpeg_decompress_struct &info, std::size_t fileBytes, const Header &header, Picture &picture,
                std::vector<std::uint8_t> &cmykRow, DecodedRows *told = nullptr)
{
    picture = emptyPicture(info, header.grey, fileBytes);
    if (told)
        told->start(picture.pixels.data(), picture.rowBytes(), picture.height);
    if (header.cmyk)
        cmykRow.resize(std::size_t(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        std::uint8_t *const out = nextRow(picture);
        JSAMPROW row = header.cmyk ? cmykRow.data() : out;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
        if (header.cmyk)
            cmykRowToRgb(cmykRow.data(), out, picture.width, invertedCmyk(info));
        if (told)
            told->reached(int(info.output_scanline));
    }
    return true;
}

bool decompress(Decompressor &decompressor, std::size_t fileBytes, const Header &header, Picture &picture,
                std::vector<std::uint8_t> &cmykRow, DecodedRows *told = nullptr)
{
    jpeg_decompress_struct &info = decompressor.info();
    if (setjmp(decompressor.escape()))
        return false;
    jpeg_start_decompress(&info);
    if (!readPixels(info, fileBytes, header, picture, cmykRow, told))
        return false;
    jpeg_finish_decompress(&info);
    return true;
}

// The rows libjpeg makes alone can be followed as they come where they are the 24-bit picture's
// own, upright, in memory taken whole.
bool givesRowsInTurn(const jpeg_decompress_struct &info, const Header &header)
{
    return !header.grey && header.orientation == 1 && !info.arith_code;
}

// libjpeg alone, after the header, its rows given to `follow` (if any) beside it as it makes them,
// where they are the picture's own.
bool decodeAlone(Decompressor &decompressor, std::span<const std::uint8_t> bytes, const Header &header,
                 Picture &picture, const RowsFollower &follow, bool &followed)
{
    std::vector<std::uint8_t> cmykRow;
    if (!follow || !givesRowsInTurn(decompressor.info(), header))
        return decompress(decompressor, bytes.size(), header, picture, cmykRow);
    bool decoded = false;
    DecodedRows rows;
    runBeside(
        [&] {
            try {
                decoded = decompress(decompressor, bytes.size(), header, picture, cmykRow, &rows);
            } catch (...) {
                rows.end(false);
                throw;
            }
            rows.end(decoded);
        },
        [&] { followed = rows.follow(follow); });
    return decoded;
}

// A progressive file's scans take libjpeg most of its time, on one thread, where turning the
// coefficients into pixels takes a tenth. Scans that touch different coefficients can be decoded
// at once: libjpeg reads the first scan and makes the pixels, and the kit's own decoder the other
// scans, on the pool's threads, straight into coefficient arrays the kit hands libjpeg for its own.

struct LargeBlockRelease {
    void operator()(std::int16_t *block) const { LargeBlockAllocator<std::int16_t>().deallocate(block, 0); }
};

// The coefficients of one component, made before libjpeg asks for them.
struct CoefficientArray {
    std::unique_ptr<std::int16_t[], LargeBlockRelease> memory;
    std::vector<JBLOCKROW> rows;
    CoefficientPlane plane;
    int component = 0;
};

struct CoefficientStore {
    std::vector<CoefficientArray> arrays; // one a component, in the frame's order
    std::size_t handedOut = 0;
    ScanProgress *progress = nullptr; // once set, libjpeg's reads wait for the scans
};

CoefficientStore &storeOf(j_common_ptr info)
{
    return *static_cast<CoefficientStore *>(info->client_data);
}

// libjpeg asks for the coefficient buffer of each component in turn; the kit's have its sizes.
jvirt_barray_ptr handOutCoefficients(j_common_ptr info, int, boolean, JDIMENSION blocksPerRow,
                                     JDIMENSION rows, JDIMENSION)
{
    CoefficientStore &store = storeOf(info);
    if (store.handedOut == store.arrays.size())
        leaveOnError(info);
    CoefficientArray &array = store.arrays[store.handedOut++];
    if (array.plane.blocksPerRow != blocksPerRow || array.plane.rows != rows)
        leaveOnError(info);
    return reinterpret_cast<jvirt_barray_ptr>(&array);
}

JBLOCKARRAY coefficientRows(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION start, JDIMENSION count,
                            boolean)
{
    CoefficientArray &array = *reinterpret_cast<CoefficientArray *>(handle);
    if (std::size_t(start) + count > array.plane.rows)
        leaveOnError(info);
    ScanProgress *const progress = storeOf(info).progress;
    if (progress && !progress->waitForComponentRows(array.component, int(start + count)))
        leaveOnError(info);
    return array.rows.data() + start;
}

std::size_t roundedUp(std::size_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

// Zero coefficients on pages the pool's threads map and clear at once.
std::unique_ptr<std::int16_t[], LargeBlockRelease> zeroedCoefficients(std::size_t count)
{
    constexpr std::size_t kLeastCoefficientsAPart = std::size_t(1) << 20;
    std::unique_ptr<std::int16_t[], LargeBlockRelease> memory(
        LargeBlockAllocator<std::int16_t>().allocate(count));
    std::int16_t *const start = memory.get();
    forEachSlice(
        count, partsFor(count, kLeastCoefficientsAPart, defaultThreadCount()),
        [start](std::size_t begin, std::size_t end, int) { std::fill(start + begin, start + end, 0); });
    return memory;
}

// Zero coefficients for every component, padded as libjpeg pads its own.
CoefficientStore coefficientStoreFor(const JpegFrame &frame)
{
    CoefficientStore store;
    store.arrays.resize(frame.components.size());
    for (std::size_t c = 0; c < frame.components.size(); ++c) {
        const JpegComponent &component = frame.components[c];
        CoefficientArray &array = store.arrays[c];
        array.component = int(c);
        array.plane.blocksPerRow = roundedUp(std::size_t(component.widthInBlocks), std::size_t(component.h));
        array.plane.rows = roundedUp(std::size_t(component.heightInBlocks), std::size_t(component.v));
        array.memory = zeroedCoefficients(array.plane.blocksPerRow * array.plane.rows * DCTSIZE2);
        array.plane.blocks = array.memory.get();
        for (std::size_t row = 0; row < array.plane.rows; ++row)
            array.rows.push_back(reinterpret_cast<JBLOCKROW>(array.plane.block(row, 0)));
    }
    return store;
}

JpegFrame frameOf(const jpeg_decompress_struct &info)
{
    JpegFrame frame;
    frame.width = int(info.image_width);
    frame.height = int(info.image_height);
    frame.maxH = info.max_h_samp_factor;
    frame.maxV = info.max_v_samp_factor;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info &component = info.comp_info[c];
        frame.components.push_back({component.component_id, component.h_samp_factor, component.v_samp_factor,
                                    int(component.width_in_blocks), int(component.height_in_blocks)});
    }
    return frame;
}

// A progressive Huffman-coded file of 8-bit samples, without restarts, with data enough to
// fill its pixels (so that its memory may be mapped at once, as the picture's is).
bool suitsScansInParallel(const jpeg_decompress_struct &info, std::size_t fileBytes)
{
    return info.progressive_mode && !info.arith_code && info.data_precision == 8 &&
           info.restart_interval == 0 &&
           hasDataForItsPixels(std::uint64_t(info.image_width) * info.image_height, fileBytes);
}

// Starts libjpeg on the coefficients of the store and lets it read the first scan.
bool readFirstScan(Decompressor &decompressor, CoefficientStore &store)
{
    jpeg_decompress_struct &info = decompressor.info();
    if (setjmp(decompressor.escape()))
        return false;
    info.client_data = &store;
    info.mem->request_virt_barray = handOutCoefficients;
    info.mem->access_virt_barray = coefficientRows;
    info.buffered_image = TRUE;
    // Smoothing guesses at coefficients a file leaves out; the scans read fix every one it uses.
    info.do_block_smoothing = FALSE;
    jpeg_start_decompress(&info);
    if (store.handedOut != store.arrays.size())
        return false;
    int status = JPEG_SUSPENDED;
    do
        status = jpeg_consume_input(&info);
    while (status == JPEG_ROW_COMPLETED);
    // On to the next scan's header, to meet what lies between the two as libjpeg alone would.
    return status == JPEG_SCAN_COMPLETED && jpeg_consume_input(&info) == JPEG_REACHED_SOS;
}

// The scans after the first in an order in which each comes after those it follows: the
// longest group of scans that touch the same coefficients first, as it sets the time of the whole.
std::vector<int> orderOfOtherScans(const JpegScanScript &script)
{
    std::vector<std::vector<int>> groups = independentScanGroups(script);
    const auto bytesOf = [&](const std::vector<int> &group) {
        std::size_t bytes = 0;
        for (const int s : group)
            bytes += script.scans[std::size_t(s)].data.size();
        return bytes;
    };
    std::ranges::stable_sort(groups, std::greater{}, bytesOf);
    std::vector<int> order;
    for (const std::vector<int> &group : groups)
        for (const int s : group)
            if (s != 0)
                order.push_back(s);
    return order;
}

void decodeFollowing(const JpegScanScript &script, const JpegFrame &frame,
                     std::span<const CoefficientPlane> planes, int scan, ScanProgress &progress)
{
    const bool decoded = decodeScan(script.scans[std::size_t(scan)], frame, planes,
                                    [&](int rows) { return progress.reached(scan, rows); });
    if (decoded)
        progress.finished(scan);
    else
        progress.fail();
}

// libjpeg takes each component's quantisation table at its first scan: those whose first scan
// comes after the second have none yet.
bool takeQuantisationTables(jpeg_decompress_struct &info)
{
    for (int c = 0; c < info.num_components; ++c) {
        jpeg_component_info &component = info.comp_info[c];
        if (component.quant_table)
            continue;
        if (component.quant_tbl_no < 0 || component.quant_tbl_no >= NUM_QUANT_TBLS ||
            !info.quant_tbl_ptrs[component.quant_tbl_no])
            return false;
        auto *table = static_cast<JQUANT_TBL *>(
            (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, sizeof(JQUANT_TBL)));
        *table = *info.quant_tbl_ptrs[component.quant_tbl_no];
        component.quant_table = table;
    }
    return true;
}

// Makes the pixels of the coefficients, without reading more of the file, each row once the
// scans are done with it.
bool outputCoefficients(Decompressor &decompressor, std::size_t fileBytes, const Header &header,
                        Picture &picture, std::vector<std::uint8_t> &cmykRow, DecodedRows *told)
{
    jpeg_decompress_struct &info = decompressor.info();
    if (setjmp(decompressor.escape()))
        return false;
    if (!takeQuantisationTables(info))
        return false;
    jpeg_start_output(&info, 1); // libjpeg has read the second scan's header only
    return readPixels(info, fileBytes, header, picture, cmykRow, told);
}

bool workWithinGuard(const JpegScanScript &script, const JpegFrame &frame, const WorkGuard &guard)
{
    std::uint64_t visits = 0;
    for (const JpegScan &scan : script.scans)
        visits += blockVisitsOfScan(scan, frame);
    return visits <= guard.mostBlockVisits;
}

// Tells the rows' follower, if any, that no more rows come, however the pixels' part ends.
struct EndOfRows {
    DecodedRows *rows;
    const bool &whole;
    ~EndOfRows()
    {
        if (rows)
            rows->end(whole);
    }
};

// The parts of a decode of the scans at once, in the order the pool takes them: libjpeg's first
// scan, short, so that a caller that times its first part soon wakes helpers on a busy machine;
// the other scans, longest group first; the pixels; and the follower of their rows, if any, last.
// The pool claims parts in order and runs each to its end, and a part waits only for parts before
// it, which are all claimed: however few the threads, none waits for a part no thread runs.
struct ScanParts {
    ScanParts(Decompressor &decompressor, std::span<const std::uint8_t> bytes, const Header &header,
              const JpegFrame &frame, const JpegScanScript &script, CoefficientStore &store,
              const RowsFollower &follow)
        : decompressor(decompressor)
        , bytes(bytes)
        , header(header)
        , frame(frame)
        , script(script)
        , store(store)
        , follow(follow)
    {
        for (const CoefficientArray &array : store.arrays)
            planes.push_back(array.plane);
    }

    Decompressor &decompressor;
    std::span<const std::uint8_t> bytes;
    const Header &header;
    const JpegFrame &frame;
    const JpegScanScript &script;
    CoefficientStore &store;
    const RowsFollower &follow;
    std::vector<CoefficientPlane> planes;
    std::vector<int> order = orderOfOtherScans(script);
    ScanProgress progress{script, frame};
    DecodedRows rows;
    Picture picture;
    std::vector<std::uint8_t> cmykRow;
    bool made = false;
    bool followed = false;

    [[nodiscard]] int pixelsPart() const { return int(order.size()) + 1; }
    [[nodiscard]] int count() const { return pixelsPart() + (follow ? 2 : 1); }

    void run(int part)
    {
        try {
            if (part == 0)
                readFirst();
            else if (part == pixelsPart())
                makePixels();
            else if (part > pixelsPart())
                followed = rows.follow(follow);
            else
                decodeFollowing(script, frame, planes, order[std::size_t(part - 1)], progress);
        } catch (...) {
            progress.fail();
            throw;
        }
    }

    void readFirst()
    {
        if (readFirstScan(decompressor, store))
            progress.finished(0);
        else
            progress.fail();
    }

    // libjpeg is done with its scan once it is finished; from then on its reads wait for the scans.
    void makePixels()
    {
        const EndOfRows end{follow ? &rows : nullptr, made};
        if (!progress.waitForScan(0))
            return;
        store.progress = &progress;
        made = outputCoefficients(decompressor, bytes.size(), header, picture, cmykRow,
                                  follow ? &rows : nullptr);
    }
};

// The picture of a progressive file whose scans can be decoded at once, or nothing to decode it
// as libjpeg alone does, which also meets any fault or refusal.
std::optional<Picture> scansAtOnce(std::span<const std::uint8_t> bytes, const RowsFollower &follow,
                                   bool &followed)
{
    Decompressor decompressor;
    Header header;
    if (!readHeader(decompressor, bytes, header) || !suitsScansInParallel(decompressor.info(), bytes.size()))
        return std::nullopt;
    const JpegFrame frame = frameOf(decompressor.info());
    const std::optional<JpegScanScript> script = readScanScript(bytes, frame, kMostScans);
    // A single scan is libjpeg's alone.
    if (!script || script->scans.size() < 2 || !workWithinGuard(*script, frame, decompressor.guard()))
        return std::nullopt;
    CoefficientStore store = coefficientStoreFor(frame);
    const RowsFollower none;
    ScanParts parts(decompressor, bytes, header, frame, *script, store,
                    givesRowsInTurn(decompressor.info(), header) ? follow : none);
    forEachSlice(std::size_t(parts.count()), parts.count(),
                 [&](std::size_t, std::size_t, int part) { parts.run(part); });
    if (!parts.made || parts.progress.failed())
        return std::nullopt;
    followed = parts.followed;
    return turnedUpright(std::move(parts.picture), header.orientation);
}

std::optional<Picture> progressiveScansAtOnce(std::span<const std::uint8_t> bytes, const RowsFollower &follow,
                                              bool &followed)
{
    if (!isProgressiveHuffman(bytes))
        return std::nullopt;
    try {
        return scansAtOnce(bytes, follow, followed);
    } catch (const std::bad_alloc &) {
        return std::nullopt; // libjpeg alone needs less
    }
}

} // namespace

std::optional<Picture> decodeProgressiveScansAtOnce(std::span<const std::uint8_t> bytes)
{
    bool followed = false;
    return progressiveScansAtOnce(bytes, {}, followed);
}

std::optional<Picture> decodeJpeg(std::span<const std::uint8_t> bytes)
{
    bool followed = false;
    return decodeJpeg(bytes, {}, followed);
}

std::optional<Picture> decodeJpeg(std::span<const std::uint8_t> bytes, const RowsFollower &follow,
                                  bool &followed)
{
    followed = false;
    // A decode at once that gave up may have given rows already: the rest goes without the follower.
    std::size_t bytesFollowed = 0;
    const RowsFollower counted = [&](std::span<const std::uint8_t> rows) {
        bytesFollowed += rows.size();
        follow(rows);
    };
    if (std::optional<Picture> picture = progressiveScansAtOnce(bytes, follow ? counted : follow, followed))
        return picture;
    Decompressor decompressor;
    Header header;
    Picture picture;
    if (!readHeader(decompressor, bytes, header) ||
        !decodeAlone(decompressor, bytes, header, picture, bytesFollowed == 0 ? follow : RowsFollower{},
                     followed)) {
        followed = false;
        if (const char *refusal = decompressor.guard().refusal)
            throw KitError(KitErrorCode::CorruptData, refusal);
        return std::nullopt;
    }
    return turnedUpright(std::move(picture), header.orientation);
}

} // namespace orvell::kit
