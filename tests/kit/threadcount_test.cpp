// Every threaded kernel gives the same bytes whatever the number of threads, including more
// threads than the cores the process may run on: a kernel whose threads wait on each other must
// neither deadlock nor reorder its work when they cannot all run at once.

#include "colourtestpictures.h"
#include "kit/dither.h"
#include "kit/nearestcolour.h"
#include "kit/paletterefine.h"
#include "kit/parallel.h"
#include "kit/pngwriter.h"
#include "kit/reducecolours.h"
#include "kit/remap.h"
#include "kit/scale.h"
#include "kit/wuquantiser.h"
#include "support/processoncores.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvell::kit {
namespace {

// Runs one table of kernels at several thread counts and compares the resulting bytes with those
// of a run on one thread. kernels() wraps each kernel in a function that takes the thread count
// and flattens its result through bytesOf(), so that palettes, pictures and cell lists compare as
// plain byte vectors. The first test varies the count on whatever cores are available. The second
// takes its one-thread results first, then holds the whole process to two cores and runs with 64
// threads.
std::vector<std::uint8_t> bytesOf(const Palette &palette)
{
    std::vector<std::uint8_t> bytes;
    for (const Rgb c : palette)
        bytes.insert(bytes.end(), {c.r, c.g, c.b});
    return bytes;
}

std::vector<std::uint8_t> bytesOf(const Picture &picture)
{
    // Colours go before pixels, so a palette whose order changed fails even when the indexes
    // agree.
    std::vector<std::uint8_t> bytes = bytesOf(picture.palette);
    bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
    return bytes;
}

struct Kernel {
    const char *name;
    std::function<std::vector<std::uint8_t>(int threads)> run;
};

// The functions keep references to the picture and the palette, so both must outlive the returned
// table; a temporary passed here would dangle by the time run() is called.
std::vector<Kernel> kernels(const Picture &picture, const Palette &palette)
{
    return {
        {"dither to a palette", [&](int t) { return bytesOf(ditherToPalette(picture, palette, t)); }},
        {"map to a palette", [&](int t) { return bytesOf(mapToPalette(picture, palette, t)); }},
        {"Wu's cut", [&](int t) { return bytesOf(wuPalette(picture, 236, kWuHistogramBits, t)); }},
        {"refine on pixels", [&](int t) { return bytesOf(refinePaletteOnPixels(picture, palette, t)); }},
        {"reduce to 236, dithered", [&](int t) { return bytesOf(reduceColours(picture, 236, true, t)); }},
        {"reduce to 16", [&](int t) { return bytesOf(reduceColours(picture, 16, false, t)); }},
        {"occupied cells",
         [&](int t) {
             // Each cell is written high byte first from its low 24 bits, in the order returned,
             // so a reordered list fails too.
             std::vector<std::uint8_t> bytes;
             for (const std::uint32_t cell : occupiedCells(picture, t, 2))
                 bytes.insert(bytes.end(),
                              {std::uint8_t(cell >> 16), std::uint8_t(cell >> 8), std::uint8_t(cell)});
             return bytes;
         }},
        {"PNG, deflated in slices on the default threads", [&](int) { return pngBytes(picture); }},
        {"stretch",
         [&](int t) {
             // 240 by 200 becomes 160 by 300, so one run both shrinks across and enlarges down.
             Picture target = makeTrueColour(picture.width * 2 / 3, picture.height * 3 / 2, {});
             stretchInto(picture, target, Rect{0, 0, target.width, target.height}, t);
             return bytesOf(target);
         }},
    };
}

TEST(ThreadCount, KernelsGiveTheSameBytesOnAnyNumberOfThreads)
{
    // Large enough (48 000 pixels, 240 wide) for every kernel to share its work out.
    const Picture picture = test::photoLike(240, 200, 7);
    const Palette palette = test::spreadPalette(236);
    for (const Kernel &kernel : kernels(picture, palette)) {
        SCOPED_TRACE(kernel.name);
        const std::vector<std::uint8_t> one = kernel.run(1);
        // 7 does not divide the 200 rows evenly (28 each, 4 left over), so uneven shares are
        // covered too.
        for (const int threads : {2, 7, defaultThreadCount(), 64}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            EXPECT_EQ(kernel.run(threads), one);
        }
    }
}

TEST(ThreadCount, SixtyFourThreadsOnTwoCoresGiveTheBytesOfOne)
{
    const Picture picture = test::photoLike(240, 200, 9);
    const Palette palette = test::spreadPalette(236);
    const std::vector<Kernel> all = kernels(picture, palette);
    std::vector<std::vector<std::uint8_t>> alone;
    for (const Kernel &kernel : all)
        alone.push_back(kernel.run(1));
    // Must follow the loop above, which takes the reference results on the unrestricted process.
    // The destructor gives the cores back when the test ends.
    const orvell::test::ProcessOnCores twoCores(2);
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].name);
        EXPECT_EQ(all[i].run(64), alone[i]);
    }
}

} // namespace
} // namespace orvell::kit
