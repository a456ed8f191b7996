// The page's window is its canvas, at the size the page lays it out: a
// phone's screen, or the 600 pixels the program asks for where they fit. The
// page gives the canvas that size before it makes the WebGL context, so the
// program's own request for its size is kept, for glutGet, but not carried
// out: a drawing buffer resized once the context is made costs as much as
// making it again, 20 to 50 ms on a processor that draws WebGL.
mergeInto(LibraryManager.library, {
  glutInitWindowSize__deps: ['$GLUT'],
  glutInitWindowSize: function (width, height) {
    GLUT.initWindowWidth = width;
    GLUT.initWindowHeight = height;
  },
  // A restored context must be given the clear colour again. Asked of the
  // context instead, it waits for every call before it to be carried out,
  // which at the start is the whole first frame's set-up.
  $glClearColour: [0, 0, 0, 0],
  glClearColor__deps: ['$glClearColour'],
  glClearColor: function (red, green, blue, alpha) {
    glClearColour.splice(0, 4, red, green, blue, alpha);
    GLctx.clearColor(red, green, blue, alpha);
  },
});
