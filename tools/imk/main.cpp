// imk: the imaging kit from the command line, for benchmarks and diagnosis.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "imkcommand.h"
#include "kit/imk.h"
#include "kit/kiterror.h"
#include "kit/reducecolours.h"
#include "picturequality.h"

using namespace orvell::kit;
using orvell::imk::Action;
using orvell::imk::ImkCommand;

namespace {

// Turns a parsed command line into one action: describe a picture, compare two, or convert one.
// main() parses, perform() picks the action, and each action holds its pictures in PictureRef
// objects. Failures in the kit travel as exceptions to main(), which prints them and exits with 1,
// while a usage error exits with 2 before any picture is loaded.
constexpr int kUsageError = 2;
// 2 to the power 24, the number of colours 24 bits can tell apart; convert() reduces without a
// histogram only below it.
constexpr std::int32_t kTrueColour = 16777216;

int usageError(const std::string &error)
{
    std::fprintf(stderr, "imk: %s\nTry 'imk --help' for more information.\n", error.c_str());
    return kUsageError;
}

// The number of distinct colours the picture shows.
std::size_t colourCount(const Picture &picture)
{
    // Counts the indexes in use, not the palette's size: pixels 3, 3, 7 give 2. A byte index
    // cannot exceed 255, so 256 flags are enough.
    if (picture.hasPalette()) {
        std::vector<bool> used(256);
        std::size_t count = 0;
        for (std::uint8_t index : picture.pixels)
            if (!used[index]) {
                used[index] = true;
                ++count;
            }
        return count;
    }
    // One flag for each 24-bit value, so memory stays the same however large the picture is.
    std::vector<bool> seen(std::size_t(1) << 24);
    std::size_t count = 0;
    // Adding to i, instead of subtracting from the unsigned size, keeps an empty picture from
    // wrapping round to a huge bound.
    for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
        // The three bytes pack into one index: 1, 2, 3 give 65536 + 512 + 3 = 66051.
        const std::size_t key = (std::size_t(picture.pixels[i]) << 16) |
                                (std::size_t(picture.pixels[i + 1]) << 8) | picture.pixels[i + 2];
        if (!seen[key]) {
            seen[key] = true;
            ++count;
        }
    }
    return count;
}

int info(const std::string &path)
{
    const PictureRef picture(imkLoad(path, 0, 0));
    const Picture &p = picture.picture();
    std::printf("%dx%d %d %zu\n", p.width, p.height, p.bitsPerPixel, colourCount(p));
    return 0;
}

// Both pictures must have the same size, as psnr() requires. The plain figure is printed first,
// the blurred one second.
int comparePictures(const std::string &referencePath, const std::string &resultPath)
{
    const PictureRef reference(imkLoad(referencePath, 0, 0));
    const PictureRef result(imkLoad(resultPath, 0, 0));
    std::printf("%.3f %.3f\n", orvell::bench::psnr(reference.picture(), result.picture()),
                orvell::bench::blurredPsnr(reference.picture(), result.picture()));
    return 0;
}

void widenIfPalettised(PictureRef &picture)
{
    if (picture.picture().hasPalette())
        picture.reset(imkIncreaseColors(picture.handle(), 24));
}

// Where the picture goes straight to a reduction to a palette, its colours are counted as it is decoded.
bool countsColoursAsDecoded(const ImkCommand &options)
{
    // Greying or forcing a palette would change the colours after the count, leaving it out of
    // step with the pixels. The first test also guards the dereference in the last.
    return options.colours && !options.grey && options.palette.empty() &&
           startsFromCountedColours(*options.colours);
}

// The kit operations in the order a batch run's colour process uses them.
int convert(const ImkCommand &options)
{
    // Stays empty unless the counting load fills it; its state later picks the form of reduction.
    std::optional<ColourHistogram> colours;
    PictureRef picture(countsColoursAsDecoded(options) ? imkLoad(options.files[0], colours)
                                                       : imkLoad(options.files[0], 0, 0));
    if (options.grey)
        picture.reset(imkGrayScale(picture.handle()));
    if (!options.palette.empty()) {
        const PictureRef palette(imkLoad(options.palette, 0, 0));
        widenIfPalettised(picture);
        picture.reset(imkForcePal(picture.handle(), palette.handle()));
    }
    // Widening comes first even when no reduction follows: asking for 16777216 colours without a
    // histogram turns a palettised picture into 24 bits and leaves it there.
    if (options.colours) {
        widenIfPalettised(picture);
        if (colours)
            picture.reset(
                imkReduceColors(picture.handle(), *options.colours, 1, options.dither ? 1 : 0, 1, *colours));
        else if (*options.colours < kTrueColour)
            picture.reset(imkReduceColors(picture.handle(), *options.colours, 1, options.dither ? 1 : 0, 1));
    }
    imkStore(options.files[1], picture.handle(), options.format, options.compress);
    return 0;
}

int perform(const ImkCommand &command)
{
    switch (command.action) {
    case Action::Help: std::fputs(orvell::imk::imkUsageText(), stdout); return 0;
    case Action::Version: std::puts("imk " ORVELL_VERSION); return 0;
    case Action::Info: return info(command.files[0]);
    case Action::Psnr: return comparePictures(command.files[0], command.files[1]);
    case Action::Convert: return convert(command);
    }
    // Reached only by a value outside the enumeration, since each case returns.
    return kUsageError;
}

} // namespace

int main(int argc, char **argv)
{
    const ImkCommand command = orvell::imk::parseImkCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (!command.error.empty())
        return usageError(command.error);
    try {
        return perform(command);
    } catch (const KitError &error) {
        // For info the error number and text go to standard output, where the caller would
        // otherwise read the result.
        std::fprintf(command.action == Action::Info ? stdout : stderr, "%d %s\n", error.number(),
                     error.what());
        return 1;
    } catch (const std::invalid_argument &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
