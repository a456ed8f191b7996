// The lab's switches: what each stand-in of lab_calls.h changes in the
// viewer's frame. As the program has them, every stand-in makes its real
// call and the frame is the viewer's own.
//
// Written as an address's fragment, the switches the program's way left out:
//   depth=off            glEnable(GL_DEPTH_TEST) becomes glDisable
//   pushpop=ROW          that row's glPushMatrix and glPopMatrix are left out
//   projection=perspective  gluPerspective in place of glOrtho
//   clear=off            glClear is left out
//   outlines=off         glutWireCube draws nothing
//   hide=ROW,ROW...      those rows draw nothing
//   order=ROW:LETTERS    that row's glTranslatef (t), glRotatef (r) and
//                        glScalef (s) written in another order, srt say
//   window=WIDTHxHEIGHT  the window of that many pixels, reshaped to it
//   pixel=COLUMN,ROW     no call changed: the pixel whose history is shown,
//                        from the top left
// joined by '&', rows numbered from 1 as the how-it-works page's table is.
#pragma once

#include <string>
#include <vector>

#include "glut_include.h"

struct LabSwitches {
  static constexpr int rowCount = 14;  // the rows of the scene's table
  bool depthTest = true;
  int rowWithoutPushPop = 0;  // 0: every row keeps its push and pop
  bool perspective = false;
  bool clear = true;
  bool outlines = true;
  bool rowHidden[rowCount + 1] = {};  // by row number; [0] is unused
  int reorderedRow = 0;               // 0: every row's transforms as written
  std::string transformOrder = "trs";
  int windowWidth = 0;  // 0: the window as it is
  int windowHeight = 0;
  int pixelColumn = -1;  // -1: no pixel's history
  int pixelRow = -1;
};

extern LabSwitches labSwitches;

// Reads switches from a fragment (with or without its '#'). Returns an empty
// string, or what is wrong with it; on a fault the switches are as the
// program has them.
std::string parseSwitches(const std::string& fragment, LabSwitches& switches);

// The fragment of the switches, empty for the program's own.
std::string formatSwitches(const LabSwitches& switches);

// Starts counting rows afresh, as a glClear does: for a drawing of the
// scene's rows that is not the viewer's frame.
void beginRows();

// Called after each frame the viewer swaps in, where set: the lab's page
// draws its view from outside there.
extern void (*afterFrame)();

// Whether the viewer's glutPostRedisplay asks for a frame: not while the
// view from outside traces the orbit with the viewer's idle.
extern bool redisplayAsked;

// The distance from the origin at which the perspective frames what the
// orthographic projection shows: where the camera starts.
constexpr double framedDistance = 20;

// A draw of the frame: a call that puts pixels on the screen, numbered from
// 1 in each frame, in the row whose push it sits in (0 for the axes). A
// hidden row's draws, and left-out outlines, are no draws.
struct FrameDraw {
  int number;
  int row;
  std::string call;
};

// Which of the frame's draws are made, for a pixel's history
// (pixel_history.cpp); every other call of the frame is made as ever.
struct DrawReplay {
  bool active = false;
  int first = 1;
  int last = 0;
  bool depthWritten = false;     // with the depth test off, it writes depths and tests nothing
  std::vector<FrameDraw> draws;  // the frame's draws so far, made or not
};

extern DrawReplay drawReplay;

// The box of the last glOrtho the viewer asked for: left, right, bottom,
// top, near, far.
extern double lastOrtho[6];

// The frames the viewer has swapped in.
extern long framesSwapped;

// The stand-ins, which lab_calls.h puts in place of the real calls.
void labEnable(GLenum capability);
void labClear(GLbitfield mask);
void labPushMatrix();
void labPopMatrix();
void labOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearPlane,
              GLdouble farPlane);
void labSolidCube(GLdouble edge);
void labWireCube(GLdouble edge);
void labSolidSphere(GLdouble radius, GLint slices, GLint stacks);
void labCylinder(GLUquadric* quadric, GLdouble baseRadius, GLdouble topRadius, GLdouble height,
                 GLint slices, GLint stacks);
void labBegin(GLenum mode);
void labVertex3f(GLfloat x, GLfloat y, GLfloat z);
void labEnd();
void labTranslatef(GLfloat x, GLfloat y, GLfloat z);
void labRotatef(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z);
void labScalef(GLfloat x, GLfloat y, GLfloat z);
void labSwapBuffers();
void labPostRedisplay();
