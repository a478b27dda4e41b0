/*
 * Keeps pictures in one process-wide table, each with a count of its holders, and hands them out
 * by 16-bit handle. A handle is the slot number plus one, which leaves 0 free to mean none. Adding
 * a picture does not hold it: PictureRef retains on construction and releases on destruction, and
 * the release that uses up the count frees the picture and empties its slot. Looking up the
 * picture of an empty slot throws, while retaining or releasing it does nothing.
 */
#include "picturetable.h"

#include <limits>
#include <memory>
#include <vector>

#include "kit/kiterror.h"

namespace orvell::kit {

namespace {

struct Entry {
    // Held by pointer so that a reference from pictureOf stays valid when m_entries grows and
    // moves its entries; null marks an empty slot.
    std::unique_ptr<Picture> picture;
    int holders = 0;
};

constexpr int kMaxHandle = std::numeric_limits<PictureHandle>::max();

class PictureTable {
public:
    PictureHandle add(Picture picture)
    {
        const int slot = freeSlot();
        m_entries[std::size_t(slot)] = Entry{std::make_unique<Picture>(std::move(picture)), 0};
        ++m_live;
        m_next = slot + 1;
        return PictureHandle(slot + 1);
    }

    Entry *find(PictureHandle handle)
    {
        if (handle <= 0 || std::size_t(handle) > m_entries.size())
            return nullptr;
        Entry &entry = m_entries[std::size_t(handle - 1)];
        return entry.picture ? &entry : nullptr;
    }

    void free(Entry &entry)
    {
        entry.picture.reset();
        entry.holders = 0;
        --m_live;
    }

    int live() const { return m_live; }

private:
    // Handles are given out round the table, so a handle that was just freed is not at once
    // reused for another picture.
    int freeSlot()
    {
        // The table grows until it has 32767 slots, the highest handle; only then does the search
        // wrap round and reuse empty ones.
        if (m_entries.size() < std::size_t(kMaxHandle) && m_next >= int(m_entries.size())) {
            m_entries.emplace_back();
            return int(m_entries.size()) - 1;
        }
        for (int tried = 0; tried < int(m_entries.size()); ++tried) {
            const int slot = (m_next + tried) % int(m_entries.size());
            if (!m_entries[std::size_t(slot)].picture)
                return slot;
        }
        if (m_entries.size() < std::size_t(kMaxHandle)) {
            m_entries.emplace_back();
            return int(m_entries.size()) - 1;
        }
        throw KitError(KitErrorCode::TooManyPictures);
    }

    std::vector<Entry> m_entries;
    int m_next = 0;
    int m_live = 0;
};

PictureTable &table()
{
    static PictureTable pictures;
    return pictures;
}

Entry &entryOf(PictureHandle handle)
{
    Entry *entry = table().find(handle);
    if (!entry)
        throw KitError(KitErrorCode::InvalidPicture);
    return *entry;
}

} // namespace

PictureHandle addPicture(Picture picture)
{
    return table().add(std::move(picture));
}

const Picture &pictureOf(PictureHandle handle)
{
    return *entryOf(handle).picture;
}

Picture &mutablePictureOf(PictureHandle handle)
{
    return *entryOf(handle).picture;
}

bool isValidHandle(PictureHandle handle)
{
    return table().find(handle) != nullptr;
}

void retainPicture(PictureHandle handle)
{
    if (Entry *entry = table().find(handle))
        ++entry->holders;
}

void releasePicture(PictureHandle handle)
{
    Entry *entry = table().find(handle);
    // A picture that was never retained has a count of 0, so a single release takes it to -1 and
    // frees it as well.
    if (entry && --entry->holders <= 0)
        table().free(*entry);
}

int livePictureCount()
{
    return table().live();
}

PictureRef::PictureRef(PictureHandle handle)
    : m_handle(handle)
{
    retainPicture(m_handle);
}

PictureRef::PictureRef(const PictureRef &other)
    : PictureRef(other.m_handle)
{}

PictureRef &PictureRef::operator=(const PictureRef &other)
{
    reset(other.m_handle);
    return *this;
}

PictureRef::~PictureRef()
{
    releasePicture(m_handle);
}

void PictureRef::reset(PictureHandle handle)
{
    // Retain comes first: if handle is the one already held and this is its only holder, releasing
    // first would free the picture being kept.
    retainPicture(handle);
    releasePicture(m_handle);
    m_handle = handle;
}

} // namespace orvell::kit
