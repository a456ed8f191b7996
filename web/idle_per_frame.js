// GLUT's idle callback on the page: once for each frame the browser shows,
// just before the frame is drawn, as freeglut's loop runs it on a desktop
// whose buffer swap waits for the display. Emscripten's own runs it on a
// 4 ms timer, several times a frame and as often as the processor lets it,
// so the orbit's speed would follow the processor instead of the display.
mergeInto(LibraryManager.library, {
  $idleFrame: {requested: false},
  glutIdleFunc__deps: ['$GLUT', '$idleFrame'],
  glutIdleFunc: function (func) {
    function tick() {
      idleFrame.requested = false;
      if (!GLUT.idleFunc) return;
      // Asked for before the tick, the next tick comes ahead of the redisplay
      // the tick posts: each frame ticks, then draws what the tick made.
      idleFrame.requested = true;
      requestAnimationFrame(tick);
      {{{ makeDynCall('v', 'GLUT.idleFunc') }}}();
    }
    GLUT.idleFunc = func;
    if (func && !idleFrame.requested) {
      idleFrame.requested = true;
      requestAnimationFrame(tick);
    }
  },
});
