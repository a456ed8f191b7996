// A pixel's history, read back from the frame drawn again call by call. Each
// drawing touches the one pixel only (a scissor), starts from the pixel's
// value as it was, and is read back as its colour and its depth. GL lets no
// depth be read back on the web, so a depth is found as the depth test sees
// it: a probe at a known depth, drawn with the depth test and no depth
// written, shows whether the pixel's depth lies beyond it, and halving the
// span between the probes that pass and fail finds the depth to a fraction
// of the depth buffer's step.

#include "pixel_history.h"

#include <cstdio>

#include "glut_include.h"
#include "switches.h"

namespace {

constexpr int depthSteps = 26;  // halvings: past the 24 bits of a depth buffer
constexpr int colourLevels = 255;
// A probe this near the far plane passes wherever nothing drew.
constexpr double nearlyFarthest = 1 - 1.0 / (1 << 20);

int pixelX = 0, pixelY = 0;  // as GL counts them, row 0 at the bottom
GLfloat programsClearColour[4] = {};

std::array<int, 3> readColour()
{
  unsigned char rgba[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(pixelX, pixelY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

// Whether a fragment at this depth would pass the depth test at the pixel.
// Leaves the pixel's colour black.
bool probePasses(double depth)
{
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(programsClearColour[0], programsClearColour[1], programsClearColour[2],
               programsClearColour[3]);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_FALSE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor3f(1, 1, 1);
  // One triangle over the whole window, at the depth asked for.
  const auto z = static_cast<GLfloat>(2 * depth - 1);
  glBegin(GL_TRIANGLES);
  glVertex3f(-1, -1, z);
  glVertex3f(3, -1, z);
  glVertex3f(-1, 3, z);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glDepthMask(GL_TRUE);
  return readColour()[0] == colourLevels;
}

// The least probe depth that fails, which a depth cleared to it restores.
double readDepth()
{
  if (probePasses(nearlyFarthest))
    return 1;
  if (!probePasses(0))
    return 0;
  double passes = 0;
  double fails = nearlyFarthest;
  for (int step = 0; step < depthSteps; ++step) {
    const double middle = (passes + fails) / 2;
    (probePasses(middle) ? passes : fails) = middle;
  }
  return fails;
}

PixelValue readPixel()
{
  PixelValue value;
  value.colour = readColour();
  value.depth = readDepth();
  return value;
}

// Sets the pixel, and leaves the clear colour the program's.
void setPixel(const PixelValue& value)
{
  glClearColor(static_cast<GLfloat>(value.colour[0]) / colourLevels,
               static_cast<GLfloat>(value.colour[1]) / colourLevels,
               static_cast<GLfloat>(value.colour[2]) / colourLevels, 1);
  glClearDepth(value.depth);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearDepth(1);
  glClearColor(programsClearColour[0], programsClearColour[1], programsClearColour[2],
               programsClearColour[3]);
}

bool operator==(const PixelValue& a, const PixelValue& b)
{
  return a.colour == b.colour && a.depth == b.depth;
}

// The frame drawn over the pixel's value START with only draws FIRST to
// LAST made, and the pixel after it.
PixelValue drawnOver(const PixelValue& start, int first, int last, bool depthWritten,
                     void (*frame)())
{
  setPixel(start);
  drawReplay.active = true;
  drawReplay.first = first;
  drawReplay.last = last;
  drawReplay.depthWritten = depthWritten;
  frame();
  drawReplay.active = false;
  drawReplay.depthWritten = false;
  glDepthFunc(GL_LESS);
  return readPixel();
}

// With at most PLACES decimals, and no zeros after the last digit.
std::string decimal(double value, int places)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  std::string written = text;
  if (written.find('.') != std::string::npos) {
    written.erase(written.find_last_not_of('0') + 1);
    if (written.back() == '.')
      written.pop_back();
  }
  return written == "-0" ? "0" : written;
}

// As the program writes its colours, with the depth beside.
std::string valueText(const PixelValue& value)
{
  std::string text = "colour (";
  for (std::size_t channel = 0; channel < value.colour.size(); ++channel)
    text += (channel ? ", " : "") +
            decimal(static_cast<double>(value.colour[channel]) / colourLevels, 2);
  return text + "), depth " + decimal(value.depth, 4);
}

std::string drawName(const PixelDraw& draw)
{
  return "draw " + std::to_string(draw.number) + ", " +
         (draw.row == 0 ? std::string("the axes") : "row " + std::to_string(draw.row)) + ", " +
         draw.call;
}

}  // namespace

PixelHistory pixelHistory(int column, int row, int height, void (*frame)())
{
  PixelHistory history;
  history.column = column;
  history.row = row;
  history.depthTest = labSwitches.depthTest;
  history.cleared = labSwitches.clear;
  pixelX = column;
  pixelY = height - 1 - row;
  glGetFloatv(GL_COLOR_CLEAR_VALUE, programsClearColour);
  glEnable(GL_SCISSOR_TEST);
  glScissor(pixelX, pixelY, 1, 1);

  history.before = readPixel();
  history.afterClear = drawnOver(history.before, 1, 0, false, frame);
  const std::vector<FrameDraw> draws = drawReplay.draws;
  const PixelValue cleared{{}, 1};
  PixelValue now = history.afterClear;
  std::size_t onTop = 0;  // the draw in history.draws whose value the pixel holds, from 1
  for (const FrameDraw& draw : draws) {
    const PixelValue alone = drawnOver(cleared, draw.number, draw.number, true, frame);
    if (alone.depth >= 1)
      continue;
    PixelDraw drawn{draw.number, draw.row, draw.call, alone, true, 0, 0};
    const PixelValue after = drawnOver(history.before, 1, draw.number, false, frame);
    drawn.kept = !history.depthTest || !(after == now);
    if (drawn.kept) {
      if (onTop != 0)
        history.draws[onTop - 1].coveredBy = draw.number;
      onTop = history.draws.size() + 1;
    } else if (onTop != 0) {
      drawn.behind = history.draws[onTop - 1].number;
    }
    history.draws.push_back(drawn);
    now = after;
  }
  history.shown = now;

  setPixel(history.before);
  glDisable(GL_SCISSOR_TEST);
  if (!labSwitches.depthTest)
    glDisable(GL_DEPTH_TEST);
  return history;
}

std::vector<std::string> historyLines(const PixelHistory& history)
{
  std::vector<std::string> lines{"before the frame: " + valueText(history.before)};
  lines.push_back(history.cleared ? "glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT): " +
                                        valueText(history.afterClear)
                                  : "glClear left out: the pixel keeps its colour and depth");
  for (const PixelDraw& draw : history.draws) {
    std::string outcome;
    if (!history.depthTest)
      outcome = "drawn over what was there, with no depth test";
    else if (draw.kept)
      outcome = "kept by the depth test";
    else if (draw.behind != 0)
      outcome = "hidden by the depth test behind draw " + std::to_string(draw.behind);
    else
      outcome = "hidden by the depth test behind the depth before the frame";
    if (draw.coveredBy != 0)
      outcome += ", later covered by draw " + std::to_string(draw.coveredBy);
    lines.push_back(drawName(draw) + ": " + valueText(draw.brought) + ": " + outcome);
  }
  lines.push_back("on the screen: " + valueText(history.shown));
  return lines;
}
