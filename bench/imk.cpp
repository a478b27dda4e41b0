// imk: the imaging kit from the command line, for benchmarks and diagnosis.
//
//   imk info FILE
//   imk convert IN OUT --format CODE [--compress N] [--grey] [--colors N [--dither]] [--palette PALFILE]
//   imk psnr REFERENCE RESULT      prints the plain and the blurred PSNR in dB

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/imk.h"
#include "kit/kiterror.h"
#include "picturequality.h"

using namespace orvell::kit;

namespace {

// Exit status for a command line that cannot be carried out as written. A failure of the kit gives
// 1 instead, so a script can tell the two apart.
constexpr int kUsageError = 2;
// 2 to the power of 24, the number of colours three bytes can tell apart. A --colors value from
// here up makes convert() widen a palettised picture but skip the reduction.
constexpr std::int32_t kTrueColour = 16777216;

int usage()
{
    std::fputs("usage: imk info FILE\n"
               "       imk convert IN OUT --format CODE [--compress N] [--grey]\n"
               "                   [--colors N [--dither]] [--palette PALFILE]\n"
               "       imk psnr REFERENCE RESULT\n",
               stderr);
    return kUsageError;
}

// The number of distinct colours the picture shows.
std::size_t colourCount(const Picture &picture)
{
    // With a palette each pixel is one index, so the indices that occur are counted, not the
    // palette's entries: pixels 3, 3 and 7 give 2, however long the palette is.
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
    // One flag for every possible 24-bit colour. vector<bool> usually packs them as bits, so the
    // table takes about 2 MiB and needs no hashing or sorting.
    std::vector<bool> seen(std::size_t(1) << 24);
    std::size_t count = 0;
    // The bound adds to i rather than subtracting from size(), which is unsigned and would wrap
    // round for an empty picture.
    for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
        // The first byte goes highest: 1, 2, 3 becomes 65536 + 512 + 3 = 66051. Three bytes stay
        // below 2^24, so the key is always inside the table.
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

// Both pictures are loaded before anything is printed, so a load that throws leaves no
// half-written line.
int comparePictures(const std::string &referencePath, const std::string &resultPath)
{
    const PictureRef reference(imkLoad(referencePath, 0, 0));
    const PictureRef result(imkLoad(resultPath, 0, 0));
    std::printf("%.3f %.3f\n", orvell::bench::psnr(reference.picture(), result.picture()),
                orvell::bench::blurredPsnr(reference.picture(), result.picture()));
    return 0;
}

// An empty optional or path means that the step was not asked for. The format has no default:
// convert() dereferences it, relying on parseConvert() to refuse a command line without one.
struct ConvertOptions {
    std::string in;
    std::string out;
    std::optional<int> format;
    int compress = 0;
    bool grey = false;
    std::optional<std::int32_t> colours;
    bool dither = false;
    std::string palette;
};

// Options and the two file names may be mixed in any order, and a repeated option overrides the
// earlier one. An empty result makes main() print the usage.
std::optional<ConvertOptions> parseConvert(int argc, char **argv)
{
    ConvertOptions options;
    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value option standing last fails its own test and falls through to the "--" test, so
        // it is refused and argv is not read past its end.
        const bool hasValue = i + 1 < argc;
        if (arg == "--format" && hasValue)
            options.format = std::atoi(argv[++i]);
        else if (arg == "--compress" && hasValue)
            options.compress = std::atoi(argv[++i]);
        else if (arg == "--colors" && hasValue)
            options.colours = std::int32_t(std::atol(argv[++i]));
        else if (arg == "--palette" && hasValue)
            options.palette = argv[++i];
        else if (arg == "--grey")
            options.grey = true;
        else if (arg == "--dither")
            options.dither = true;
        else if (arg.starts_with("--"))
            return std::nullopt;
        else
            positional.emplace_back(argv[i]);
    }
    if (positional.size() != 2 || !options.format)
        return std::nullopt;
    options.in = positional[0];
    options.out = positional[1];
    return options;
}

// Runs before both the remap and the reduction, so that neither is handed a palettised picture.
// The wider picture is made from the old handle before reset() replaces it.
void widenIfPalettised(PictureRef &picture)
{
    if (picture.picture().hasPalette())
        picture.reset(imkIncreaseColors(picture.handle(), 24));
}

// The kit operations in the order a batch run's colour process uses them.
int convert(const ConvertOptions &options)
{
    PictureRef picture(imkLoad(options.in, 0, 0));
    if (options.grey)
        picture.reset(imkGrayScale(picture.handle()));
    if (!options.palette.empty()) {
        const PictureRef palette(imkLoad(options.palette, 0, 0));
        widenIfPalettised(picture);
        picture.reset(imkForcePal(picture.handle(), palette.handle()));
    }
    // Widening comes first and does not depend on the count: with 16777216 a palettised picture
    // still becomes 24-bit, and only the reduction is left out.
    if (options.colours) {
        widenIfPalettised(picture);
        if (*options.colours < kTrueColour)
            picture.reset(imkReduceColors(picture.handle(), *options.colours, 1, options.dither ? 1 : 0, 1));
    }
    imkStore(options.out, picture.handle(), *options.format, options.compress);
    return 0;
}

} // namespace

// argc includes the program's name, so "info FILE" makes 3. A known command with the wrong number
// of arguments matches no branch and ends at the usage text.
int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    try {
        if (command == "info" && argc == 3)
            return info(argv[2]);
        if (command == "psnr" && argc == 4)
            return comparePictures(argv[2], argv[3]);
        if (command == "convert") {
            const auto options = parseConvert(argc, argv);
            return options ? convert(*options) : usage();
        }
    } catch (const KitError &error) {
        // For info the error goes to standard output, where the result line would have been, so a
        // reader of that stream gets an answer either way.
        std::fprintf(command == "info" ? stdout : stderr, "%d %s\n", error.number(), error.what());
        return 1;
    } catch (const std::invalid_argument &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return usage();
}
