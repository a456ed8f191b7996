/*
 * Stands in for GL, GLU and GLUT at link time: the functions are defined with C linkage under the
 * libraries' names, and each call becomes an entry in recordedCalls, in call order. The callback
 * setters also keep the function pointer in registeredCallbacks, and glutMainLoop runs onMainLoop
 * where a test has set it. These are shared globals, so a test calls resetRecorder before the code
 * whose calls it wants to read.
 */
#include "gl_recorder.h"

#include <initializer_list>

std::vector<GlCall> recordedCalls;
RegisteredCallbacks registeredCallbacks;
std::function<void()> onMainLoop;

namespace {

// The list holds doubles, and braces refuse to narrow a variable integer to double, so the callers
// below cast integers; floats widen without a cast. The values are copied into the entry, so
// nothing refers to the list afterwards.
void record(const char* function, std::initializer_list<double> arguments = {})
{
  recordedCalls.push_back({function, arguments, {}, nullptr});
}

// Keeps the quadric apart from the numbers, so a test can tell which quadric a call used.
void recordOnQuadric(const char* function, GLUquadric* quad,
                     std::initializer_list<double> arguments)
{
  recordedCalls.push_back({function, arguments, {}, quad});
}

}  // namespace

// Writes a call much as it would stand in source, such as glVertex3f(10, 0, 0), for failure
// messages. The separator is empty until something has been written, so no comma follows the
// bracket.
std::ostream& operator<<(std::ostream& out, const GlCall& call)
{
  out << call.function << '(';
  const char* separator = "";
  if (call.handle) {
    out << "handle " << call.handle;
    separator = ", ";
  }
  if (!call.text.empty()) {
    out << separator << '"' << call.text << '"';
    separator = ", ";
  }
  for (double argument : call.arguments) {
    out << separator << argument;
    separator = ", ";
  }
  return out << ')';
}

// The address of one static byte serves as the handle: never null and the same on each call. There
// is no real quadric behind it, so it can be compared but not given to the real GLU.
GLUquadric* fakeQuadric()
{
  static char storage;
  return reinterpret_cast<GLUquadric*>(&storage);
}

void resetRecorder()
{
  recordedCalls.clear();
  registeredCallbacks = {};
  // A hook may hold references to a finished test's locals, so it is dropped with the rest.
  onMainLoop = nullptr;
}

extern "C" {

void glClear(GLbitfield mask) { record("glClear", {double(mask)}); }
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
{
  record("glClearColor", {r, g, b, a});
}
void glEnable(GLenum cap) { record("glEnable", {double(cap)}); }
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
  record("glViewport", {double(x), double(y), double(width), double(height)});
}
void glMatrixMode(GLenum mode) { record("glMatrixMode", {double(mode)}); }
void glLoadIdentity() { record("glLoadIdentity"); }
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
             GLdouble zFar)
{
  record("glOrtho", {left, right, bottom, top, zNear, zFar});
}
void glPushMatrix() { record("glPushMatrix"); }
void glPopMatrix() { record("glPopMatrix"); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { record("glTranslatef", {x, y, z}); }
void glRotatef(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z)
{
  record("glRotatef", {degrees, x, y, z});
}
void glScalef(GLfloat x, GLfloat y, GLfloat z) { record("glScalef", {x, y, z}); }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { record("glColor3f", {r, g, b}); }
void glBegin(GLenum mode) { record("glBegin", {double(mode)}); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { record("glVertex3f", {x, y, z}); }
void glEnd() { record("glEnd"); }

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
  record("gluLookAt", {eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ});
}
GLUquadric* gluNewQuadric()
{
  record("gluNewQuadric");
  return fakeQuadric();
}
void gluQuadricDrawStyle(GLUquadric* quad, GLenum draw)
{
  recordOnQuadric("gluQuadricDrawStyle", quad, {double(draw)});
}
void gluCylinder(GLUquadric* quad, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                 GLint stacks)
{
  recordOnQuadric("gluCylinder", quad, {base, top, height, double(slices), double(stacks)});
}

// GLUT's own signature, though the double only reads the count.
// NOLINTNEXTLINE(readability-non-const-parameter)
void glutInit(int* argc, char** /*argv*/) { record("glutInit", {double(*argc)}); }
void glutInitDisplayMode(unsigned int mode) { record("glutInitDisplayMode", {double(mode)}); }
void glutInitWindowSize(int width, int height)
{
  record("glutInitWindowSize", {double(width), double(height)});
}
int glutCreateWindow(const char* title)
{
  recordedCalls.push_back({"glutCreateWindow", {}, title, nullptr});
  return 1;
}
void glutReshapeFunc(void (*callback)(int, int))
{
  record("glutReshapeFunc");
  registeredCallbacks.reshape = callback;
}
void glutDisplayFunc(void (*callback)())
{
  record("glutDisplayFunc");
  registeredCallbacks.display = callback;
}
void glutIdleFunc(void (*callback)())
{
  record("glutIdleFunc");
  registeredCallbacks.idle = callback;
}
void glutKeyboardFunc(void (*callback)(unsigned char, int, int))
{
  record("glutKeyboardFunc");
  registeredCallbacks.keyboard = callback;
}
// Real GLUT stays in its loop; returning here lets the code under test run on to its end. The hook
// sees the state as it is at the moment the loop would start.
void glutMainLoop()
{
  record("glutMainLoop");
  if (onMainLoop)
    onMainLoop();
}
void glutPostRedisplay() { record("glutPostRedisplay"); }
void glutSwapBuffers() { record("glutSwapBuffers"); }
void glutSolidCube(double size) { record("glutSolidCube", {size}); }
void glutWireCube(double size) { record("glutWireCube", {size}); }
void glutSolidSphere(double radius, GLint slices, GLint stacks)
{
  record("glutSolidSphere", {radius, double(slices), double(stacks)});
}

}  // extern "C"
