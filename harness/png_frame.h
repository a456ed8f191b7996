// Frames: 8-bit RGB, kept in memory bottom row first as GL reads them back,
// compared pixel for pixel and kept as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // bottom row first
};

// How two frames of the same size differ. A differing pixel is one a
// renderer may settle otherwise, a tie, when its colour, give or take a step
// of rounding in each channel, is in the other frame too within one pixel
// of it, each way round (an edge drawn a pixel over), or when it is an
// outline's black in one frame and, in the other, the colour beside that
// black in the first (an outline at its face's depth, hidden by the face in
// one of them). A wrong colour, or an object moved, missing or seen from
// elsewhere, leaves pixels whose colour is nowhere near in the other frame.
struct FrameDifference {
  long pixels = 0;
  long firstColumn = -1, firstRow = -1;  // row 0 at the top, as image viewers count
  long notNearby = 0;                    // differing pixels that no tie explains
  long firstNotNearbyColumn = -1, firstNotNearbyRow = -1;
};

FrameDifference compareFrames(const Frame& a, const Frame& b);

// Returns an empty string, or why the file could not be written.
std::string writePng(const std::string& path, const Frame& frame);

// Returns an empty string, or why the file could not be read. Any PNG is
// converted to 8-bit RGB.
std::string readPng(const std::string& path, Frame& frame);
