// The program the web layer draws its kept shapes with (web/kept_shapes.js),
// carried in the page's own script: the page makes one with each WebGL
// context it makes, and the layer makes it again for a restored context.
// It is linked and asked for its uniforms at once, which waits for all the
// GPU's work before it: none, just after the context is made, where a
// moment later it is the browser's first picture of the page.
var KEPT_DRAWS_A_MATRIX_UPLOAD = 31;  // 128 vectors, the least any WebGL gives, less the projection's 4, 4 a matrix
function keptShapesProgram(context) {
  function shader(type, source) {
    var made = context.createShader(type);
    context.shaderSource(made, source.join('\n'));
    context.compileShader(made);
    return made;
  }
  var program = context.createProgram();
  context.attachShader(program, shader(context.VERTEX_SHADER, [
    'attribute vec4 a_position;',
    'attribute vec4 a_color;',
    'attribute float a_draw;',
    'varying vec4 v_color;',
    'uniform mat4 u_modelViews[' + KEPT_DRAWS_A_MATRIX_UPLOAD + '];',
    'uniform mat4 u_projection;',
    'void main()',
    '{',
    '  vec4 ecPosition = u_modelViews[int(a_draw)] * a_position;',
    '  gl_Position = u_projection * ecPosition;',
    '  v_color = a_color;',
    '}']));
  context.attachShader(program, shader(context.FRAGMENT_SHADER, [
    'precision mediump float;',
    'varying vec4 v_color;',
    'void main()',
    '{',
    '  gl_FragColor = v_color;',
    '}']));
  context.bindAttribLocation(program, 0, 'a_position');
  context.bindAttribLocation(program, 1, 'a_color');
  context.bindAttribLocation(program, 2, 'a_draw');
  context.linkProgram(program);
  return {context: context, program: program, modelViews: context.getUniformLocation(program, 'u_modelViews'),
          projection: context.getUniformLocation(program, 'u_projection')};
}
