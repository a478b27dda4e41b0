#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "kit/jpegscans.h"

namespace orvell::kit {

/// The coefficient blocks of one component, row by row, 64 coefficients a block in natural
/// order, as libjpeg keeps them: the rows and columns padded to whole MCUs.
struct CoefficientPlane {
    std::int16_t *blocks = nullptr;
    std::size_t blocksPerRow = 0;
    std::size_t rows = 0;

    [[nodiscard]] std::int16_t *block(std::size_t row, std::size_t column) const
    {
        return blocks + (row * blocksPerRow + column) * 64;
    }
};

/// Called before each row of MCUs a scan decodes (each row of blocks of a scan of one component)
/// with the rows done so far; false stops the scan.
using BeforeScanRow = std::function<bool(int rowsDone)>;

/// Decodes a scan of a progressive JPEG into the planes of the frame's components, which hold
/// what the scans before it left. Gives the coefficients libjpeg gives, or false where libjpeg
/// would warn or fail (a code no table has, data that ends before the scan or runs on long
/// after it, a refinement of more than one bit, a DC value out of range) or would write past the
/// scan's band, where another scan may be writing.
[[nodiscard]] bool decodeScan(const JpegScan &scan, const JpegFrame &frame,
                              std::span<const CoefficientPlane> planes, const BeforeScanRow &beforeRow = {});

} // namespace orvell::kit
