// A pixel's history: what each call of the viewer's frame did to one pixel,
// found by drawing the frame again, through the lab's stand-ins, with only
// some of its draws made and only that pixel touched, and reading the pixel
// back. The history is of the frame drawn from the state the program is in,
// over what the screen shows: with glClear as the program has it, the frame
// on the screen.
#pragma once

#include <array>
#include <string>
#include <vector>

struct PixelValue {
  std::array<int, 3> colour{};  // 0 to 255 each
  double depth = 1;
};

struct PixelDraw {
  int number = 0;
  int row = 0;  // 0 for the axes
  std::string call;
  PixelValue brought;  // the draw's own fragment there, as if it were drawn alone
  bool kept = false;   // it changed the pixel
  int behind = 0;      // when not kept: the draw whose depth hid it, 0 for the pixel's before
  int coveredBy = 0;   // when kept: the later draw that changed the pixel again, or 0
};

struct PixelHistory {
  int column = 0, row = 0;  // row 0 at the top, as the picture's pointer counts
  bool depthTest = true;
  PixelValue before;
  bool cleared = true;
  PixelValue afterClear;
  std::vector<PixelDraw> draws;  // only those that covered the pixel, in call order
  PixelValue shown;
};

// The history of a pixel of the current window, HEIGHT pixels high, drawn
// by frame (the viewer's display). The pixel is put back as it was.
PixelHistory pixelHistory(int column, int row, int height, void (*frame)());

// The history as lines of text, one a list item: the pixel before the
// frame, the clear, each draw that covered it, the colour on the screen.
std::vector<std::string> historyLines(const PixelHistory& history);
