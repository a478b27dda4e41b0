// Benchmarks of the kit's kernels on real photos (1 MP and 14.7 MP), each with GraphicsMagick's
// nearest equivalent beside it in the same binary; PSNR against the 24-bit picture is a counter.

#include <csignal>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <Magick++.h>
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/codec.h"
#include "kit/colourhistogram.h"
#include "kit/countedpicture.h"
#include "kit/dither.h"
#include "kit/greyscale.h"
#include "kit/imk.h"
#include "kit/magickdecoder.h"
#include "kit/paletterefine.h"
#include "kit/parallel.h"
#include "kit/reducecolours.h"
#include "kit/remap.h"
#include "kit/wuquantiser.h"
#include "picturequality.h"

using namespace orvell::kit;

namespace {

// Shared by the kit's reductions and GraphicsMagick's quantizer, so that their times and PSNR
// values compare like with like.
constexpr int kColours = 236;

// The photos, by their size in megapixels (rounded): 1280 × 800 and 5120 × 2880.
enum PhotoSize { k1MP = 1, k15MP = 15 };

// Every value other than k1MP selects the larger photo. The folder is a string literal defined by
// the build and joined to the "/" at compile time.
QString photoFile(PhotoSize size)
{
    return QStringLiteral(ORVELL_PHOTOS "/") + (size == k1MP ? QStringLiteral("EveningGlow-1280x800.jpg")
                                                             : QStringLiteral("Volna-5120x2880.jpg"));
}

// Made at the first call and removed at normal program exit, so the benchmarks that store files
// share one folder.
QTemporaryDir &scratchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Loads each photo at its first use and keeps it until the program ends. Callers may hold the
// reference while other sizes are added, because a std::map does not move its elements.
const PictureRef &photo(PhotoSize size)
{
    static std::map<int, PictureRef> photos;
    auto found = photos.find(size);
    if (found == photos.end())
        found = photos.emplace(size, PictureRef(imkLoad(photoFile(size), 0, 0))).first;
    return found->second;
}

// Relies on the first benchmark argument being the photo size, so every registration must put "MP"
// first.
const Picture &photoPicture(benchmark::State &state)
{
    return photo(PhotoSize(state.range(0))).picture();
}

// The photo's 236-colour palette, as imkReduceColors makes it.
const PictureRef &photoPalette(PhotoSize size)
{
    // Cached like the photos. The fourth argument, 0, turns dithering off for this reduction.
    // Callers fetch the palette before their timed loop, so making it does not count.
    static std::map<int, PictureRef> palettes;
    auto found = palettes.find(size);
    if (found == palettes.end())
        found = palettes.emplace(size, PictureRef(imkReduceColors(photo(size).handle(), kColours, 1, 0, 1)))
                    .first;
    return found->second;
}

std::vector<std::uint8_t> fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

// Reads the buffer as packed RGB bytes, three a pixel, so the picture must be 24-bit: a palettised
// one holds only one index a pixel.
Magick::Image magickImage(const Picture &picture)
{
    return Magick::Image(unsigned(picture.width), unsigned(picture.height), "RGB", Magick::CharPixel,
                         picture.pixels.data());
}

Picture pictureOfImage(Magick::Image &image)
{
    // The picture needs its full size before the export, because write() fills the buffer it is
    // given and cannot enlarge it.
    Picture picture = makeTrueColour(int(image.columns()), int(image.rows()), {});
    image.write(0, 0, image.columns(), image.rows(), "RGB", Magick::CharPixel, picture.pixels.data());
    return picture;
}

// The photo's 236-colour palette as a one-row image, the way GraphicsMagick takes a map.
Magick::Image paletteImage(PhotoSize size)
{
    const Palette &palette = photoPalette(size).picture().palette;
    Picture strip = makeTrueColour(int(palette.size()), 1, {});
    // Each entry becomes one pixel of three bytes: entry 2 fills bytes 6, 7 and 8.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        strip.pixels[3 * i] = palette[i].r;
        strip.pixels[3 * i + 1] = palette[i].g;
        strip.pixels[3 * i + 2] = palette[i].b;
    }
    return magickImage(strip);
}

// Call it after the timed loop, so that the PSNR is not part of the measurement. Without a result
// there is no PSNR counter.
void setCounters(benchmark::State &state, const Picture &original, const Picture *result = nullptr)
{
    // The count is for one iteration; this flag multiplies it by the iterations and divides by the
    // time. 1280 × 800 is 1.024 MP, so 10 ms an iteration shows as 102.4 MP/s.
    state.counters["MP/s"] = benchmark::Counter(double(original.pixelCount()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    if (result)
        state.counters["PSNR"] = orvell::bench::psnr(original, *result);
}

// A fresh copy of the image for each iteration, made outside the timing.
template <typename Step>
Magick::Image timeOnMagickCopies(benchmark::State &state, const Magick::Image &original, Step step)
{
    Magick::Image image;
    for (auto _ : state) {
        state.PauseTiming();
        // Assignment only shares the pixels by reference count. modifyImage() then forces a
        // private copy while the clock is stopped; without it the first change inside the step
        // would pay for the copying.
        image = original;
        image.modifyImage();
        state.ResumeTiming();
        step(image);
    }
    // The copy from the last iteration, already processed, which callers can turn back into a
    // picture for the PSNR.
    return image;
}

void BM_LoadJpeg(benchmark::State &state)
{
    const QString file = photoFile(PhotoSize(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(decodePicture(file));
    setCounters(state, photoPicture(state));
}

// The load of a reduction to a palette, which counts the colours as the rows are decoded.
void BM_LoadJpegCountingColours(benchmark::State &state)
{
    const QString file = photoFile(PhotoSize(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeCountingColours(file));
    setCounters(state, photoPicture(state));
}

void BM_GraphicsMagickLoadJpeg(benchmark::State &state)
{
    const QString file = photoFile(PhotoSize(state.range(0)));
    // The file is read inside the loop on purpose of comparison with BM_LoadJpeg, whose decoder
    // also starts from the path in each iteration.
    for (auto _ : state)
        benchmark::DoNotOptimize(decodePictureBytes(fileBytes(file)));
    setCounters(state, photoPicture(state));
}

void BM_Histogram(benchmark::State &state)
{
    const Picture &picture = photoPicture(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(buildColourHistogram(picture, kWuHistogramBits));
    setCounters(state, picture);
}

// The photo's histogram, built once a size.
const ColourHistogram &photoHistogram(benchmark::State &state)
{
    // Keyed by the photo size alone, which is enough because the grid is the same for all entries.
    static std::map<std::int64_t, ColourHistogram> histograms;
    auto found = histograms.find(state.range(0));
    if (found == histograms.end())
        found =
            histograms.emplace(state.range(0), buildColourHistogram(photoPicture(state), kWuHistogramBits))
                .first;
    return found->second;
}

void BM_WuPalette(benchmark::State &state)
{
    // The histogram is ready before the loop, so this times the palette cut alone;
    // BM_WuPaletteOfPicture includes the counting.
    const ColourHistogram &histogram = photoHistogram(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(wuPalette(histogram, kColours));
    setCounters(state, photoPicture(state));
}

// Wu's palette from the picture itself, counting included, on the grid of range(1) bits a channel:
// 5 for dithering, 6 for a plain mapping.
void BM_WuPaletteOfPicture(benchmark::State &state)
{
    const Picture &picture = photoPicture(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(wuPalette(picture, kColours, int(state.range(1))));
    setCounters(state, picture);
}

// range(1) 0: the passes over the histogram from Wu's palette; 1: the pass over the pixels after them.
void BM_RefinePalette(benchmark::State &state)
{
    const ColourHistogram &histogram = photoHistogram(state);
    // Both palettes are prepared outside the timing whichever variant runs. The pixel pass
    // therefore starts from the already refined palette and is charged only for its own work.
    const Palette seed = wuPalette(histogram, kColours);
    const Palette refined = refinePalette(histogram, seed);
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(1) ? refinePaletteOnPixels(photoPicture(state), refined)
                                                : refinePalette(histogram, seed));
    setCounters(state, photoPicture(state));
}

// Both variants use the same palette, made without dithering, so a difference in PSNR between them
// comes from the mapping alone.
void BM_PaletteMapping(benchmark::State &state)
{
    const Picture &picture = photoPicture(state);
    const Palette &palette = photoPalette(PhotoSize(state.range(0))).picture().palette;
    Picture result;
    for (auto _ : state)
        result = state.range(1) ? ditherToPalette(picture, palette) : mapToPalette(picture, palette);
    setCounters(state, picture, &result);
}

// The whole of imkReduceColors: histogram, Wu's cut, refinement, then mapping or dithering.
void BM_Reduce(benchmark::State &state)
{
    // Goes through the handle interface, unlike BM_ReduceThreads, which calls reduceColours()
    // directly because it has to set the thread count.
    const PictureRef &source = photo(PhotoSize(state.range(0)));
    PictureRef result;
    for (auto _ : state)
        result.reset(imkReduceColors(source.handle(), kColours, 1, int(state.range(1)), 1));
    setCounters(state, source.picture(), &result.picture());
}

// The same on one thread and on all, for the gain of the threads.
void BM_ReduceThreads(benchmark::State &state)
{
    const Picture &picture = photoPicture(state);
    // 0 stands for the default thread count, so that one registration fits every machine.
    const int threads = state.range(1) == 0 ? defaultThreadCount() : int(state.range(1));
    Picture result;
    for (auto _ : state)
        result = reduceColours(picture, kColours, true, threads);
    setCounters(state, picture, &result);
}

void BM_GraphicsMagickQuantize(benchmark::State &state)
{
    const Picture &picture = photoPicture(state);
    // The colour count and the dither choice are only settings on the image; quantize() does the
    // work and must come last.
    Magick::Image image = timeOnMagickCopies(state, magickImage(picture), [&](Magick::Image &copy) {
        copy.quantizeColors(kColours);
        copy.quantizeDither(state.range(1) != 0);
        copy.quantize();
    });
    // Converted after the loop, so that exporting the pixels is not timed.
    const Picture result = pictureOfImage(image);
    setCounters(state, picture, &result);
}

void BM_Remap(benchmark::State &state)
{
    const PictureRef &source = photo(PhotoSize(state.range(0)));
    const PictureRef &palette = photoPalette(PhotoSize(state.range(0)));
    PictureRef result;
    for (auto _ : state)
        result.reset(imkForcePal(source.handle(), palette.handle()));
    setCounters(state, source.picture(), &result.picture());
}

void BM_GraphicsMagickMap(benchmark::State &state)
{
    const Picture &picture = photoPicture(state);
    const Magick::Image palette = paletteImage(PhotoSize(state.range(0)));
    // The second argument of map() asks for dithering.
    Magick::Image image = timeOnMagickCopies(state, magickImage(picture),
                                             [&](Magick::Image &copy) { copy.map(palette, true); });
    const Picture result = pictureOfImage(image);
    setCounters(state, picture, &result);
}

void BM_GreyScale(benchmark::State &state)
{
    const PictureRef &source = photo(PhotoSize(state.range(0)));
    for (auto _ : state) {
        // Created and destroyed within the iteration, so the end of its life is timed as well.
        PictureRef grey(imkGrayScale(source.handle()));
        benchmark::DoNotOptimize(grey.handle());
    }
    setCounters(state, source.picture());
}

void BM_GraphicsMagickGreyScale(benchmark::State &state)
{
    const Picture &picture = photoPicture(state);
    (void)timeOnMagickCopies(state, magickImage(picture),
                             [](Magick::Image &copy) { copy.type(Magick::GrayscaleType); });
    setCounters(state, picture);
}

void BM_StoreBmp(benchmark::State &state)
{
    // Both pictures are fetched before the loop whichever one is stored, and every iteration
    // writes to the same path. The MP/s always counts the photo's pixels, so the 24-bit and the
    // palettised store can be compared.
    const PictureRef &source = photo(PhotoSize(state.range(0)));
    const PictureRef &reduced = photoPalette(PhotoSize(state.range(0)));
    const QString path = QDir(scratchFolder().path()).filePath("out.bmp");
    for (auto _ : state)
        imkStore(path, state.range(1) ? reduced.handle() : source.handle(), kFormatBmp, 0);
    setCounters(state, source.picture());
}

void BM_GraphicsMagickStoreBmp(benchmark::State &state)
{
    const Picture &picture = photoPicture(state);
    Magick::Image image = magickImage(picture);
    // Mapped without dithering and set to a palette type before the loop, so that only the writing
    // of an indexed image is timed.
    if (state.range(1)) {
        image.map(paletteImage(PhotoSize(state.range(0))), false);
        image.type(Magick::PaletteType);
    }
    image.magick("BMP");
    const std::string path = QDir(scratchFolder().path()).filePath("magick.bmp").toStdString();
    for (auto _ : state)
        image.write(path);
    setCounters(state, picture);
}

// Processes that keep the cores busy for as long as this lives, as other programs on a busy
// machine do: the load the threaded kernels meet in BM_KernelUnderLoad. Each is ended by its id.
class BusyProcesses {
public:
    explicit BusyProcesses(int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            // The child never leaves this loop, so it cannot return into the benchmark code or run
            // its destructors; only the signal ends it. The volatile counter keeps the compiler
            // from dropping the loop.
            if (pid == 0) {
                volatile unsigned spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            // Only real child ids are kept. A failed fork gives -1, and kill() with -1 would
            // signal every process the user may signal.
            if (pid > 0)
                m_pids.push_back(pid);
        }
    }
    ~BusyProcesses()
    {
        // All are signalled before the first wait, so none keeps a core busy while another is
        // being collected. The waiting removes the ended children from the process table.
        for (const pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
    }
    // A copy would signal and wait for the same ids a second time, when they may already belong to
    // other processes.
    BusyProcesses(const BusyProcesses &) = delete;
    BusyProcesses &operator=(const BusyProcesses &) = delete;

private:
    std::vector<pid_t> m_pids;
};

// The decoding of the 14.7 MP photo, a progressive JPEG whose scans are decoded on several threads,
// takes the threads the machine has: only the held case sets them, to one.
enum Kernel { kDither, kMap, kWuCut, kRefineOnPixels, kDecodeProgressive };

void runKernel(Kernel kernel, const Picture &picture, const Palette &palette, int threads,
               const QString &file)
{
    switch (kernel) {
    case kDecodeProgressive: benchmark::DoNotOptimize(decodePicture(file)); break;
    case kDither: benchmark::DoNotOptimize(ditherToPalette(picture, palette, threads)); break;
    case kMap: benchmark::DoNotOptimize(mapToPalette(picture, palette, threads)); break;
    case kWuCut: benchmark::DoNotOptimize(wuPalette(picture, kColours, kWuHistogramBits, threads)); break;
    case kRefineOnPixels: benchmark::DoNotOptimize(refinePaletteOnPixels(picture, palette, threads)); break;
    }
}

// Holds the calling thread to the last core it may run on, for as long as it lives.
class OnOneCore {
public:
    OnOneCore()
    {
        ::sched_getaffinity(0, sizeof m_allowed, &m_allowed);
        cpu_set_t one;
        CPU_ZERO(&one);
        // Searches downwards from the highest possible core: with cores 0 to 3 allowed it stops at
        // 3. The mask matters because a container or a job scheduler may withhold some cores.
        int last = CPU_SETSIZE - 1;
        while (last > 0 && !CPU_ISSET(last, &m_allowed))
            --last;
        CPU_SET(last, &one);
        ::sched_setaffinity(0, sizeof one, &one);
    }
    // Gives back the saved mask. The id 0 means the calling thread, so the object must be
    // destroyed on the thread that made it.
    ~OnOneCore() { ::sched_setaffinity(0, sizeof m_allowed, &m_allowed); }
    OnOneCore(const OnOneCore &) = delete;
    OnOneCore &operator=(const OnOneCore &) = delete;

private:
    // The cores allowed before the pinning, read before the mask is narrowed.
    cpu_set_t m_allowed;
};

// The threaded kernels beside as many busy processes as the process has cores (load 1), twice as
// many (2) or none (0); on all the cores' threads (threads 0), on one thread held to one core, the
// yardstick a busy machine should not fall behind (1), or on 64 threads, more than the cores (64).
void BM_KernelUnderLoad(benchmark::State &state)
{
    const Picture &picture = photoPicture(state);
    const Palette &palette = photoPalette(PhotoSize(state.range(0))).picture().palette;
    const auto kernel = Kernel(state.range(1));
    const QString file = photoFile(PhotoSize(state.range(0)));
    const int threads = state.range(3) == 0 ? defaultThreadCount() : int(state.range(3));
    const BusyProcesses busy(int(state.range(2)) * defaultThreadCount());
    const std::optional<OnOneCore> pinned = threads == 1 ? std::make_optional<OnOneCore>() : std::nullopt;
    for (auto _ : state)
        runKernel(kernel, picture, palette, threads, file);
    setCounters(state, picture);
}

void photoSizes(benchmark::internal::Benchmark *b)
{
    // Real time is used because the CPU time measured by default is that of the main thread and
    // would miss the work of the kernels' other threads.
    b->ArgNames({"MP"})->Arg(k1MP)->Arg(k15MP)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Runs every photo size with every value: two values give four runs. The benchmark reads the size
// as range(0) and the value as range(1), in the order of the names.
void photoSizesAnd(benchmark::internal::Benchmark *b, const char *name, std::vector<std::int64_t> values)
{
    b->ArgNames({"MP", name})
        ->ArgsProduct({{k1MP, k15MP}, values})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void withDither(benchmark::internal::Benchmark *b)
{
    photoSizesAnd(b, "dither", {0, 1});
}

void gridBits(benchmark::internal::Benchmark *b)
{
    photoSizesAnd(b, "bits", {5, 6});
}

void onPixels(benchmark::internal::Benchmark *b)
{
    photoSizesAnd(b, "pixels", {0, 1});
}

void withPalette(benchmark::internal::Benchmark *b)
{
    photoSizesAnd(b, "palettised", {0, 1});
}

void underLoad(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"MP", "kernel", "load", "threads"})
        ->ArgsProduct({{k1MP}, {kDither, kMap, kWuCut, kRefineOnPixels}, {0, 1, 2}, {0, 1, 64}})
        ->Args({k15MP, kDither, 1, 0})
        ->Args({k15MP, kDither, 1, 1})
        ->ArgsProduct({{k15MP}, {kDecodeProgressive}, {0, 1, 2}, {0, 1}})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void withThreads(benchmark::internal::Benchmark *b)
{
    photoSizesAnd(b, "threads", {1, 0}); // 0: all the machine's
}

} // namespace

BENCHMARK(BM_LoadJpeg)->Apply(photoSizes);
BENCHMARK(BM_LoadJpegCountingColours)->Apply(photoSizes);
BENCHMARK(BM_GraphicsMagickLoadJpeg)->Apply(photoSizes);
BENCHMARK(BM_Histogram)->Apply(photoSizes);
BENCHMARK(BM_WuPalette)->Apply(photoSizes);
BENCHMARK(BM_WuPaletteOfPicture)->Apply(gridBits);
BENCHMARK(BM_RefinePalette)->Apply(onPixels);
BENCHMARK(BM_PaletteMapping)->Apply(withDither);
BENCHMARK(BM_Reduce)->Apply(withDither);
BENCHMARK(BM_GraphicsMagickQuantize)->Apply(withDither);
BENCHMARK(BM_ReduceThreads)->Apply(withThreads);
BENCHMARK(BM_KernelUnderLoad)->Apply(underLoad);
BENCHMARK(BM_Remap)->Apply(photoSizes);
BENCHMARK(BM_GraphicsMagickMap)->Apply(photoSizes);
BENCHMARK(BM_GreyScale)->Apply(photoSizes);
BENCHMARK(BM_GraphicsMagickGreyScale)->Apply(photoSizes);
BENCHMARK(BM_StoreBmp)->Apply(withPalette);
BENCHMARK(BM_GraphicsMagickStoreBmp)->Apply(withPalette);

int main(int argc, char **argv)
{
    // GraphicsMagick has to be initialised before the first image is made, which happens once the
    // benchmarks run.
    Magick::InitializeMagick(argv[0]);
    // Removes the flags it knows from argc and argv, so what is left over can be reported as
    // unrecognised and stop the run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
