// Brings in GLUT, which also brings in gl.h and glu.h; Apple keeps its
// GLUT header under GLUT/ rather than GL/.
#pragma once

#ifdef __APPLE__
#define GL_SILENCE_DEPRECATION
#include <GLUT/glut.h>
#else
#include <GL/glut.h>
#endif
