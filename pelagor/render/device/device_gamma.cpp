/*
 * Keeps a gamma ramp of three 256-entry tables and applies it either on the GPU or to a picture in
 * memory. Both paths use only the high byte of each 16-bit entry, so they agree on colours. A new
 * ramp marks the lookup texture dirty, and the next draw uploads it before copying the source
 * framebuffer into a texture and drawing that through the table. GL objects are created on the
 * first draw that has a non-empty size, so that call and the destructor need the context current.
 */
#include "render/device/device_gamma.h"

#include <epoxy/gl.h>

#include <string>

#include "render/device/gl_program.h"

namespace {

// Units past the device's texture stages, so the stages' bindings and samplers stay as
// they are.
constexpr int kSourceUnit = 5;
constexpr int kRampUnit = 6;

// Vertex ids 0 to 3 give the corners (0,0), (1,0), (0,1), (1,1), so no vertex buffer is needed.
// The v coordinate is flipped because the source holds its top row first, while GL's window starts
// at the bottom.
const char* kGammaVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 c = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  vUv = vec2(c.x, 1.0 - c.y);
  gl_Position = vec4(c * 2.0 - 1.0, 0.0, 1.0);
})";
const char* kGammaFragment = R"(#version 330 core
uniform sampler2D uSource;
uniform sampler2D uRamp;
in vec2 vUv;
out vec4 fragColor;
float ramp(float c, int channel) {
  float v = texture(uRamp, vec2((c * 255.0 + 0.5) / 256.0, 0.5))[channel];
  return v;
}
void main() {
  vec4 c = texture(uSource, vUv);
  fragColor = vec4(ramp(c.r, 0), ramp(c.g, 1), ramp(c.b, 2), 1.0);
})";

BYTE Entry(WORD w) { return static_cast<BYTE>(w >> 8); }

}  // namespace

DeviceGamma::DeviceGamma() {
  for (int i = 0; i < 256; ++i) {
    // Multiplying by 257 repeats the byte in both halves: 128 becomes 0x8080, whose high byte is
    // 128 again.
    const auto v = static_cast<WORD>(i * 257);
    ramp_.red[i] = ramp_.green[i] = ramp_.blue[i] = v;
  }
}

DeviceGamma::~DeviceGamma() {
  if (source_) glDeleteTextures(1, &source_);
  if (rampTexture_) glDeleteTextures(1, &rampTexture_);
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void DeviceGamma::SetRamp(const D3DGAMMARAMP& ramp) {
  ramp_ = ramp;
  identity_ = true;
  for (int i = 0; i < 256 && identity_; ++i) {
    const auto b = static_cast<BYTE>(i);
    // Low bytes are ignored here too, so a ramp of i * 256 counts as identity just like i * 257.
    identity_ = Entry(ramp.red[i]) == b && Entry(ramp.green[i]) == b && Entry(ramp.blue[i]) == b;
  }
  rampDirty_ = true;
}

void DeviceGamma::Apply(std::vector<BYTE>* bgra) const {
  if (identity_) return;
  // Alpha stays as it is, and an incomplete pixel at the end is left alone.
  for (std::size_t i = 0; i + 3 < bgra->size(); i += 4) {
    BYTE* p = &(*bgra)[i];
    p[0] = Entry(ramp_.blue[p[0]]);
    p[1] = Entry(ramp_.green[p[1]]);
    p[2] = Entry(ramp_.red[p[2]]);
  }
}

bool DeviceGamma::Draw(unsigned readFramebuffer, int bw, int bh, int ww, int wh) {
  if (bw <= 0 || bh <= 0 || ww <= 0 || wh <= 0) return true;
  GLint drawFramebuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  if (!programTried_) {  // once: a program that does not build is reported once
    programTried_ = true;
    std::string error;
    program_ = BuildGlProgram("gamma", kGammaVertex, kGammaFragment, &error);
    if (program_) {
      glGenVertexArrays(1, &vao_);
      glGenTextures(1, &source_);
      glGenTextures(1, &rampTexture_);
    }
  }
  if (!program_) return false;
  auto parameters = [](GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  };
  glActiveTexture(GL_TEXTURE0 + kRampUnit);
  glBindTexture(GL_TEXTURE_2D, rampTexture_);
  if (rampDirty_) {
    BYTE texels[256 * 4];
    for (int i = 0; i < 256; ++i) {
      texels[i * 4 + 0] = Entry(ramp_.red[i]);
      texels[i * 4 + 1] = Entry(ramp_.green[i]);
      texels[i * 4 + 2] = Entry(ramp_.blue[i]);
      texels[i * 4 + 3] = 255;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    parameters(GL_NEAREST);
    rampDirty_ = false;
  }
  glActiveTexture(GL_TEXTURE0 + kSourceUnit);
  glBindTexture(GL_TEXTURE_2D, source_);
  // Storage is reallocated only when the picture size changes; otherwise the copy below overwrites
  // the old pixels.
  if (sourceWidth_ != bw || sourceHeight_ != bh) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bw, bh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    sourceWidth_ = bw;
    sourceHeight_ = bh;
  }
  // At equal sizes nearest sampling keeps pixels exact; linear filtering is only for scaling.
  parameters((bw == ww && bh == wh) ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
  // The copy needs a read framebuffer without multisampling, since GL refuses this call on a
  // multisampled one.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, bw, bh);

  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uSource"), kSourceUnit);
  glUniform1i(glGetUniformLocation(program_, "uRamp"), kRampUnit);
  glBindVertexArray(vao_);
  // The state set from here on is not restored, so the caller must set its own again before
  // further drawing.
  glViewport(0, 0, ww, wh);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  return true;
}
