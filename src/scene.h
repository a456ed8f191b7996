// The scene: axes, three bars, five figures and three blocks with slabs,
// drawn afresh in every frame from the camera state.
#pragma once

#include "glut_include.h"

// The one quadric through which every cylinder and frustum is drawn.
// Made at start-up and kept for the life of the process.
extern GLUquadric* quadric;

// GLUT display callback: clears, sets the view, draws the scene, swaps.
void display();

// The scene's two parts in the current modelview frame, as display draws
// them after the look-at: the red axes, then the fourteen objects in order.
void drawAxes();
void drawObjects();

// One figure, a grey rod on a teal ball over two teal frusta, in the current
// modelview frame; leaves the matrix as it found it and the colour teal.
void drawFigure();
