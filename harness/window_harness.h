// Opens windows the way the viewer does, but without entering GLUT's main
// loop, so that a test or benchmark can draw frames itself.
#pragma once

// Initialises GLUT, the camera and the quadric once.
void startHarness();

// Makes a window of this size current, opening it and waiting until it shows
// on first use. Returns false if it never showed.
bool useWindow(int width, int height);
