#pragma once

#include "kit/distinctcolours.h"
#include "kit/picture.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace orvell::kit {

/// Wu's cut made on colours themselves rather than on a grid of cells: the box of the largest
/// squared error is cut across the channel and at the level that most lower it, until there are
/// `entries` boxes or each box holds one colour; each box's mean is an entry. Two entries always
/// differ, as two boxes do on the channel some cut parted them by.
[[nodiscard]] Palette cutColours(std::vector<ColourCount> colours, int entries);

/// Wu's cut of the picture's own colours when they fill too few cells of a grid of
/// 2^bitsPerChannel levels a channel for a cut of those cells into `entries` boxes to use them
/// all: a grey ramp's 256 levels lie in 64 cells of a 6-bit grid. Nothing otherwise.
///
/// occupiedCells is the number of non-empty cells of that grid. Few cells hold few colours, so
/// the picture's colours are counted only then, and stay few.
[[nodiscard]] std::optional<Palette> cutOfNarrowGamut(const Picture &rgb24, int entries,
                                                      std::size_t occupiedCells, int bitsPerChannel);

} // namespace orvell::kit
