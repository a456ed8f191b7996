// The web solids' draw of a kept shape (web/kept_shapes.js on the page), in
// plain GL for the desktop render tests of the web build's geometry: the
// same vertices in the same current matrices and colour.

#include "glut_include.h"

extern "C" void drawKeptShape(GLenum mode, const GLfloat* vertices, GLsizei count);

void drawKeptShape(GLenum mode, const GLfloat* vertices, GLsizei count)
{
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, vertices);
  glDrawArrays(mode, 0, count);
  glDisableClientState(GL_VERTEX_ARRAY);
}
