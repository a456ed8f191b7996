// Draws the shapes the web layer's solids keep (web/solids.cpp) and the
// shapes made between glBegin and glEnd (web/begun_shapes.cpp) a frame's
// worth at a time. Each draw is noted with the GL emulation's current
// model-view matrix and colour. When the frame is swapped, or before any
// call that could change what a noted draw does, the noted draws are drawn
// from one buffer with one program, which computes the position and passes
// the colour on as the emulation's own program does: each vertex carries its
// draw's colour and the number of its draw's matrix. The buffer is built
// again only when the shapes, their order or their colours change, which in
// the viewer is at the first frame; each frame after that sends the matrices
// and makes a few draws, where drawing the shapes one by one took a hundred
// WebGL calls. The pixels are the same: the same vertices, matrices and
// colours, drawn in the same order.
mergeInto(LibraryManager.library, {
  $keptShapes: {
    // What is kept for each context drawn in (the lab draws its view from
    // outside in a second one), and for the current one: the program, its
    // uniforms and the builds.
    contexts: [],
    state: null,
    // A build for each of the last few frames' kinds: the lab's view from
    // outside draws two kinds in each frame, its scene and the eye's marks.
    buildsKept: 2,
    // Floats a vertex: its position, its draw's colour, its draw's number.
    vertexFloats: 8,
  },
  $useKeptContext__deps: ['$Browser', '$GL', '$keptShapes', '$watchKeptState'],
  $useKeptContext__postset: 'Browser.moduleContextCreatedCallbacks.push(useKeptContext);',
  // The program is the one the page made with the context, where it did
  // (web/kept_program.js, in the page's script), taken from the page's
  // list of them; else it is made now.
  $useKeptContext: function () {
    var kept = keptShapes;
    kept.noted = kept.noted || {count: 0, kept: [], begun: [], modes: [], colours: new Float32Array(0),
                                matrices: new Float32Array(0), projection: new Float32Array(16), projectionVersion: -1};
    var state = kept.contexts.find(function (made) { return made.context === GLctx; });
    if (!state) {
      state = {context: GLctx, program: null};
      kept.contexts.push(state);
      // A restored context has none of the lost one's objects.
      GLctx.canvas.addEventListener('webglcontextrestored', function () { state.program = null; });
      watchKeptState(GLctx);
    }
    if (!state.program) {
      var premade = Module['keptPrograms'] || [], at = premade.findIndex(function (made) {
        return made.context === GLctx;
      });
      var made = at >= 0 ? premade.splice(at, 1)[0] : keptShapesProgram(GLctx);
      state.program = made.program;
      state.modelViews = made.modelViews;
      state.projection = made.projection;
      state.builds = [];
    }
    kept.state = state;
  },
  // Draws the noted draws before the context does anything that depends on
  // them, or on the state they were noted in. The context's own calls are
  // looked up as they are called, so that what wraps them later (a page's
  // tools) still sees each call.
  $watchKeptState__deps: ['$keptShapes', '$drawNoted'],
  $watchKeptState: function (context) {
    var kept = keptShapes, calls = Object.getPrototypeOf(context);
    ['bindFramebuffer', 'blendColor', 'blendEquation', 'blendEquationSeparate', 'blendFunc', 'blendFuncSeparate',
     'clear', 'colorMask', 'copyTexImage2D', 'copyTexSubImage2D', 'cullFace', 'depthFunc', 'depthMask',
     'depthRange', 'disable', 'drawArrays', 'drawElements', 'enable', 'finish', 'flush', 'frontFace', 'lineWidth',
     'polygonOffset', 'readPixels', 'sampleCoverage', 'scissor', 'stencilFunc', 'stencilFuncSeparate',
     'stencilMask', 'stencilMaskSeparate', 'stencilOp', 'stencilOpSeparate', 'viewport'].forEach(function (name) {
      context[name] = function () {
        if (kept.noted.count) drawNoted();
        return calls[name].apply(context, arguments);
      };
    });
  },
  $noteKeptDraw__deps: ['$GLImmediateSetup', '$keptShapes', '$useKeptContext', '$drawNoted'],
  // Notes a kept shape, or a begun one, to be drawn in the current matrices
  // and colour. The noted draws share one projection: a draw in another has
  // those before it drawn first.
  $noteKeptDraw: function (shape, begun, mode) {
    var kept = keptShapes;
    if (!kept.state || kept.state.context !== GLctx || !kept.state.program) useKeptContext();
    var noted = kept.noted;
    if (noted.count && noted.projectionVersion !== GLImmediate.matrixVersion[1]) drawNoted();
    if (!noted.count) {
      noted.projectionVersion = GLImmediate.matrixVersion[1];
      noted.projection.set(GLImmediate.matrix[1]);
    }
    var at = noted.count++;
    if (noted.colours.length < 4 * noted.count) {
      var colours = new Float32Array(8 * noted.count), matrices = new Float32Array(32 * noted.count);
      colours.set(noted.colours);
      matrices.set(noted.matrices);
      noted.colours = colours;
      noted.matrices = matrices;
    }
    noted.kept[at] = shape;
    noted.begun[at] = begun;
    noted.modes[at] = mode;
    noted.colours.set(GLImmediate.clientColor, 4 * at);
    noted.matrices.set(GLImmediate.matrix[0], 16 * at);
  },
  // Whether a build is the one for the noted draws: the same kept shapes,
  // begun shapes of the same vertices, the same modes and colours.
  $isBuiltFor: function (build, noted) {
    if (build.count !== noted.count) return false;
    for (var at = 0; at < noted.count; at++) {
      if (build.kept[at] !== noted.kept[at] || build.modes[at] !== noted.modes[at]) return false;
      var built = build.begun[at], given = noted.begun[at];
      if (built !== given && (!built || !given || built.length !== given.length ||
                              given.some(function (value, index) { return value !== built[index]; })))
        return false;
    }
    for (var index = 0; index < 4 * noted.count; index++)
      if (build.colours[index] !== noted.colours[index]) return false;
    return true;
  },
  // The vertices of the noted draws in one buffer, and the draws to make of
  // it: for each upload of matrices, one for each run of draws in the same
  // mode. Triangle strips are joined as the solids join their own, by
  // triangles of no area, which draw nothing; line strips and fans are
  // drawn alone.
  $buildFor__deps: ['$keptShapes'],
  $buildFor: function (noted, buffer) {
    var kept = keptShapes, floats = [], runs = [], run = null;
    var vertexCount = function () { return floats.length / kept.vertexFloats; };
    var addVertex = function (vertices, index, at) {
      floats.push(vertices[3 * index], vertices[3 * index + 1], vertices[3 * index + 2],
                  noted.colours[4 * at], noted.colours[4 * at + 1], noted.colours[4 * at + 2],
                  noted.colours[4 * at + 3], at % KEPT_DRAWS_A_MATRIX_UPLOAD);
    };
    for (var at = 0; at < noted.count; at++) {
      var vertices = noted.kept[at] || noted.begun[at], count = vertices.length / 3, mode = noted.modes[at];
      var upload = Math.floor(at / KEPT_DRAWS_A_MATRIX_UPLOAD);
      var joinable = mode === GLctx.POINTS || mode === GLctx.LINES || mode === GLctx.TRIANGLES ||
        mode === GLctx.TRIANGLE_STRIP;
      if (!run || run.mode !== mode || run.upload !== upload || !joinable) {
        run = {mode: mode, upload: upload, first: vertexCount(), count: 0};
        runs.push(run);
      } else if (mode === GLctx.TRIANGLE_STRIP && count && run.count) {
        Array.prototype.push.apply(floats, floats.slice(floats.length - kept.vertexFloats));
        addVertex(vertices, 0, at);
        if ((vertexCount() - run.first) % 2 !== 0) addVertex(vertices, 0, at);
      }
      for (var index = 0; index < count; index++) addVertex(vertices, index, at);
      run.count = vertexCount() - run.first;
    }
    GLctx.bindBuffer(GLctx.ARRAY_BUFFER, buffer);
    GLctx.bufferData(GLctx.ARRAY_BUFFER, new Float32Array(floats), GLctx.STATIC_DRAW);
    GLImmediate.lastArrayBuffer = null;
    return {count: noted.count, kept: noted.kept.slice(0, noted.count), begun: noted.begun.slice(0, noted.count),
            modes: noted.modes.slice(0, noted.count), colours: noted.colours.slice(0, 4 * noted.count),
            runs: runs, buffer: buffer};
  },
  $drawNoted__deps: ['$GL', '$GLImmediateSetup', '$keptShapes', '$isBuiltFor', '$buildFor'],
  $drawNoted: function () {
    var kept = keptShapes, noted = kept.noted, state = kept.state;
    // The emulation binds its own program and buffer again when it finds
    // others than its own marked as the last it bound.
    if (GLImmediate.fixedFunctionProgram !== state.program) {
      if (GLImmediate.lastRenderer) GLImmediate.lastRenderer.cleanup();
      GLctx.useProgram(state.program);
      GLImmediate.fixedFunctionProgram = state.program;
    }
    var build = state.builds.find(function (made) { return isBuiltFor(made, noted); });
    if (!build) {
      var buffer = state.builds.length < kept.buildsKept ? GLctx.createBuffer() : state.builds.pop().buffer;
      build = buildFor(noted, buffer);
    }
    if (state.builds[0] !== build)
      state.builds = [build].concat(state.builds.filter(function (made) { return made !== build; }));
    if (GLImmediate.lastArrayBuffer !== build.buffer) {
      var stride = 4 * kept.vertexFloats;
      GLctx.bindBuffer(GLctx.ARRAY_BUFFER, build.buffer);
      GLctx.vertexAttribPointer(0, 3, GLctx.FLOAT, false, stride, 0);
      GLctx.vertexAttribPointer(1, 4, GLctx.FLOAT, false, stride, 12);
      GLctx.vertexAttribPointer(2, 1, GLctx.FLOAT, false, stride, 28);
      for (var attribute = 0; attribute < 3; attribute++) GLctx.enableVertexAttribArray(attribute);
      GLImmediate.lastArrayBuffer = build.buffer;
    }
    GLctx.uniformMatrix4fv(state.projection, false, noted.projection);
    // No longer noted once drawn, so that the context's draw, which these
    // call, does not draw them again.
    var count = noted.count, upload = -1;
    noted.count = 0;
    build.runs.forEach(function (run) {
      if (run.upload !== upload) {
        upload = run.upload;
        var first = upload * KEPT_DRAWS_A_MATRIX_UPLOAD, last = Math.min(count, first + KEPT_DRAWS_A_MATRIX_UPLOAD);
        GLctx.uniformMatrix4fv(state.modelViews, false, noted.matrices.subarray(16 * first, 16 * last));
      }
      GLctx.drawArrays(run.mode, run.first, run.count);
    });
  },
  drawKeptShape__deps: ['$keptShapes', '$noteKeptDraw'],
  drawKeptShape: function (mode, vertices, count) {
    var kept = keptShapes;
    kept.shapes = kept.shapes || {};
    // The solids keep their vertices where they are: one copy will do.
    var shape = kept.shapes[vertices] ||
      (kept.shapes[vertices] = HEAPF32.slice(vertices >> 2, (vertices >> 2) + 3 * count));
    noteKeptDraw(shape, null, mode);
  },
  drawBegunShape__deps: ['$noteKeptDraw'],
  drawBegunShape: function (mode, vertices, count) {
    noteKeptDraw(null, HEAPF32.slice(vertices >> 2, (vertices >> 2) + 3 * count), mode);
  },
  glutSwapBuffers__deps: ['$keptShapes', '$drawNoted'],
  glutSwapBuffers: function () {
    if (keptShapes.noted && keptShapes.noted.count) drawNoted();
  },
});
