// Writes seed inputs for the particle record fuzz target into the folder given: saved
// particle objects (with and without keys) and bare settings blocks, each behind the
// target's selector byte.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/particles/particle_object.h"

namespace {

// Builds two particle objects in memory, one left at its defaults and one with settings and track
// keys, and saves both behind selector 0. The keyed object's settings block also goes out alone,
// behind selector 1. A failed write clears one shared flag without stopping the later seeds, and
// the exit code reports it.
bool Write(const std::string& path, std::uint8_t selector, const std::uint8_t* bytes, int size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok =
      std::fwrite(&selector, 1, 1, f) == 1 &&
      std::fwrite(bytes, 1, static_cast<std::size_t>(size), f) == static_cast<std::size_t>(size);
  // fclose stands first in the test so that the file is closed even after a short write; buffered
  // bytes may fail only here.
  return std::fclose(f) == 0 && ok;
}

bool WriteObject(const std::string& path, CParticleObject& object) {
  int size = 0;
  std::unique_ptr<std::uint8_t[]> blob(object.Save(&size, nullptr));
  // A null blob counts as failure and creates no file.
  return blob && Write(path, 0, blob.get(), size);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_particle_seeds <folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  CParticleObject plain;
  ok &= WriteObject(dir + "/object_defaults", plain);

  CParticleObject keyed;
  CParticleSystem& s = keyed.System();
  s.m_boxSize = {1.0f, 0.5f, 1.0f};
  s.m_wobbleFrequencySpread = 5.0f;
  s.m_wobbleAmplitudeSpread = 0.5f;
  s.EndSize(4.0f);
  s.m_speedTrack.InsertValue(0, 10.0f);
  s.m_speedTrack.InsertValue(6, 40.0f);
  s.m_rateTrack.InsertValue(3, 50000.0f);
  s.m_startColorTrack.InsertValue(2, {0.0f, 1.0f, 0.0f, 1.0f});
  s.m_startGravityTrack.InsertValue(0, {0.0f, 1.0f, 0.0f});
  s.m_startGravityTrack.InsertValue(4, {1.0f, -1.0f, 0.0f});
  s.m_startGravityTrack.InsertValue(8, {0.0f, 0.0f, 2.0f});
  ok &= WriteObject(dir + "/object_keyed", keyed);

  std::uint8_t block[CParticleSystem::kBlockSize];
  s.WriteBlock(block);
  // An odd selector sends the target to ReadBlock instead of the object's Load.
  ok &= Write(dir + "/block", 1, block, CParticleSystem::kBlockSize);
  return ok ? 0 : 1;
}
