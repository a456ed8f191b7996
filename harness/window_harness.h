// Opens windows the way the viewer does, but without entering GLUT's main
// loop, so that a test or benchmark can draw frames itself.
#pragma once

#include <string>

#include "png_frame.h"

// Initialises GLUT, the camera and the quadric once.
void startHarness();

// Makes a window of this size current, opening it and waiting until it shows
// on first use. Returns false if it never showed.
bool useWindow(int width, int height);

// The frame that display() has just swapped in the current window.
Frame readShownFrame(int width, int height);

// The renderer of the current window, as "RENDERER | VERSION" from GL's own
// strings: frames are the same, bit for bit, only on the same one.
std::string rendererName();
