// Frames as PNG files: 8-bit RGB, kept in memory bottom row first as GL
// reads them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // bottom row first
};

// Returns an empty string, or why the file could not be written.
std::string writePng(const std::string& path, const Frame& frame);

// Returns an empty string, or why the file could not be read. Any PNG is
// converted to 8-bit RGB.
std::string readPng(const std::string& path, Frame& frame);
