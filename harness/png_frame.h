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

// How two frames of the same size differ.
struct FrameDifference {
  long pixels = 0;
  long firstColumn = -1, firstRow = -1;  // row 0 at the top, as image viewers count
};

FrameDifference compareFrames(const Frame& a, const Frame& b);

// Returns an empty string, or why the file could not be written.
std::string writePng(const std::string& path, const Frame& frame);

// Returns an empty string, or why the file could not be read. Any PNG is
// converted to 8-bit RGB.
std::string readPng(const std::string& path, Frame& frame);
