// The fish page: one mesh per fish with exactly the given vertex and triangle counts (a
// spindle-shaped body of revolution, flattened at the sides), a generated skin of the given
// size, per-vertex light from one direction plus ambient, linear fog, and a bend of the body
// in the vertex shader. Every frame draws all fish and reads one pixel back, so that the
// frame is finished before the next begins.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const frames = Math.max(1, parseInt(params.get('frames') || '300', 10));
  const warmUp = 20;
  const fishSpecs = (params.get('fish') || '')
    .split(';')
    .filter((s) => s.length)
    .map((s) => s.split(',').map((n) => parseInt(n, 10)));
  const out = document.getElementById('result');
  let resolveResult;
  window.fishResult = new Promise((resolve) => (resolveResult = resolve));
  function finish(result) {
    out.textContent = JSON.stringify(result);
    resolveResult(result);
  }

  const canvas = document.getElementById('view');
  const gl = canvas.getContext('webgl', { antialias: false, alpha: false });
  if (!gl) return finish({ error: 'no WebGL context' });
  if (!fishSpecs.length) return finish({ error: 'no fish given' });
  const bigIndices = gl.getExtension('OES_element_index_uint');
  const debugInfo = gl.getExtension('WEBGL_debug_renderer_info');
  const renderer = debugInfo
    ? gl.getParameter(debugInfo.UNMASKED_RENDERER_WEBGL)
    : gl.getParameter(gl.RENDERER);

  const vertexSource = `
    attribute vec3 position;
    attribute vec3 normal;
    attribute vec2 uv;
    uniform mat4 model;
    uniform mat4 viewProjection;
    uniform float phase;
    varying vec2 vUv;
    varying float vLight;
    varying float vFog;
    void main() {
      // The body bends sideways more towards the tail.
      float bend = sin(position.z * 3.0 + phase) * 0.15 * (position.z + 1.0);
      vec3 p = vec3(position.x + bend, position.y, position.z);
      vec4 world = model * vec4(p, 1.0);
      vec3 n = normalize(mat3(model) * normal);
      vLight = 0.35 + 0.65 * max(dot(n, normalize(vec3(0.3, 0.8, -0.5))), 0.0);
      gl_Position = viewProjection * world;
      vFog = clamp((gl_Position.w - 20.0) / (120.0 - 20.0), 0.0, 1.0);
      vUv = uv;
    }`;
  const fragmentSource = `
    precision mediump float;
    uniform sampler2D skin;
    varying vec2 vUv;
    varying float vLight;
    varying float vFog;
    void main() {
      vec3 c = texture2D(skin, vUv).rgb * vLight;
      gl_FragColor = vec4(mix(c, vec3(0.32, 0.6, 0.8), vFog), 1.0);
    }`;

  function compile(type, source) {
    const s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
    return s;
  }
  const program = gl.createProgram();
  gl.attachShader(program, compile(gl.VERTEX_SHADER, vertexSource));
  gl.attachShader(program, compile(gl.FRAGMENT_SHADER, fragmentSource));
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS))
    return finish({ error: gl.getProgramInfoLog(program) });
  gl.useProgram(program);
  const at = {
    position: gl.getAttribLocation(program, 'position'),
    normal: gl.getAttribLocation(program, 'normal'),
    uv: gl.getAttribLocation(program, 'uv'),
  };
  const un = {
    model: gl.getUniformLocation(program, 'model'),
    viewProjection: gl.getUniformLocation(program, 'viewProjection'),
    phase: gl.getUniformLocation(program, 'phase'),
    skin: gl.getUniformLocation(program, 'skin'),
  };

  // A body of exactly `vertices` points on rings along z and `triangles` faces over the
  // quads between the rings (the quads are used again when more faces are asked for).
  function makeBody(vertices, triangles) {
    const cols = Math.max(3, Math.round(Math.sqrt(vertices)));
    const rows = Math.max(2, Math.ceil(vertices / cols));
    const data = new Float32Array(vertices * 8);
    for (let i = 0; i < vertices; ++i) {
      const r = Math.floor(i / cols), c = i % cols;
      const u = r / (rows - 1), a = (c / cols) * 2 * Math.PI;
      const radius = 0.05 + 0.3 * Math.sin(Math.PI * u);
      const nx = Math.cos(a), ny = Math.sin(a);
      data.set([nx * radius * 0.4, ny * radius, u * 2 - 1, nx, ny, 0, c / cols, u], i * 8);
    }
    const quads = (rows - 1) * cols;
    const Indices = vertices > 65535 && bigIndices ? Uint32Array : Uint16Array;
    const index = new Indices(triangles * 3);
    const clampIndex = (k) => Math.min(k, vertices - 1);
    for (let t = 0; t < triangles; ++t) {
      const q = Math.floor(t / 2) % quads;
      const r = Math.floor(q / cols), c = q % cols;
      const a = r * cols + c, b = r * cols + ((c + 1) % cols);
      const tri = t % 2 ? [b, a + cols, b + cols] : [a, b, a + cols];
      index.set(tri.map(clampIndex), t * 3);
    }
    const vb = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, vb);
    gl.bufferData(gl.ARRAY_BUFFER, data, gl.STATIC_DRAW);
    const ib = gl.createBuffer();
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, ib);
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, index, gl.STATIC_DRAW);
    return { vb, ib, count: triangles * 3, type: Indices === Uint32Array ? gl.UNSIGNED_INT : gl.UNSIGNED_SHORT };
  }

  // A striped skin of width x height.
  function makeSkin(width, height, seed) {
    const pixels = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) {
        const stripe = Math.floor((x * 8) / width + seed) % 2;
        const k = (y * width + x) * 4;
        pixels.set(stripe ? [230, 140 + (seed * 37) % 100, 40, 255] : [30, 60, 200, 255], k);
      }
    const tex = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, tex);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return tex;
  }

  const fish = fishSpecs.map(([v, t, w, h], i) =>
    Object.assign(makeBody(v, t), { skin: makeSkin(w || 64, h || 64, i), seed: i }));

  // Column-major 4 x 4 matrices.
  function perspective(fovy, aspect, near, far) {
    const f = 1 / Math.tan(fovy / 2), nf = 1 / (near - far);
    return [f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) * nf, -1, 0, 0, 2 * far * near * nf, 0];
  }
  // Turned by `yaw` about y, scaled by s, moved to (x, y, z), in front of a camera at the
  // origin looking down -z.
  function placed(yaw, s, x, y, z) {
    const c = Math.cos(yaw) * s, n = Math.sin(yaw) * s;
    return [c, 0, -n, 0, 0, s, 0, 0, n, 0, c, 0, x, y, z, 1];
  }
  const viewProjection = new Float32Array(perspective(0.8, canvas.width / canvas.height, 1, 2000));

  gl.viewport(0, 0, canvas.width, canvas.height);
  gl.enable(gl.DEPTH_TEST);
  gl.clearColor(0.05, 0.2, 0.35, 1);
  gl.uniformMatrix4fv(un.viewProjection, false, viewProjection);
  gl.uniform1i(un.skin, 0);
  gl.activeTexture(gl.TEXTURE0);
  const pixel = new Uint8Array(4);

  function draw(time) {
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    for (const f of fish) {
      const a = time * 0.4 + f.seed * 0.7;
      const x = Math.cos(a) * (8 + (f.seed % 5) * 3);
      const z = -45 + Math.sin(a) * 15;
      const y = ((f.seed % 7) - 3) * 3;
      gl.uniformMatrix4fv(un.model, false, new Float32Array(placed(-a, 4, x, y, z)));
      gl.uniform1f(un.phase, time * 6 + f.seed);
      gl.bindBuffer(gl.ARRAY_BUFFER, f.vb);
      gl.vertexAttribPointer(at.position, 3, gl.FLOAT, false, 32, 0);
      gl.vertexAttribPointer(at.normal, 3, gl.FLOAT, false, 32, 12);
      gl.vertexAttribPointer(at.uv, 2, gl.FLOAT, false, 32, 24);
      gl.enableVertexAttribArray(at.position);
      gl.enableVertexAttribArray(at.normal);
      gl.enableVertexAttribArray(at.uv);
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, f.ib);
      gl.bindTexture(gl.TEXTURE_2D, f.skin);
      gl.drawElements(gl.TRIANGLES, f.count, f.type, 0);
    }
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  }

  let frame = 0, start = 0;
  function step(now) {
    draw(frame * 0.04);
    ++frame;
    if (frame === warmUp) start = performance.now();
    if (frame < warmUp + frames) return requestAnimationFrame(step);
    const seconds = (performance.now() - start) / 1000;
    finish({
      fps: frames / seconds,
      frames,
      fish: fish.length,
      vertices: fishSpecs.reduce((s, f) => s + f[0], 0),
      triangles: fishSpecs.reduce((s, f) => s + f[1], 0),
      renderer,
    });
  }
  requestAnimationFrame(step);
})();
