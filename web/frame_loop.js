// GLUT's loop on the page, one pass for each frame the browser shows: the
// idle callback ticks, then the display callback draws what the tick made,
// in the same frame, as freeglut's loop runs them on a desktop whose buffer
// swap waits for the display. Emscripten's own runs the idle callback on a
// 4 ms timer, so the orbit's speed would follow the processor, and draws a
// posted redisplay in a frame of its own, which drops the post of a tick
// made while that frame is still pending: every other frame would tick and
// show nothing. In a tab the browser does not show, no frame comes.
mergeInto(LibraryManager.library, {
  $glutFrame: {requested: false, redisplay: false},
  $requestGlutFrame__deps: ['$GLUT', '$glutFrame'],
  $requestGlutFrame: function () {
    function frame() {
      glutFrame.requested = false;
      if (GLUT.idleFunc) {
        requestGlutFrame();
        {{{ makeDynCall('v', 'GLUT.idleFunc') }}}();
      }
      if (glutFrame.redisplay && GLUT.displayFunc) {
        glutFrame.redisplay = false;
        {{{ makeDynCall('v', 'GLUT.displayFunc') }}}();
      }
    }
    if (!glutFrame.requested) {
      glutFrame.requested = true;
      requestAnimationFrame(frame);
    }
  },
  glutIdleFunc__deps: ['$GLUT', '$requestGlutFrame'],
  glutIdleFunc: function (func) {
    GLUT.idleFunc = func;
    if (func) requestGlutFrame();
  },
  // A redisplay posted by a tick is drawn in the tick's own frame; one
  // posted between frames (a key, a reshape), in the next.
  glutPostRedisplay__deps: ['$glutFrame', '$requestGlutFrame'],
  glutPostRedisplay: function () {
    glutFrame.redisplay = true;
    requestGlutFrame();
  },
});
