// The viewer's frame: the window, the wiring of GLUT's callbacks and the
// orthographic projection that follows the window's shape.
#pragma once

// Opens the window, wires the callbacks, readies the camera and the quadric,
// and hands control to GLUT's main loop. GLUT takes its own options from the
// command line.
int runViewer(int argc, char* argv[]);

// GLUT reshape callback: the viewport covers the window and the shorter side
// spans 60 world units, so the picture is never stretched.
void reshape(int width, int height);
