// Clearing and drawing: framebuffer, fixed GL state, program, uniforms, textures and
// vertex input for each draw.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/matrix4_adjugate.h"
#include "render/device/format_info.h"
#include "render/device/gl_check.h"
#include "render/device/gl_device.h"
#include "render/device/gl_resources.h"
#include "render/device/shader_source.h"

namespace {

// Turns a primitive count into the GL mode and the number of vertices read: 10 triangles take 30
// vertices as a list but 12 as a strip or fan. The outputs are written only when the result is
// true. A count of zero still yields 1 or 2 vertices for strips and fans, so callers test for an
// empty draw themselves.
bool PrimitiveVertices(D3DPRIMITIVETYPE type, UINT count, GLenum* mode, UINT* vertices) {
  switch (type) {
    case D3DPT_POINTLIST:
      *mode = GL_POINTS;
      *vertices = count;
      return true;
    case D3DPT_LINELIST:
      *mode = GL_LINES;
      *vertices = count * 2;
      return true;
    case D3DPT_LINESTRIP:
      *mode = GL_LINE_STRIP;
      *vertices = count + 1;
      return true;
    case D3DPT_TRIANGLELIST:
      *mode = GL_TRIANGLES;
      *vertices = count * 3;
      return true;
    case D3DPT_TRIANGLESTRIP:
      *mode = GL_TRIANGLE_STRIP;
      *vertices = count + 2;
      return true;
    case D3DPT_TRIANGLEFAN:
      *mode = GL_TRIANGLE_FAN;
      *vertices = count + 2;
      return true;
    default:
      return false;
  }
}

// D3DCMP_ALWAYS and unknown values both take the default, so an odd state value lets fragments
// pass rather than raising a GL error.
GLenum CompareFunc(DWORD f) {
  switch (f) {
    case D3DCMP_NEVER:
      return GL_NEVER;
    case D3DCMP_LESS:
      return GL_LESS;
    case D3DCMP_EQUAL:
      return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
      return GL_LEQUAL;
    case D3DCMP_GREATER:
      return GL_GREATER;
    case D3DCMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// The two BOTH... factors have no single GL counterpart and would fall to GL_ONE here;
// ApplyFixedState splits them into a source and a destination factor first.
GLenum BlendFactor(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_ONE:
      return GL_ONE;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

// The names cross over: GL_INCR and GL_DECR clamp, so they serve the SAT operations, while the
// plain D3D ones wrap. D3DSTENCILOP_KEEP and unknown values leave the stencil as it is.
GLenum StencilOp(DWORD o) {
  switch (o) {
    case D3DSTENCILOP_ZERO:
      return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
      return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
      return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
      return GL_DECR;
    case D3DSTENCILOP_INVERT:
      return GL_INVERT;
    case D3DSTENCILOP_INCR:
      return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
      return GL_DECR_WRAP;
    default:
      return GL_KEEP;
  }
}

// Unpacks A, R, G, B from the high byte down into R, G, B, A order: 0xFF804000 becomes about
// 0.502, 0.251, 0, 1.
void ColorToFloats(D3DCOLOR c, float out[4]) {
  out[0] = ((c >> 16) & 255) / 255.0f;
  out[1] = ((c >> 8) & 255) / 255.0f;
  out[2] = (c & 255) / 255.0f;
  out[3] = (c >> 24) / 255.0f;
}

// Vectors are rows here, so in Mul(a, b) the transform a acts first. Swapping the arguments
// changes the result.
D3DMATRIX Mul(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return r;
}

// Inverse transpose of the upper 3x3 (row-major out), zero for a singular matrix.
void NormalMatrix(const D3DMATRIX& m, float out[9]) {
  // Keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1) gives the diagonal
  // (0.5, 1, 1). The result is not normalized.
  float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32,
        i = m._33;
  // A, B and C are the cofactors of the first row; they give the determinant here and are reused
  // as the first row of the result.
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  // The limit is absolute, so a very small scale also counts as singular: a uniform scale s has
  // determinant s cubed, which falls below the limit once s is under about 1e-10.
  if (std::fabs(det) < 1e-30f) {
    std::memset(out, 0, 9 * sizeof(float));
    return;
  }
  float inv = 1.0f / det;
  // Inverse transpose = cofactor matrix / det.
  float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float r[9] = {A, B, C, D, E, F, G, H, I};
  for (int k = 0; k < 9; ++k) out[k] = r[k] * inv;
}

// General 4x4 inverse; false for a singular matrix.
bool Invert(const D3DMATRIX& a, D3DMATRIX* out) {
  float inv[16];
  // Matrix4Adjugate fills inv and returns the determinant, so dividing its entries gives the
  // inverse. On failure out is left unwritten, and callers must not read it.
  const float det = Matrix4Adjugate(&a._11, inv);
  if (std::fabs(det) < 1e-30f) return false;
  float* o = &out->_11;
  for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
  return true;
}

}  // namespace

// Binds the device's framebuffer on each call, since other code may have bound another, but looks
// at the attachments only when fboDirty_ is set. Whoever changes renderTarget_ or depthStencil_
// must set that flag. The attached... fields mirror what GL holds, which saves attaching the same
// image again.
void GlDevice::ApplyFramebuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (!fboDirty_) return;
  fboDirty_ = false;
  GlSurface* rt = renderTarget_;
  // A target with a multisample renderbuffer is drawn through that buffer and not through its
  // texture. The cached kind is compared along with the name because textures and renderbuffers
  // are numbered separately, so equal numbers can mean different objects.
  if (rt && rt->msColor()) {
    if (attachedColor_ != rt->msColor() || attachedColorTarget_ != GL_RENDERBUFFER) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                rt->msColor());
      attachedColor_ = rt->msColor();
      attachedColorTarget_ = GL_RENDERBUFFER;
      attachedColorLevel_ = 0;
    }
  } else if (rt && (attachedColor_ != rt->glTexture() || attachedColorTarget_ != rt->glTarget() ||
                    attachedColorLevel_ != rt->level())) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, rt->glTarget(), rt->glTexture(),
                           rt->level());
    attachedColor_ = rt->glTexture();
    attachedColorTarget_ = rt->glTarget();
    attachedColorLevel_ = rt->level();
  }
  unsigned depth = depthStencil_ ? depthStencil_->glRenderbuffer() : 0;
  if (depth != attachedDepth_ || depth == 0) {
    // Detaches depth and stencil together first. If a depth-only buffer replaced a combined one
    // without this step, the old buffer would stay attached as stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depth) {
      GLenum attachment =
          depthStencil_->hasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depth);
    }
    attachedDepth_ = depth;
  }
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
}

// Translates the render states into GL state, all of it whenever fixedDirty_ is set. It also reads
// the viewport, the bound depth buffer and the vertex shader handle, so a change to one of those
// has to set the flag as well.
void GlDevice::ApplyFixedState() {
  if (!fixedDirty_) return;
  fixedDirty_ = false;
  const auto& rs = state_.renderStates;
  const D3DVIEWPORT8& vp = state_.viewport;
  // Rows are stored top first, so the viewport's y is the GL row directly.
  glViewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y), static_cast<GLsizei>(vp.Width),
             static_cast<GLsizei>(vp.Height));
  glDepthRange(vp.MinZ, vp.MaxZ);
  glDisable(GL_SCISSOR_TEST);
  // Without a depth buffer the test is off whatever ZENABLE says. GL writes no depth while the
  // test is disabled, so ZWRITEENABLE has no effect in that case either.
  if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && depthStencil_) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  }
  // Front faces are clockwise on screen; with the flipped rows that is GL's
  // counter-clockwise, so D3DCULL_CCW culls GL's back faces.
  glFrontFace(GL_CCW);
  if (rs[D3DRS_CULLMODE] == D3DCULL_CCW) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  } else if (rs[D3DRS_CULLMODE] == D3DCULL_CW) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (rs[D3DRS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
    // These two source values fix both factors, and whatever D3DRS_DESTBLEND holds is ignored.
    if (src == D3DBLEND_BOTHSRCALPHA) {
      src = D3DBLEND_SRCALPHA;
      dst = D3DBLEND_INVSRCALPHA;
    } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
      src = D3DBLEND_INVSRCALPHA;
      dst = D3DBLEND_SRCALPHA;
    }
    glBlendFunc(BlendFactor(src), BlendFactor(dst));
    GLenum eq = GL_FUNC_ADD;
    switch (rs[D3DRS_BLENDOP]) {
      case D3DBLENDOP_SUBTRACT:
        eq = GL_FUNC_SUBTRACT;
        break;
      case D3DBLENDOP_REVSUBTRACT:
        eq = GL_FUNC_REVERSE_SUBTRACT;
        break;
      case D3DBLENDOP_MIN:
        eq = GL_MIN;
        break;
      case D3DBLENDOP_MAX:
        eq = GL_MAX;
        break;
      default:
        break;
    }
    glBlendEquation(eq);
  } else {
    glDisable(GL_BLEND);
  }
  // The stencil states count only when the bound depth buffer has stencil bits; otherwise the test
  // is switched off.
  if (rs[D3DRS_STENCILENABLE] && depthStencil_ && depthStencil_->hasStencil()) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(CompareFunc(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]),
                  rs[D3DRS_STENCILMASK]);
    glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                StencilOp(rs[D3DRS_STENCILPASS]));
    glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  // Bits 0 to 3 stand for red, green, blue and alpha: a value of 7 writes color and keeps the
  // target's alpha.
  DWORD cw = rs[D3DRS_COLORWRITEENABLE];
  glColorMask(cw & 1 ? GL_TRUE : GL_FALSE, cw & 2 ? GL_TRUE : GL_FALSE, cw & 4 ? GL_TRUE : GL_FALSE,
              cw & 8 ? GL_TRUE : GL_FALSE);
  GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                          : GL_FILL;
  glPolygonMode(GL_FRONT_AND_BACK, fill);
  // Polygons in every fill mode; lines and points are biased in the vertex program.
  for (GLenum mode : {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT}) {
    if (rs[D3DRS_ZBIAS])
      glEnable(mode);
    else
      glDisable(mode);
  }
  // Negative units move the polygon toward the viewer: a ZBIAS of 3 gives -3, three of GL's
  // smallest depth steps. The zero factor leaves the polygon's slope out of it.
  if (rs[D3DRS_ZBIAS]) glPolygonOffset(0.0f, -static_cast<float>(rs[D3DRS_ZBIAS]));
  // The state holds the bits of a float in a DWORD. Sizes under one pixel are raised to 1, because
  // GL rejects a size of zero or less.
  glPointSize(std::max(1.0f, DwordToFloat(rs[D3DRS_POINTSIZE])));
  // User clip planes apply to fixed-function, untransformed vertices only.
  bool rhw = (state_.vertexShader & D3DFVF_RESERVED0) ||
             (state_.vertexShader & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  // One bit for each plane: a mask of 5 turns on planes 0 and 2. Planes outside the mask are
  // switched off explicitly, so none stays on from an earlier state.
  for (DWORD i = 0; i < kMaxClipPlanes; ++i) {
    if (!rhw && (rs[D3DRS_CLIPPLANEENABLE] & (1u << i)))
      glEnable(GL_CLIP_DISTANCE0 + i);
    else
      glDisable(GL_CLIP_DISTANCE0 + i);
  }
  if (rs[D3DRS_DITHERENABLE])
    glEnable(GL_DITHER);
  else
    glDisable(GL_DITHER);
}

// Packs the enabled lights into lightData_ in camera space, for UploadUniforms to send to
// whichever program needs them. The result is cached under lightVersion_, yet it also depends on
// the view matrix, so a new view must raise lightVersion_ too.
void GlDevice::UpdateCameraLights() {
  if (cameraLightsVersion_ == lightVersion_) return;
  cameraLightsVersion_ = lightVersion_;
  std::memset(lightData_, 0, sizeof lightData_);
  const D3DMATRIX& v = state_.transforms[0];
  int k = 0;
  // Enabled lights are packed without gaps: if only lights 2 and 5 are on, they take slots 0 and
  // 1. After eight the rest are ignored, and unused slots keep the zeros from the memset.
  for (DWORD i = 0; i < kMaxLights && k < 8; ++i) {
    if (!state_.lightEnabled[i]) continue;
    const D3DLIGHT8& l = state_.lights[i];
    const D3DVECTOR& p = l.Position;
    const D3DVECTOR& d = l.Direction;
    float pos[3], dir[3];
    // The position is a point and takes the view's translation row; the direction is not moved by
    // it, only turned and scaled.
    for (int j = 0; j < 3; ++j) {
      pos[j] = p.x * v.m[0][j] + p.y * v.m[1][j] + p.z * v.m[2][j] + v.m[3][j];
      dir[j] = d.x * v.m[0][j] + d.y * v.m[1][j] + d.z * v.m[2][j];
    }
    float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // A light may have no direction; a zero vector then stays zero instead of being divided by its
    // length. Others are scaled back to length 1, which a view with scaling would have changed.
    if (len > 0)
      for (float& c : dir) c /= len;
    float* out[7];
    // The first index picks the kind of value and the second the light, so each of the seven
    // groups is one run of eight vec4 and can be sent with a single call.
    for (int g = 0; g < 7; ++g) out[g] = lightData_[g][k];
    out[0][0] = pos[0];
    out[0][1] = pos[1];
    out[0][2] = pos[2];
    out[0][3] = l.Range;
    out[1][0] = dir[0];
    out[1][1] = dir[1];
    out[1][2] = dir[2];
    out[1][3] = l.Falloff;
    // 16 bytes are the four floats of a D3D color value, already in r, g, b, a order.
    std::memcpy(out[2], &l.Diffuse, 16);
    std::memcpy(out[3], &l.Specular, 16);
    std::memcpy(out[4], &l.Ambient, 16);
    out[5][0] = l.Attenuation0;
    out[5][1] = l.Attenuation1;
    out[5][2] = l.Attenuation2;
    // Theta and Phi are full cone angles, and the half angle is measured from the axis. Storing
    // cosines allows a comparison with a dot product: a Phi of 90 degrees gives cos 45 = 0.707.
    out[6][0] = std::cos(l.Theta * 0.5f);
    out[6][1] = std::cos(l.Phi * 0.5f);
    ++k;
  }
}

// Sends just the groups that changed since this program last received them. GL keeps uniform
// values in each program, so the versions are stored there too, and a program that returns after a
// while catches up by itself. The program must already be in use, because glUniform writes to the
// current one. A negative location means the program lacks that uniform.
void GlDevice::UploadUniforms(ShaderProgram* p) {
  if (p->transformVersion != transformVersion_) {
    p->transformVersion = transformVersion_;
    // World first, then view. The matrices are sent untransposed: GL reads each D3D row as a
    // column, which turns the row-vector product v * M into M * v in the shader.
    D3DMATRIX wv = Mul(state_.transforms[2], state_.transforms[0]);
    if (p->wv >= 0) glUniformMatrix4fv(p->wv, 1, GL_FALSE, &wv._11);
    if (p->proj >= 0) glUniformMatrix4fv(p->proj, 1, GL_FALSE, &state_.transforms[1]._11);
    if (p->normalMat >= 0) {
      float n[9];
      NormalMatrix(wv, n);
      glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, n);
    }
    // Sends four matrices in one call, so transforms 6 to 9 must lie next to each other in memory.
    if (p->texMat >= 0) glUniformMatrix4fv(p->texMat, 4, GL_FALSE, &state_.transforms[6]._11);
    if (p->clipPlane >= 0) {
      // A world plane q becomes (V^-1 q) in camera space: q.x_world = (V^-1 q).x_camera.
      D3DMATRIX inv;
      // Stays all zero if the view cannot be inverted. The planes are sent under
      // transformVersion_, so changing a clip plane has to raise that version as well.
      float planes[kMaxClipPlanes][4] = {};
      if (Invert(state_.transforms[0], &inv))
        for (DWORD i = 0; i < kMaxClipPlanes; ++i) {
          // For a view that adds 10 to z, the world plane (0, 0, 1, 0) becomes (0, 0, 1, -10): a
          // point at world z 0 has camera z 10 and still lies exactly on the plane.
          const auto& q = state_.clipPlanes[i];
          for (int r = 0; r < 4; ++r)
            planes[i][r] =
                inv.m[r][0] * q[0] + inv.m[r][1] * q[1] + inv.m[r][2] * q[2] + inv.m[r][3] * q[3];
        }
      glUniform4fv(p->clipPlane, kMaxClipPlanes, &planes[0][0]);
    }
  }
  if (p->lightVersion != lightVersion_) {
    p->lightVersion = lightVersion_;
    // Must come before the upload, which reads lightData_. When another program has already caused
    // the rebuild for this version, the call returns at once.
    UpdateCameraLights();
    int locs[7] = {p->lightPos,     p->lightDir, p->lightDiffuse, p->lightSpecular,
                   p->lightAmbient, p->lightAtt, p->lightSpot};
    for (int g = 0; g < 7; ++g)
      if (locs[g] >= 0) glUniform4fv(locs[g], 8, &lightData_[g][0][0]);
  }
  if (p->materialVersion != materialVersion_) {
    p->materialVersion = materialVersion_;
    const D3DMATERIAL8& m = state_.material;
    if (p->matDiffuse >= 0) glUniform4fv(p->matDiffuse, 1, &m.Diffuse.r);
    if (p->matAmbient >= 0) glUniform4fv(p->matAmbient, 1, &m.Ambient.r);
    if (p->matSpecular >= 0) glUniform4fv(p->matSpecular, 1, &m.Specular.r);
    if (p->matEmissive >= 0) glUniform4fv(p->matEmissive, 1, &m.Emissive.r);
    if (p->matPower >= 0) glUniform1f(p->matPower, m.Power);
  }
  if (p->constants >= 0 && p->constantVersion != constantVersion_) {
    p->constantVersion = constantVersion_;
    glUniform4fv(p->constants, static_cast<GLsizei>(kVertexShaderConstants),
                 state_.vsConstants[0].data());
  }
  // One version covers the ambient, fog and texture factor colors, the alpha reference, the
  // viewport and the bump settings, so a change to one sends the whole group again.
  if (p->miscVersion != miscVersion_) {
    p->miscVersion = miscVersion_;
    const auto& rs = state_.renderStates;
    float c[4];
    if (p->ambient >= 0) {
      ColorToFloats(rs[D3DRS_AMBIENT], c);
      glUniform4fv(p->ambient, 1, c);
    }
    if (p->fogColor >= 0) {
      ColorToFloats(rs[D3DRS_FOGCOLOR], c);
      glUniform4fv(p->fogColor, 1, c);
    }
    if (p->tfactor >= 0) {
      ColorToFloats(rs[D3DRS_TEXTUREFACTOR], c);
      glUniform4fv(p->tfactor, 1, c);
    }
    if (p->fog >= 0)
      glUniform4f(p->fog, DwordToFloat(rs[D3DRS_FOGSTART]), DwordToFloat(rs[D3DRS_FOGEND]),
                  DwordToFloat(rs[D3DRS_FOGDENSITY]), 0.0f);
    // Sent on the 0 to 255 scale, not as a fraction; bits above the low byte are dropped.
    if (p->alphaRef >= 0) glUniform1f(p->alphaRef, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xff));
    if (p->viewport >= 0) {
      const D3DVIEWPORT8& vp = state_.viewport;
      glUniform4f(p->viewport, static_cast<float>(vp.X), static_cast<float>(vp.Y),
                  static_cast<float>(vp.Width), static_cast<float>(vp.Height));
    }
    // Gathers the four bump matrix entries of stages 0 to 3 into one vec4 each, and scale and
    // offset into another, padded with zeros. Both arrays are built if the program uses either.
    if (p->bumpMat >= 0 || p->bumpLum >= 0) {
      float bm[16], bl[16];
      for (int s = 0; s < 4; ++s) {
        const auto& t = state_.stageStates[s];
        bm[4 * s + 0] = DwordToFloat(t[D3DTSS_BUMPENVMAT00]);
        bm[4 * s + 1] = DwordToFloat(t[D3DTSS_BUMPENVMAT01]);
        bm[4 * s + 2] = DwordToFloat(t[D3DTSS_BUMPENVMAT10]);
        bm[4 * s + 3] = DwordToFloat(t[D3DTSS_BUMPENVMAT11]);
        bl[4 * s + 0] = DwordToFloat(t[D3DTSS_BUMPENVLSCALE]);
        bl[4 * s + 1] = DwordToFloat(t[D3DTSS_BUMPENVLOFFSET]);
        bl[4 * s + 2] = bl[4 * s + 3] = 0.0f;
      }
      if (p->bumpMat >= 0) glUniform4fv(p->bumpMat, 4, bm);
      if (p->bumpLum >= 0) glUniform4fv(p->bumpLum, 4, bl);
    }
  }
}

// An empty stage keeps its old GL binding; PrepareDraw passes it to the shader key as
// StageTexture::None.
void GlDevice::BindTextures() {
  for (DWORD s = 0; s < D3DTEXTURE_SAMPLERS; ++s) {
    GlTextureBase* t = textures_[s];
    if (!t) continue;
    glActiveTexture(GL_TEXTURE0 + s);
    // boundUnit_ mirrors GL's bindings to avoid binding the same texture again. Code that binds
    // something else on one of these units must update the entry, or this test would skip a bind
    // that is needed.
    if (boundUnit_[s] != t->glTexture()) {
      glBindTexture(t->glTarget(), t->glTexture());
      boundUnit_[s] = t->glTexture();
    }
    t->ApplyFirstLevel(state_.stageStates[s][D3DTSS_MAXMIPLEVEL]);
    samplers_[s]->Apply(state_.stageStates[s].data(), t->levelCount());
  }
}

// Finds draws that cannot change a pixel: with source alpha 0, the sum src * 0 + dst * (1 - 0) is
// just dst. Other blend factors or operations do not guarantee that, so they return false. Depth
// and stencil writes would still leave a trace, so such draws must go ahead.
bool GlDevice::DrawLeavesTargetUnchanged() const {
  const auto& rs = state_.renderStates;
  // Written as a negated comparison so that a NaN alpha counts as visible and the draw is made.
  if (!program_->alphaZeroWithMaterial || !(state_.material.Diffuse.a <= 0.0f)) return false;
  if (!rs[D3DRS_ALPHABLENDENABLE] || rs[D3DRS_BLENDOP] != D3DBLENDOP_ADD) return false;
  const bool byAlpha =
      (rs[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA && rs[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA) ||
      rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA;
  if (!byAlpha) return false;
  const bool depthWrites =
      depthStencil_ && rs[D3DRS_ZENABLE] != D3DZB_FALSE && rs[D3DRS_ZWRITEENABLE];
  const bool stencilWrites = depthStencil_ && depthStencil_->hasStencil() &&
                             rs[D3DRS_STENCILENABLE] && rs[D3DRS_STENCILWRITEMASK];
  return !depthWrites && !stencilWrites;
}

// Brings GL in line with the device state before a draw. D3D_OK means ready to draw, S_FALSE means
// that the draw can be left out, and a failure code goes back to the application; callers must
// tell all three apart. Vertex input is not set here, as it depends on the buffer that the caller
// chooses.
HRESULT GlDevice::PrepareDraw(GLenum mode) {
  if (!inScene_ || state_.vertexShader == 0 || !renderTarget_) return D3DERR_INVALIDCALL;
  if (!MakeCurrent()) return D3DERR_DEVICELOST;
  // The attribute layout and the index buffer binding are stored in the vertex array object, so
  // vao_ has to be bound before SetupVertexInput or an index buffer bind.
  glBindVertexArray(vao_);
  ApplyFramebuffer();
  ApplyFixedState();
  if (keyDirty_ || !program_) {
    StageTexture kinds[D3DTEXTURE_SAMPLERS];
    for (DWORD s = 0; s < D3DTEXTURE_SAMPLERS; ++s)
      kinds[s] = !textures_[s]                                  ? StageTexture::None
                 : textures_[s]->type() == D3DRTYPE_CUBETEXTURE ? StageTexture::Cube
                                                                : StageTexture::Tex2D;
    const VertexShaderObject* vs = CurrentVertexProgram();
    // The reserved bit marks a handle to a vertex program rather than an FVF code. A handle that
    // leads to no program must not be read as an FVF.
    if ((state_.vertexShader & D3DFVF_RESERVED0) && !vs) return D3DERR_INVALIDCALL;
    program_ = shaders_.Get(MakeShaderKey(state_, kinds, clipControl_,
                                          vs ? vs->program : VertexProgramId::None,
                                          vs ? &vs->declaration : nullptr));
    // Cleared even if no program came back. The next draw still tries again, because a null
    // program_ also enters this block.
    keyDirty_ = false;
    if (!program_) return D3DERR_DRIVERINTERNALERROR;
  }
  // Has to follow the program choice, since it reads program_, and comes before the target is
  // marked, so a skipped draw does not mark it.
  if (DrawLeavesTargetUnchanged()) return S_FALSE;
  if (renderTarget_->msColor()) renderTarget_->SetMsDirty(true);
  glUseProgram(program_->program);
  UploadUniforms(program_);
  // ZBIAS in depth-buffer steps, for the primitives GL's polygon offset leaves alone.
  float bias = 0.0f;
  DWORD zbias = state_.renderStates[D3DRS_ZBIAS];
  // A ZBIAS of 2 on a 16-bit buffer gives 2/65535, about 0.00003; other formats use the 24-bit
  // step. Polygons keep a bias of 0 here, as ApplyFixedState has already offset them.
  if (zbias && depthStencil_ && (mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_POINTS)) {
    D3DFORMAT f = depthStencil_->desc().Format;
    float step =
        (f == D3DFMT_D16 || f == D3DFMT_D16_LOCKABLE) ? 1.0f / 65535.0f : 1.0f / 16777215.0f;
    bias = static_cast<float>(zbias) * step;
  }
  // The value depends on the primitive mode, which no version counter tracks, so it is compared
  // directly. This also sets it back to 0 when triangles follow lines in the same program.
  if (program_->depthBias >= 0 && program_->depthBiasValue != bias) {
    glUniform1f(program_->depthBias, bias);
    program_->depthBiasValue = bias;
  }
  BindTextures();
  return D3D_OK;
}

// Describes the vertex layout to GL, from the vertex program's declaration or else from the FVF
// bits. An unchanged buffer, shader handle and stride return early, since vao_ still holds that
// layout.
bool GlDevice::SetupVertexInput(unsigned vbo, UINT stride) {
  DWORD fvf = state_.vertexShader;
  if (vbo == inputVbo_ && fvf == inputFvf_ && stride == inputStride_) return true;
  inputVbo_ = vbo;
  inputFvf_ = fvf;
  inputStride_ = stride;
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // Starts from nothing enabled; otherwise an array of the previous layout would go on being read
  // from its old buffer and offset.
  for (GLuint i = 0; i < kVertexInputRegisters; ++i) glDisableVertexAttribArray(i);
  auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  GLsizei st = static_cast<GLsizei>(stride);
  if (const VertexShaderObject* vs = CurrentVertexProgram()) {
    // Input register n is attribute n.
    for (const VertexInputElement& e : vs->declaration.elements) {
      GLuint loc = e.reg;
      glEnableVertexAttribArray(loc);
      switch (e.type) {
        case D3DVSDT_D3DCOLOR:
          // GL_BGRA swaps the stored B, G, R, A bytes into RGBA, and normalizing maps them to 0 to
          // 1. UBYTE4 below does neither and arrives as 0 to 255.
          glVertexAttribPointer(loc, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, st, at(e.offset));
          break;
        case D3DVSDT_UBYTE4:
          glVertexAttribPointer(loc, 4, GL_UNSIGNED_BYTE, GL_FALSE, st, at(e.offset));
          break;
        case D3DVSDT_SHORT2:
        case D3DVSDT_SHORT4:
          glVertexAttribPointer(loc, e.type == D3DVSDT_SHORT2 ? 2 : 4, GL_SHORT, GL_FALSE, st,
                                at(e.offset));
          break;
        default:
          // Relies on the FLOAT1 to FLOAT4 codes being consecutive: D3DVSDT_FLOAT3 gives 3
          // components.
          glVertexAttribPointer(loc, static_cast<GLint>(e.type - D3DVSDT_FLOAT1 + 1), GL_FLOAT,
                                GL_FALSE, st, at(e.offset));
          break;
      }
    }
    return true;
  }
  // FVF fields have a fixed order, so off grows by the size of each one present. Position, normal,
  // diffuse and one 2-float texture coordinate start at 0, 12, 24 and 28. Moving a block would
  // shift the fields after it.
  std::size_t off = 0;
  DWORD pos = fvf & D3DFVF_POSITION_MASK;
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, pos == D3DFVF_XYZRHW ? 4 : 3, GL_FLOAT, GL_FALSE, st,
                        at(0));
  off = pos == D3DFVF_XYZRHW ? 16 : 12;
  // Blend weights are stepped over, not bound. The position codes rise by 2 for each weight, so
  // D3DFVF_XYZB3 skips 12 bytes and the next field starts at 24.
  if (pos >= D3DFVF_XYZB1) off += 4 * ((pos - D3DFVF_XYZB1) / 2 + 1);
  if (fvf & D3DFVF_NORMAL) {
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, st, at(off));
    off += 12;
  }
  if (fvf & D3DFVF_PSIZE) {
    glEnableVertexAttribArray(kAttribPointSize);
    glVertexAttribPointer(kAttribPointSize, 1, GL_FLOAT, GL_FALSE, st, at(off));
    off += 4;
  }
  if (fvf & D3DFVF_DIFFUSE) {
    glEnableVertexAttribArray(kAttribDiffuse);
    glVertexAttribPointer(kAttribDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, st, at(off));
    off += 4;
  }
  if (fvf & D3DFVF_SPECULAR) {
    glEnableVertexAttribArray(kAttribSpecular);
    glVertexAttribPointer(kAttribSpecular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, st, at(off));
    off += 4;
  }
  for (int i = 0; i < FvfTexCoordCount(fvf); ++i) {
    int n = FvfTexCoordSize(fvf, static_cast<DWORD>(i));
    GLuint loc = kAttribTex0 + static_cast<GLuint>(i);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, st, at(off));
    off += 4 * static_cast<std::size_t>(n);
  }
  return true;
}

// A software rasterizer starts on a frame's draws only when they are flushed to it; left
// to the end of the frame, its threads wait while the draws are submitted and the submitting
// thread waits while they rasterize. A flush every few draws lets both work at once; the
// draws, their order and so the picture stay as they are.
void GlDevice::DrawIssued() {
  constexpr unsigned kDrawsPerFlush = 32;
  // Draws 1 to 31 only count; the 32nd flushes and starts over.
  if (++drawsSinceFlush_ < kDrawsPerFlush) return;
  drawsSinceFlush_ = 0;
  glFlush();
}

// Checks arguments before the lost state, so a bad call fails on a lost device too, while a valid
// one quietly succeeds without drawing.
HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  GLenum mode;
  UINT n;
  if (!PrimitiveVertices(type, primitiveCount, &mode, &n) || !stream_) return D3DERR_INVALIDCALL;
  if (lost_ || primitiveCount == 0) return D3D_OK;
  UINT stride = streamStride_ ? streamStride_ : CurrentVertexSize();
  UINT vsize = CurrentVertexSize();
  // The last vertex read must lie inside the buffer.
  std::uint64_t last = (static_cast<std::uint64_t>(startVertex) + n - 1) * stride + vsize;
  // The sum is 64-bit so that large arguments cannot wrap past the test. Vertices 10 to 15 with
  // stride 32 and size 28 need 15 * 32 + 28 = 508 bytes: the last one needs its own size, not a
  // full stride.
  if (stride < vsize || last > stream_->length()) return D3DERR_INVALIDCALL;
  HRESULT hr = PrepareDraw(mode);
  // S_FALSE from PrepareDraw is internal; the application sees an ordinary success.
  if (hr != D3D_OK) return FAILED(hr) ? hr : D3D_OK;
  SetupVertexInput(stream_->glBuffer(), stride);
  glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(n));
  GL_CHECK("DrawPrimitive");
  DrawIssued();
  return D3D_OK;
}

// The two unnamed arguments, the caller's vertex range, are not used: the highest index in the
// buffer decides whether the draw fits.
HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT, UINT, UINT startIndex,
                                       UINT primitiveCount) {
  GLenum mode;
  UINT n;
  if (!PrimitiveVertices(type, primitiveCount, &mode, &n) || !stream_ || !indices_)
    return D3DERR_INVALIDCALL;
  if (lost_ || primitiveCount == 0) return D3D_OK;
  // Comes before MaxIndex, which is then asked only about a range inside the index buffer.
  if (static_cast<std::uint64_t>(startIndex) + n > indices_->indexCount())
    return D3DERR_INVALIDCALL;
  UINT stride = streamStride_ ? streamStride_ : CurrentVertexSize();
  UINT vsize = CurrentVertexSize();
  std::uint64_t last =
      (static_cast<std::uint64_t>(baseVertex_) + indices_->MaxIndex(startIndex, n)) * stride +
      vsize;
  if (stride < vsize || last > stream_->length()) return D3DERR_INVALIDCALL;
  HRESULT hr = PrepareDraw(mode);
  if (hr != D3D_OK) return FAILED(hr) ? hr : D3D_OK;
  SetupVertexInput(stream_->glBuffer(), stride);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_->glBuffer());
  GLenum itype = indices_->indexSize() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  // GL wants a byte offset: start index 6 with 2-byte indices is 12. It adds baseVertex_ after
  // fetching an index, so the sum may exceed what 16 bits hold.
  glDrawElementsBaseVertex(
      mode, static_cast<GLsizei>(n), itype,
      reinterpret_cast<const void*>(static_cast<std::size_t>(startIndex) * indices_->indexSize()),
      static_cast<GLint>(baseVertex_));
  GL_CHECK("DrawIndexedPrimitive");
  DrawIssued();
  return D3D_OK;
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                  UINT stride) {
  GLenum mode;
  UINT n;
  if (!PrimitiveVertices(type, primitiveCount, &mode, &n) || !vertices ||
      stride < CurrentVertexSize())
    return D3DERR_INVALIDCALL;
  // A draw from user memory leaves no stream bound.
  SetStreamSource(0, nullptr, 0);
  // Tested after the stream is reset, so a valid call unbinds the stream even if nothing is drawn.
  if (lost_ || primitiveCount == 0) return D3D_OK;
  HRESULT hr = PrepareDraw(mode);
  if (hr != D3D_OK) return FAILED(hr) ? hr : D3D_OK;
  glBindBuffer(GL_ARRAY_BUFFER, upVbo_);
  // Reads n * stride bytes from the caller, the last vertex's padding included. Fresh storage for
  // each draw lets GL keep the old data for draws still under way.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(static_cast<std::size_t>(n) * stride),
               vertices, GL_STREAM_DRAW);
  // Zero is never a real buffer name, so SetupVertexInput cannot take its early return and sets
  // the layout again.
  inputVbo_ = 0;
  SetupVertexInput(upVbo_, stride);
  glDrawArrays(mode, 0, static_cast<GLsizei>(n));
  GL_CHECK("DrawPrimitiveUP");
  DrawIssued();
  return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                         UINT primitiveCount, const void* indices,
                                         D3DFORMAT indexFormat, const void* vertices, UINT stride) {
  GLenum mode;
  UINT n;
  if (!PrimitiveVertices(type, primitiveCount, &mode, &n) || !vertices || !indices ||
      stride < CurrentVertexSize() ||
      (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  UINT isize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
  // Vertex data is addressed from index 0, not from minIndex, so the range ends at their sum; 64
  // bits keep it from wrapping.
  std::uint64_t limit = static_cast<std::uint64_t>(minIndex) + numVertices;
  const BYTE* ip = static_cast<const BYTE*>(indices);
  // Checks each index before any state changes: one outside the stated range would make GL read
  // past the uploaded vertices. memcpy copes with unaligned input, and the zeroed v makes a 2-byte
  // index correct on a little-endian host.
  for (UINT i = 0; i < n; ++i) {
    std::uint32_t v = 0;
    std::memcpy(&v, ip + static_cast<std::size_t>(i) * isize, isize);
    if (v < minIndex || v >= limit) return D3DERR_INVALIDCALL;
  }
  SetStreamSource(0, nullptr, 0);
  SetIndices(nullptr, 0);
  if (lost_ || primitiveCount == 0) return D3D_OK;
  HRESULT hr = PrepareDraw(mode);
  if (hr != D3D_OK) return FAILED(hr) ? hr : D3D_OK;
  glBindBuffer(GL_ARRAY_BUFFER, upVbo_);
  // With minIndex 4, 10 vertices and stride 20, 14 * 20 = 280 bytes are sent. The unused first
  // four keep the indices valid as they are.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(limit * stride), vertices, GL_STREAM_DRAW);
  inputVbo_ = 0;
  SetupVertexInput(upVbo_, stride);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, upIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(static_cast<std::size_t>(n) * isize), indices,
               GL_STREAM_DRAW);
  glDrawElements(mode, static_cast<GLsizei>(n), isize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                 nullptr);
  GL_CHECK("DrawIndexedPrimitiveUP");
  DrawIssued();
  return D3D_OK;
}

// Clears within the viewport, cut further by the rectangles if there are some. The depth buffer
// test must stay first, because the stencil test after it reads through depthStencil_.
HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil) {
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_) return D3DERR_INVALIDCALL;
  if ((flags & D3DCLEAR_STENCIL) && !depthStencil_->hasStencil()) return D3DERR_INVALIDCALL;
  if (count && !rects) return D3DERR_INVALIDCALL;
  if (lost_) return D3D_OK;
  if (!MakeCurrent()) return D3DERR_DEVICELOST;
  ApplyFramebuffer();
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    float c[4];
    ColorToFloats(color, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    // glClear obeys the write masks, so the masks of the cleared buffers are opened here and
    // below; one left closed by an earlier draw would block the clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    glDepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_STENCIL) {
    glClearStencil(static_cast<GLint>(stencil));
    glStencilMask(0xffffffffu);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  if (!mask) return D3D_OK;
  if (renderTarget_ && renderTarget_->msColor()) renderTarget_->SetMsDirty(true);
  fixedDirty_ = true;  // masks and scissor are put back before the next draw
  const D3DVIEWPORT8& vp = state_.viewport;
  LONG vx1 = static_cast<LONG>(vp.X), vy1 = static_cast<LONG>(vp.Y);
  LONG vx2 = vx1 + static_cast<LONG>(vp.Width), vy2 = vy1 + static_cast<LONG>(vp.Height);
  glEnable(GL_SCISSOR_TEST);
  UINT n = count ? count : 1;
  for (UINT i = 0; i < n; ++i) {
    // A rectangle from (600, 400) to (700, 500) in a 640 x 480 viewport leaves a scissor at (600,
    // 400) of size 40 x 80. No flip in y is needed, as rows are stored top first.
    LONG x1 = vx1, y1 = vy1, x2 = vx2, y2 = vy2;
    if (count) {
      x1 = std::max(x1, rects[i].x1);
      y1 = std::max(y1, rects[i].y1);
      x2 = std::min(x2, rects[i].x2);
      y2 = std::min(y2, rects[i].y2);
    }
    // Nothing is left of this rectangle; GL would also reject a negative scissor size.
    if (x2 <= x1 || y2 <= y1) continue;
    glScissor(x1, y1, x2 - x1, y2 - y1);
    glClear(mask);
  }
  glDisable(GL_SCISSOR_TEST);
  GL_CHECK("Clear");
  return D3D_OK;
}
