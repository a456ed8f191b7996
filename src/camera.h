// Orbit camera: the state that decides the view, the idle tick that moves the
// eye around the origin, and the keys that change the orbit.
#pragma once

// Look-at parameters handed to gluLookAt by every frame.
extern double eyeX, eyeY, eyeZ;
extern double centerX, centerY, centerZ;
extern double upX, upY, upZ;

// Orbit parameters from which each tick places the eye.
extern double radius;     // world units from the orbit's axis
extern double angle;      // radians
extern double angleStep;  // radians per tick
extern char orbitAxis;    // 'x', 'y' or 'z'

// Gives every camera variable its start value.
void initCamera();

// GLUT idle callback: one orbit step, then a redisplay.
void idle();

// GLUT keyboard callback: x y z pick the axis, i m move in and out,
// j k slow down and speed up. The pointer position is ignored.
void keyboard(unsigned char key, int x, int y);
