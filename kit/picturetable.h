#pragma once

#include <cstdint>

#include "kit/picture.h"

namespace orvell::kit {

/// A picture handle; 0 means none.
using PictureHandle = std::int16_t;

/// Adds a picture to the table and returns its handle. The picture is freed once the holders
/// that retain it have all released it.
[[nodiscard]] PictureHandle addPicture(Picture picture);

/// The picture behind a handle; a KitError for 0 or a handle that holds nothing.
const Picture &pictureOf(PictureHandle handle);

/// The picture behind a handle, to be changed in place.
Picture &mutablePictureOf(PictureHandle handle);

/// True when the handle names a picture of the table.
bool isValidHandle(PictureHandle handle);

/// A holder takes a reference to the picture; 0 is ignored.
void retainPicture(PictureHandle handle);

/// A holder gives up its reference; the picture is freed with the last one. 0 is ignored.
void releasePicture(PictureHandle handle);

/// The number of pictures the table holds, for checks that a batch does not grow memory.
int livePictureCount();

/// Holds a reference to a picture for its lifetime.
class PictureRef {
public:
    PictureRef() = default;
    explicit PictureRef(PictureHandle handle);
    PictureRef(const PictureRef &other);
    PictureRef &operator=(const PictureRef &other);
    ~PictureRef();

    PictureHandle handle() const { return m_handle; }
    const Picture &picture() const { return pictureOf(m_handle); }
    void reset(PictureHandle handle = 0);

private:
    PictureHandle m_handle = 0;
};

} // namespace orvell::kit
