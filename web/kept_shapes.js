// Draws a shape the web layer's solids keep (web/solids.cpp) from a buffer
// of their own, made once, with a program of its own that computes the
// position and passes the colour on as the GL emulation's own program does,
// from the emulation's current matrices and colour: the same pixels, for a
// few WebGL calls where the emulation makes a dozen and copies the vertices
// each time.
mergeInto(LibraryManager.library, {
  $keptShapes: {program: null},
  drawKeptShape__deps: ['$GL', '$GLImmediateSetup', '$keptShapes'],
  drawKeptShape: function (mode, vertices, count) {
    var kept = keptShapes;
    if (!kept.program) {
      // A restored context has none of the lost one's objects.
      if (!kept.watching) {
        kept.watching = true;
        Module['canvas'].addEventListener('webglcontextrestored', function () { kept.program = null; });
      }
      var shader = function (type, source) {
        var made = GLctx.createShader(type);
        GLctx.shaderSource(made, source);
        GLctx.compileShader(made);
        return made;
      };
      kept.program = GLctx.createProgram();
      GLctx.attachShader(kept.program, shader(GLctx.VERTEX_SHADER, [
        'attribute vec4 a_position;',
        'attribute vec4 a_color;',
        'varying vec4 v_color;',
        'uniform mat4 u_modelView;',
        'uniform mat4 u_projection;',
        'void main()',
        '{',
        '  vec4 ecPosition = u_modelView * a_position;',
        '  gl_Position = u_projection * ecPosition;',
        '  v_color = a_color;',
        '}'].join('\n')));
      GLctx.attachShader(kept.program, shader(GLctx.FRAGMENT_SHADER, [
        'precision mediump float;',
        'varying vec4 v_color;',
        'void main()',
        '{',
        '  gl_FragColor = v_color;',
        '}'].join('\n')));
      GLctx.bindAttribLocation(kept.program, 0, 'a_position');
      GLctx.bindAttribLocation(kept.program, 1, 'a_color');
      GLctx.linkProgram(kept.program);
      kept.modelView = GLctx.getUniformLocation(kept.program, 'u_modelView');
      kept.projection = GLctx.getUniformLocation(kept.program, 'u_projection');
      kept.buffer = GLctx.createBuffer();
      kept.shapes = {};
      kept.vertexData = null;
      kept.vertexCount = 0;
      kept.versions = [-1, -1];
    }
    // All shapes lie in one buffer, made anew when a shape is first drawn.
    var shape = kept.shapes[vertices];
    if (!shape) {
      shape = kept.shapes[vertices] = {first: kept.vertexCount, count: count};
      var all = new Float32Array(3 * (kept.vertexCount + count));
      all.set(kept.vertexData || []);
      all.set(HEAPF32.subarray(vertices >> 2, (vertices >> 2) + 3 * count), 3 * kept.vertexCount);
      kept.vertexData = all;
      kept.vertexCount += count;
      GLctx.bindBuffer(GLctx.ARRAY_BUFFER, kept.buffer);
      GLctx.bufferData(GLctx.ARRAY_BUFFER, all, GLctx.STATIC_DRAW);
      GLImmediate.lastArrayBuffer = null;
    }
    // The emulation binds its own program and buffer again when it finds
    // others than its own marked as the last it bound; it unmarks ours when
    // it cleans up, and so tells that it has drawn since.
    if (GLImmediate.fixedFunctionProgram !== kept.program || GLImmediate.lastArrayBuffer !== kept.buffer) {
      if (GLImmediate.lastRenderer) GLImmediate.lastRenderer.cleanup();
      GLctx.useProgram(kept.program);
      GLctx.bindBuffer(GLctx.ARRAY_BUFFER, kept.buffer);
      GLctx.vertexAttribPointer(0, 3, GLctx.FLOAT, false, 0, 0);
      GLctx.enableVertexAttribArray(0);
      GLctx.disableVertexAttribArray(1);
      GLImmediate.fixedFunctionProgram = kept.program;
      GLImmediate.lastArrayBuffer = kept.buffer;
      kept.color = null;
    }
    if (kept.versions[0] !== GLImmediate.matrixVersion[0]) {
      kept.versions[0] = GLImmediate.matrixVersion[0];
      GLctx.uniformMatrix4fv(kept.modelView, false, GLImmediate.matrix[0]);
    }
    if (kept.versions[1] !== GLImmediate.matrixVersion[1]) {
      kept.versions[1] = GLImmediate.matrixVersion[1];
      GLctx.uniformMatrix4fv(kept.projection, false, GLImmediate.matrix[1]);
    }
    var color = GLImmediate.clientColor;
    if (!kept.color || kept.color[0] !== color[0] || kept.color[1] !== color[1] || kept.color[2] !== color[2] ||
        kept.color[3] !== color[3]) {
      kept.color = color.slice();
      GLctx.vertexAttrib4fv(1, color);
    }
    GLctx.drawArrays(mode, shape.first, shape.count);
  },
});
