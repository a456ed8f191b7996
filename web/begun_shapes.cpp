// glBegin, glVertex3f and glEnd for the web build. The GL emulation's own
// cross into JavaScript for each vertex and, at glEnd, look up a program by
// the state in force, set a dozen attributes and uniforms and copy the
// vertices; and the first glEnd makes that program, as the first frame
// starts. These gather the vertices here and hand them to the kept shapes'
// draws (web/kept_shapes.js), with the same pixels, so that the emulation
// draws nothing. The viewer and the lab draw lines and line strips this way,
// both of which WebGL draws as they are.

#include <vector>

#include "glut_include.h"

// Notes COUNT vertices, three coordinates each, to be drawn in the current
// matrices and colour (web/kept_shapes.js), which copies them.
extern "C" void drawBegunShape(GLenum mode, const GLfloat* vertices, GLsizei count);

namespace {

GLenum begunMode = GL_LINES;
std::vector<GLfloat> begunCoordinates;
constexpr GLsizei coordinatesOfAVertex = 3;

}  // namespace

void glBegin(GLenum mode)
{
  begunMode = mode;
  begunCoordinates.clear();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
  begunCoordinates.insert(begunCoordinates.end(), {x, y, z});
}

void glEnd()
{
  drawBegunShape(begunMode, begunCoordinates.data(),
                 static_cast<GLsizei>(begunCoordinates.size()) / coordinatesOfAVertex);
}
