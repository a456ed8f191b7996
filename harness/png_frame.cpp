#include "png_frame.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int bytesPerPixel = 3;
constexpr int roundingStep = 1;                             // per channel, in 0..255
constexpr std::uint8_t outline[bytesPerPixel] = {0, 0, 0};  // the scene's outlines are black

bool alike(const std::uint8_t* p, const std::uint8_t* q)
{
  for (int channel = 0; channel < bytesPerPixel; ++channel)
    if (std::abs(p[channel] - q[channel]) > roundingStep)
      return false;
  return true;
}

// Whether the colour at p is in frame b within one pixel of (column, row).
bool nearby(const std::uint8_t* p, const Frame& b, long column, long row)
{
  for (long y = std::max(0L, row - 1); y <= std::min<long>(b.height - 1, row + 1); ++y)
    for (long x = std::max(0L, column - 1); x <= std::min<long>(b.width - 1, column + 1); ++x)
      if (alike(p, &b.rgb[static_cast<std::size_t>((y * b.width + x) * bytesPerPixel)]))
        return true;
  return false;
}

// GL hands the rows over bottom first, which a negative row stride tells libpng.
png_int_32 bottomUpRowStride(int width) { return -width * bytesPerPixel; }

}  // namespace

FrameDifference compareFrames(const Frame& a, const Frame& b)
{
  FrameDifference difference;
  const auto pixels = a.rgb.size() / bytesPerPixel;
  for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
    const auto* p = &a.rgb[pixel * bytesPerPixel];
    const auto* q = &b.rgb[pixel * bytesPerPixel];
    if (std::equal(p, p + bytesPerPixel, q))
      continue;
    const long column = static_cast<long>(pixel) % a.width;
    const long row = static_cast<long>(pixel) / a.width;
    if (difference.pixels++ == 0) {
      difference.firstColumn = column;
      difference.firstRow = a.height - 1 - row;
    }
    // An edge drawn a pixel over: each colour is near in the other frame.
    if (nearby(p, b, column, row) && nearby(q, a, column, row))
      continue;
    // An outline at its face's depth, shown in one frame and hidden by its
    // face in the other: the face's colour is beside the outline.
    if ((std::equal(p, p + bytesPerPixel, outline) && nearby(q, a, column, row)) ||
        (std::equal(q, q + bytesPerPixel, outline) && nearby(p, b, column, row)))
      continue;
    if (difference.notNearby++ == 0) {
      difference.firstNotNearbyColumn = column;
      difference.firstNotNearbyRow = a.height - 1 - row;
    }
  }
  return difference;
}

std::string writePng(const std::string& path, const Frame& frame)
{
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path.c_str(), 0, frame.rgb.data(),
                              bottomUpRowStride(frame.width), nullptr) == 0)
    return "cannot write " + path + ": " + image.message;
  return {};
}

std::string readPng(const std::string& path, Frame& frame)
{
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
    return "cannot read " + path + ": " + image.message;
  image.format = PNG_FORMAT_RGB;
  frame.width = static_cast<int>(image.width);
  frame.height = static_cast<int>(image.height);
  frame.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, frame.rgb.data(), bottomUpRowStride(frame.width),
                            nullptr) == 0) {
    png_image_free(&image);
    return "cannot read " + path + ": " + image.message;
  }
  return {};
}
