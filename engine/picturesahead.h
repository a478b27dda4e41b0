#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/types.h>

#include <QStringList>

#include "kit/colourhistogram.h"
#include "kit/filepath.h"
#include "kit/picture.h"
#include "kit/picturetable.h"

namespace orvell::kit {
class PaletteSearch;
}

namespace orvell::engine {

/// What the colour process makes of a picture: the choices it reads.
struct ColourRecipe {
    int renderMode = 0; ///< a settings::kRender value
    std::int32_t colours = 0;
    bool dither = false;
    kit::Palette palette; ///< the loaded palette; empty when none is
    bool operator==(const ColourRecipe &) const = default;
};

/// One picture's colour process as made ahead of its turn.
class RenderedAhead {
public:
    RenderedAhead() = default;
    RenderedAhead(ColourRecipe recipe, std::optional<kit::Picture> picture, std::exception_ptr failure);

    /// The result made for `wanted`, or the failure its making raised; nothing when it was made
    /// for other choices or not at all.
    std::optional<kit::Picture> take(const ColourRecipe &wanted);

    /// The result, while it is not taken; none when nothing was made.
    [[nodiscard]] const kit::Picture *made() const { return m_picture ? &*m_picture : nullptr; }
    [[nodiscard]] bool failed() const { return bool(m_failure); }

private:
    ColourRecipe m_recipe;
    std::optional<kit::Picture> m_picture;
    std::exception_ptr m_failure;
};

/// What the store of each picture writes: the format and compression codes of the choices.
struct StoreRecipe {
    int formatCode = 0;
    int compressCode = 0;
    bool operator==(const StoreRecipe &) const = default;
};

/// The pictures PictureFrame took from the work ahead for the picture of the run's turn, so that
/// its store can tell whether the encoding made ahead is of the picture it holds.
struct TakenAhead {
    kit::PictureHandle loaded = 0;
    kit::PictureHandle rendered = 0;
};

/// One picture's encoding as made ahead of its store: of the picture as loaded, when its colour
/// process makes nothing, else of its result.
class EncodedAhead {
public:
    enum class Of { Loaded, Rendered };

    EncodedAhead() = default;
    EncodedAhead(StoreRecipe recipe, Of of, std::vector<std::uint8_t> bytes);

    /// The bytes made for `wanted` when the picture to store, behind `stored`, is the one they were
    /// made of; nothing otherwise, or when none were made (a failure to encode is met again by the
    /// store itself, in its own order).
    std::optional<std::vector<std::uint8_t>> take(const StoreRecipe &wanted, kit::PictureHandle stored,
                                                  const TakenAhead &taken);

private:
    StoreRecipe m_recipe;
    Of m_of = Of::Loaded;
    std::optional<std::vector<std::uint8_t>> m_bytes;
};

/// The pictures of a batch run loaded and rendered on threads of their own ahead of their turn,
/// several at once, while the run reports and stores them one at a time in its order.
///
/// Each is the kit's work on the same file with the same choices, so the bytes are those the run
/// would make in turn (a store never replaces a source before its turn), and a failure is kept
/// and raised at the step that would have met it. A file changed or gone by its turn is loaded
/// again then, as it stands. No more pictures are under way or waiting than the process has
/// cores, and a picture is read only once the pixels its header declares fit in kPixelsAhead
/// beside those of the others (or its turn has come), so that a batch of large pictures holds a
/// few at a time whatever the sizes of those before them; each gets its share of the cores for
/// its kernels.
class PicturesAhead {
public:
    /// For the run's list of pictures; a recipe with no render mode loads them only, and with no
    /// store recipe nothing is encoded.
    PicturesAhead(const QStringList &sources, ColourRecipe recipe, std::optional<StoreRecipe> store);
    /// The pictures under way are finished, the rest are not begun.
    ~PicturesAhead();
    PicturesAhead(const PicturesAhead &) = delete;
    PicturesAhead &operator=(const PicturesAhead &) = delete;

    /// The picture at this position of the list as loaded, once it is; raises the load's failure.
    /// The run has then done with the pictures before it.
    kit::Picture takeLoaded(std::size_t position);

    /// Its colour process; call after takeLoaded for the same position.
    RenderedAhead takeRendered(std::size_t position);

    /// Its encoding for the store; call after takeLoaded for the same position.
    EncodedAhead takeEncoded(std::size_t position);

private:
    enum class State { Waiting, UnderWay, Done };

    /// What tells a file's change: it is the same file, untouched, while these stay the same.
    struct FileStamp {
        dev_t device;
        ino_t inode;
        mode_t mode;
        off_t size;
        std::int64_t modified; // ns
        std::int64_t changed;  // ns
        bool operator==(const FileStamp &) const = default;
    };
    static std::optional<FileStamp> stampOf(const kit::FilePath &path);

    struct Slot {
        explicit Slot(kit::FilePath file)
            : path(std::move(file))
        {}

        kit::FilePath path;
        State state = State::Waiting;
        std::optional<FileStamp> stamp; // as the file was read, when it did not change meanwhile
        std::uint64_t pixels = 0;       // declared, then as loaded
        kit::Picture loaded;
        std::exception_ptr loadFailure;
        RenderedAhead rendered;
        EncodedAhead encoded;
    };

    /// A picture as read, with the stamp of its file when it did not change meanwhile.
    struct Loading {
        kit::Picture picture;
        std::optional<kit::ColourHistogram> colours; // counted as it was decoded, for the colour process
        std::exception_ptr failure;
        std::optional<FileStamp> stamp;
    };

    void serve();
    bool mayBeginAnother() const;
    bool hasRoomFor(std::size_t position, std::uint64_t pixels) const;
    void make(std::size_t position, kit::PaletteSearch &search, std::unique_lock<std::mutex> &lock);
    bool waitForRoom(std::size_t position, std::unique_lock<std::mutex> &lock);
    bool countsColoursAsDecoded(int threads) const;
    static Loading load(const kit::FilePath &path, bool countColours);
    RenderedAhead renderedAhead(const Loading &loading, kit::PaletteSearch &search, int threads) const;
    EncodedAhead encodedAhead(const kit::Picture &loaded, const RenderedAhead &rendered) const;
    void doneWithSlotsBefore(std::size_t position);

    const ColourRecipe m_recipe;
    const std::optional<StoreRecipe> m_store;
    const int m_cores;
    std::vector<Slot> m_slots;
    std::size_t m_next = 0;    // the first slot not begun
    std::size_t m_current = 0; // the slot of the run's turn: those before it are done with
    int m_underWay = 0;
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_begin;
    std::condition_variable m_done;
    std::unique_ptr<kit::PaletteSearch> m_callersSearch; // for a picture no worker began
    std::vector<std::jthread> m_workers;                 // last, so that they stop before the rest goes
};

} // namespace orvell::engine
