#pragma once

namespace orvell::engine {

inline constexpr int kCanvasWidth = 800;
inline constexpr int kCanvasHeight = 600;
inline constexpr int kMostPalettePictures = 100;

/// How the palette run lays n pictures on its canvas: k by k tiles, sizes rounded down.
struct TileGeometry {
    int tilesAcross = 0;
    int tilesDown = 0;
    int tileWidth = 0;
    int tileHeight = 0;
};

/// The grid for n pictures: k is the nearest whole square root of n.
TileGeometry tileGeometry(int pictureCount);

} // namespace orvell::engine
