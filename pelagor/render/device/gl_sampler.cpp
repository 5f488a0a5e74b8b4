/*
 * Translates the Direct3D 8 sampling states of a texture stage into parameters of a GL sampler
 * object. Apply gathers the eight states it needs into a key, compares that with the key of the
 * previous call and issues GL calls for the entries that differ. Bind creates the sampler object,
 * so it has to run before the first Apply.
 */
#include "render/device/gl_sampler.h"

#include <epoxy/gl.h>

#include <cstring>

#include "render/device/d3d8_enums.h"
#include "render/device/device_state.h"

namespace {

GLint AddressMode(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
      // GL 4.4 brought the exact mode into core; below that, plain mirroring gives the same result
      // for coordinates from -1 to 1.
      return epoxy_gl_version() >= 44 ? GL_MIRROR_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
    default:
      return GL_REPEAT;
  }
}

}  // namespace

StageSampler::~StageSampler() {
  if (sampler_) glDeleteSamplers(1, &sampler_);
}

void StageSampler::Bind(unsigned unit) {
  if (!sampler_) glGenSamplers(1, &sampler_);
  glBindSampler(unit, sampler_);
}

void StageSampler::Apply(const DWORD* t, UINT levels) {
  DWORD minF = t[D3DTSS_MINFILTER], magF = t[D3DTSS_MAGFILTER], mipF = t[D3DTSS_MIPFILTER];
  // A texture without a mip chain samples its one level whatever the mip filter says.
  if (levels <= 1) mipF = D3DTEXF_NONE;
  // Built after the mip filter is overridden, so a switch between textures with one level and
  // several shows up as a change in entry 2.
  const DWORD key[8] = {minF,
                        magF,
                        mipF,
                        t[D3DTSS_ADDRESSU],
                        t[D3DTSS_ADDRESSV],
                        t[D3DTSS_ADDRESSW],
                        t[D3DTSS_BORDERCOLOR],
                        t[D3DTSS_MIPMAPLODBIAS]};
  // GL folds the min and mip filters into one parameter, so a change in either rewrites it: linear
  // min with point mip gives GL_LINEAR_MIPMAP_NEAREST.
  if (key[0] != applied_[0] || key[2] != applied_[2]) {
    bool linear = minF >= D3DTEXF_LINEAR;
    GLint m;
    if (mipF == D3DTEXF_NONE)
      m = linear ? GL_LINEAR : GL_NEAREST;
    else if (mipF == D3DTEXF_POINT)
      m = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else
      m = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, m);
  }
  if (key[1] != applied_[1])
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER,
                        magF >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  if (key[3] != applied_[3]) glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, AddressMode(key[3]));
  if (key[4] != applied_[4]) glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, AddressMode(key[4]));
  if (key[5] != applied_[5]) glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_R, AddressMode(key[5]));
  if (key[6] != applied_[6]) {
    D3DCOLOR c = key[6];
    // GL takes red, green, blue, alpha, while D3DCOLOR keeps alpha in the top byte: 0x80FF0000
    // becomes red 1.0, alpha about 0.5.
    float border[4] = {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f,
                       (c >> 24) / 255.0f};
    glSamplerParameterfv(sampler_, GL_TEXTURE_BORDER_COLOR, border);
  }
  if (key[7] != applied_[7])
    glSamplerParameterf(sampler_, GL_TEXTURE_LOD_BIAS, DwordToFloat(key[7]));
  std::memcpy(applied_, key, sizeof key);
}
