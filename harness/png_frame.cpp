#include "png_frame.h"

#include <png.h>

#include <algorithm>

namespace {

constexpr int bytesPerPixel = 3;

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
    if (difference.pixels++ == 0) {
      difference.firstColumn = static_cast<long>(pixel) % a.width;
      difference.firstRow = a.height - 1 - static_cast<long>(pixel) / a.width;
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
