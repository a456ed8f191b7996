// The learner's lab stands in for the calls of the viewer's frame that a
// switch can change. This header is forced into the lab's own build of the
// viewer's modules (-include, lab/CMakeLists.txt) and into nothing else: it
// renames each switchable call to its stand-in in switches.cpp, which makes
// the real call unless a switch says otherwise. The viewer's own build never
// sees it, so src/ stays exactly the viewer, and the lab's page and its
// desktop frame renderer draw a switched frame with the same stand-ins.
//
// Rows of the scene's table are told apart by counting the frame's outermost
// glPushMatrix calls since its glClear: each row's drawing sits between one
// such push and its pop.
#pragma once

#include "switches.h"

// NOLINTBEGIN(cppcoreguidelines-macro-usage): the renaming is what the header is for
#define glEnable labEnable
#define glClear labClear
#define glPushMatrix labPushMatrix
#define glPopMatrix labPopMatrix
#define glOrtho labOrtho
#define glutSolidCube labSolidCube
#define glutWireCube labWireCube
#define glutSolidSphere labSolidSphere
#define gluCylinder labCylinder
#define glBegin labBegin
#define glVertex3f labVertex3f
#define glEnd labEnd
#define glTranslatef labTranslatef
#define glRotatef labRotatef
#define glScalef labScalef
#define glutSwapBuffers labSwapBuffers
#define glutPostRedisplay labPostRedisplay
// NOLINTEND(cppcoreguidelines-macro-usage)
