#include "picturesahead.h"

#include <algorithm>
#include <exception>

#include <sys/stat.h>

#include "kit/codec.h"
#include "kit/countedpicture.h"
#include "kit/dither.h"
#include "kit/greyscale.h"
#include "kit/imk.h"
#include "kit/parallel.h"
#include "kit/reducecolours.h"
#include "platform/filenames.h"
#include "settings/choices.h"

namespace orvell::engine {

namespace {

// A picture each for the cores when the pictures are of a megapixel or two; of large photos, one
// at a time beside the one being stored, which shares the cores among its kernels.
constexpr std::uint64_t kPixelsAhead = 32ULL * 1000 * 1000;

std::optional<kit::Picture> colourProcessed(const kit::Picture &loaded, const kit::ColourHistogram *colours,
                                            const ColourRecipe &recipe, kit::PaletteSearch &search,
                                            int threads)
{
    switch (recipe.renderMode) {
    case settings::kRenderGrey: return kit::toGreyscale(loaded);
    case settings::kRenderToPalette:
        if (recipe.palette.empty())
            return std::nullopt;
        return kit::remappedToPalette(loaded, recipe.palette, search, threads);
    case settings::kRenderToColourCount:
        return kit::reducedColours(loaded, recipe.colours, recipe.dither, threads, colours);
    default: return std::nullopt;
    }
}

} // namespace

RenderedAhead::RenderedAhead(ColourRecipe recipe, std::optional<kit::Picture> picture,
                             std::exception_ptr failure)
    : m_recipe(std::move(recipe))
    , m_picture(std::move(picture))
    , m_failure(std::move(failure))
{}

std::optional<kit::Picture> RenderedAhead::take(const ColourRecipe &wanted)
{
    if (!(wanted == m_recipe))
        return std::nullopt;
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return std::exchange(m_picture, std::nullopt);
}

EncodedAhead::EncodedAhead(StoreRecipe recipe, Of of, std::vector<std::uint8_t> bytes)
    : m_recipe(recipe)
    , m_of(of)
    , m_bytes(std::move(bytes))
{}

std::optional<std::vector<std::uint8_t>>
EncodedAhead::take(const StoreRecipe &wanted, kit::PictureHandle stored, const TakenAhead &taken)
{
    const kit::PictureHandle madeOf = m_of == Of::Loaded ? taken.loaded : taken.rendered;
    if (!(wanted == m_recipe) || stored == 0 || stored != madeOf)
        return std::nullopt;
    return std::exchange(m_bytes, std::nullopt);
}

PicturesAhead::PicturesAhead(const QStringList &sources, ColourRecipe recipe,
                             std::optional<StoreRecipe> store)
    : m_recipe(std::move(recipe))
    , m_store(store)
    , m_cores(kit::defaultThreadCount())
    , m_callersSearch(std::make_unique<kit::PaletteSearch>())
{
    m_slots.reserve(std::size_t(sources.size()));
    for (const QString &source : sources)
        m_slots.emplace_back(platform::systemPath(source));
    for (int i = 0; i < m_cores && i < int(m_slots.size()); ++i) {
        try {
            m_workers.emplace_back([this] { serve(); });
        } catch (const std::exception &) { // no thread or no memory for one
            break;                         // the workers there are, and the run's own thread, do the work
        }
    }
}

PicturesAhead::~PicturesAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_begin.notify_all();
}

kit::Picture PicturesAhead::takeLoaded(std::size_t position)
{
    std::unique_lock lock(m_mutex);
    doneWithSlotsBefore(position);
    m_begin.notify_all();
    Slot &slot = m_slots.at(position);
    if (slot.state == State::Waiting) {
        m_next = position + 1;
        make(position, *m_callersSearch, lock);
    }
    m_done.wait(lock, [&] { return slot.state == State::Done; });
    if (!slot.stamp || slot.stamp != stampOf(slot.path)) {
        slot.loaded = {};
        slot.rendered = {};
        slot.encoded = {};
        lock.unlock();
        return kit::decodePicture(slot.path);
    }
    if (slot.loadFailure)
        std::rethrow_exception(std::exchange(slot.loadFailure, nullptr));
    return std::move(slot.loaded);
}

RenderedAhead PicturesAhead::takeRendered(std::size_t position)
{
    const std::lock_guard lock(m_mutex);
    return std::move(m_slots.at(position).rendered);
}

EncodedAhead PicturesAhead::takeEncoded(std::size_t position)
{
    const std::lock_guard lock(m_mutex);
    return std::move(m_slots.at(position).encoded);
}

std::optional<PicturesAhead::FileStamp> PicturesAhead::stampOf(const kit::FilePath &path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    const auto nanoseconds = [](const timespec &time) {
        return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    return FileStamp{status.st_dev,
                     status.st_ino,
                     status.st_mode,
                     status.st_size,
                     nanoseconds(status.st_mtim),
                     nanoseconds(status.st_ctim)};
}

// Under the lock.
void PicturesAhead::doneWithSlotsBefore(std::size_t position)
{
    for (; m_current < position && m_current < m_slots.size(); ++m_current) {
        Slot &slot = m_slots[m_current];
        slot.loaded = {};
        slot.rendered = {};
        slot.encoded = {};
        slot.pixels = 0;
    }
    m_next = std::max(m_next, m_current);
}

// Under the lock.
bool PicturesAhead::mayBeginAnother() const
{
    return m_next - m_current <= std::size_t(m_cores);
}

// Under the lock: the picture's turn has come, or the pixels it declares fit beside those the
// others ahead hold or declare.
bool PicturesAhead::hasRoomFor(std::size_t position, std::uint64_t pixels) const
{
    if (position == m_current)
        return true;
    std::uint64_t held = pixels;
    for (std::size_t p = m_current; p < m_next; ++p)
        held += p == position ? 0 : m_slots[p].pixels;
    return held <= kPixelsAhead;
}

void PicturesAhead::serve()
{
    // Kept from one picture to the next, as the run keeps its own.
    kit::PaletteSearch search;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_begin.wait(lock, [&] { return m_stopping || m_next == m_slots.size() || mayBeginAnother(); });
        if (m_stopping || m_next == m_slots.size())
            return;
        make(m_next++, search, lock);
    }
}

// Called and returns with the lock held; lets it go while the kit works.
void PicturesAhead::make(std::size_t position, kit::PaletteSearch &search, std::unique_lock<std::mutex> &lock)
{
    Slot &slot = m_slots[position];
    slot.state = State::UnderWay;
    const int threads = std::max(1, m_cores / ++m_underWay);
    if (waitForRoom(position, lock)) {
        lock.unlock();
        Loading loading = load(slot.path, countsColoursAsDecoded(threads));
        lock.lock();
        slot.stamp = loading.stamp;
        slot.pixels = loading.picture.pixelCount();
        m_begin.notify_all();
        const bool render = !loading.failure && !m_stopping;
        lock.unlock();
        RenderedAhead rendered = render ? renderedAhead(loading, search, threads) : RenderedAhead{};
        EncodedAhead encoded = render ? encodedAhead(loading.picture, rendered) : EncodedAhead{};
        lock.lock();
        slot.loaded = std::move(loading.picture);
        slot.loadFailure = loading.failure;
        slot.rendered = std::move(rendered);
        slot.encoded = std::move(encoded);
    }
    slot.state = State::Done;
    --m_underWay;
    m_done.notify_all();
    m_begin.notify_all();
}

// With the lock held: false when the run ends first. A header that cannot be read for its size
// takes the whole room.
bool PicturesAhead::waitForRoom(std::size_t position, std::unique_lock<std::mutex> &lock)
{
    lock.unlock();
    const std::uint64_t declared = kit::declaredPixelCount(m_slots[position].path).value_or(kPixelsAhead);
    lock.lock();
    m_begin.wait(lock, [&] { return m_stopping || hasRoomFor(position, declared); });
    m_slots[position].pixels = declared;
    return !m_stopping;
}

// Counting a picture's colours as it is decoded takes a thread beside the decoding, worth it for
// the reduction only where the picture has cores of its own.
bool PicturesAhead::countsColoursAsDecoded(int threads) const
{
    return threads > 1 && m_recipe.renderMode == settings::kRenderToColourCount &&
           kit::startsFromCountedColours(m_recipe.colours);
}

PicturesAhead::Loading PicturesAhead::load(const kit::FilePath &path, bool countColours)
{
    Loading loading;
    const std::optional<FileStamp> before = stampOf(path);
    try {
        if (countColours) {
            kit::CountedPicture counted = kit::decodeCountingColours(path);
            loading.picture = std::move(counted.picture);
            loading.colours = std::move(counted.colours);
        } else {
            loading.picture = kit::decodePicture(path);
        }
    } catch (...) {
        loading.failure = std::current_exception();
    }
    // A file changed while it was read is read again at its turn.
    if (before && before == stampOf(path))
        loading.stamp = before;
    return loading;
}

RenderedAhead PicturesAhead::renderedAhead(const Loading &loading, kit::PaletteSearch &search,
                                           int threads) const
{
    const kit::ColourHistogram *colours = loading.colours ? &*loading.colours : nullptr;
    try {
        return {m_recipe, colourProcessed(loading.picture, colours, m_recipe, search, threads), nullptr};
    } catch (...) {
        return {m_recipe, std::nullopt, std::current_exception()};
    }
}

// Of the result, or of the picture as loaded when the recipe makes nothing of it; nothing when the
// colour process failed, as then nothing is stored.
EncodedAhead PicturesAhead::encodedAhead(const kit::Picture &loaded, const RenderedAhead &rendered) const
{
    const kit::Picture *const result = rendered.made();
    if (!m_store || rendered.failed())
        return {};
    try {
        return {*m_store, result ? EncodedAhead::Of::Rendered : EncodedAhead::Of::Loaded,
                kit::encodedPicture(result ? *result : loaded, m_store->formatCode, m_store->compressCode)};
    } catch (...) {
        return {}; // the store meets the failure again
    }
}

} // namespace orvell::engine
