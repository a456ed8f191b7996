// A recording double of the GL, GLU and GLUT functions the viewer calls.
// Linked in place of the real libraries, it keeps each call with its
// arguments, widened to double, so a test can read back what the code did.
// Any function the viewer calls beyond these fails to link.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "glut_include.h"

struct GlCall {
  std::string function;
  std::vector<double> arguments;
  std::string text{};            // the window title, for glutCreateWindow
  const void* handle = nullptr;  // the quadric, for the quadric calls

  bool operator==(const GlCall& other) const
  {
    return function == other.function && arguments == other.arguments && text == other.text &&
           handle == other.handle;
  }
};

std::ostream& operator<<(std::ostream& out, const GlCall& call);

struct RegisteredCallbacks {
  void (*reshape)(int, int) = nullptr;
  void (*display)() = nullptr;
  void (*idle)() = nullptr;
  void (*keyboard)(unsigned char, int, int) = nullptr;
};

extern std::vector<GlCall> recordedCalls;
extern RegisteredCallbacks registeredCallbacks;

// Run when the code under test enters glutMainLoop, which then returns.
extern std::function<void()> onMainLoop;

// What the double's gluNewQuadric hands out.
GLUquadric* fakeQuadric();

// Forgets every call and callback recorded so far.
void resetRecorder();
