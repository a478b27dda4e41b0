#pragma once

#include "kit/parallel.h"
#include "kit/picture.h"
#include "kit/rect.h"

namespace orvell::kit {

/// Draws the source stretched over the rectangle of the 24-bit target, each target pixel the
/// area-weighted mean of the source pixels it covers; parts outside the target are clipped. A
/// large source is shared out among up to `threads` threads, with the same result.
void stretchInto(const Picture &source, Picture &target, Rect rect, int threads = defaultThreadCount());

/// Draws the source unscaled with its top left corner at the rectangle's, clipped to the
/// rectangle and the 24-bit target.
void copyInto(const Picture &source, Picture &target, Rect rect);

} // namespace orvell::kit
