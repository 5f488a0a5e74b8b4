// Loaded into the aquarium page right after its common settings: keeps normal maps and
// reflections off (the page switches them on once it runs above 40 frames a second), counts
// the frames the page draws over a timed window and posts the count, the canvas size and
// the renderer's name to the bench server, with picture=1 also a frame as a PNG data URL.
// The page's query may set warmup and seconds.
(function () {
  "use strict";
  const query = new URLSearchParams(window.location.search);
  const warmup = parseFloat(query.get("warmup") || "4") * 1000;
  const seconds = parseFloat(query.get("seconds") || "12") * 1000;

  for (const name of ["normalMaps", "reflection"]) {
    const option = g.options[name];
    option.enabled = false;
    Object.defineProperty(option, "enabled", {get: () => false, set: () => {}});
    Object.defineProperty(option, "toggle", {get: () => () => {}, set: () => {}});
  }

  let frames = 0;
  let picture = null;  // once asked for: the canvas just after a frame is drawn
  const realRequest = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => realRequest((t) => {
    ++frames;
    callback(t);
    if (picture === "") picture = document.getElementById("canvas").toDataURL("image/png");
  });
  const wantPicture = query.get("picture") === "1";

  function renderer() {
    const gl = document.createElement("canvas").getContext("webgl");
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "unknown";
  }

  function post(result) {
    fetch("/__result", {method: "POST", body: JSON.stringify(result)});
  }

  window.addEventListener("load", () => {
    setTimeout(() => {
      const startFrames = frames;
      const start = performance.now();
      setTimeout(() => {
        const elapsed = (performance.now() - start) / 1000;
        const counted = frames - startFrames;
        const canvas = document.getElementById("canvas");
        if (wantPicture) picture = "";
        const result = {
          fps: counted / elapsed,
          frames: counted,
          seconds: elapsed,
          width: canvas ? canvas.width : 0,
          height: canvas ? canvas.height : 0,
          fish: typeof g_numFish !== "undefined" ? g_numFish[0] : 0,
          normalMaps: g.options.normalMaps.enabled,
          reflection: g.options.reflection.enabled,
          renderer: renderer(),
        };
        const send = () => {
          if (wantPicture && !picture) return setTimeout(send, 50);
          if (wantPicture) result.picture = picture;
          post(result);
        };
        send();
      }, seconds);
    }, warmup);
  });
})();
