// One import of a file by the Open Asset Import Library (no post-steps) in a process of its
// own, beside pelagor_xfile_load_once: pelagor_xfile_assimp_once <file> prints the number
// of vertices of its meshes.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstddef>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pelagor_xfile_assimp_once <file>\n");
    return 2;
  }
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(argv[1], 0);
  if (!scene) {
    std::fprintf(stderr, "%s\n", importer.GetErrorString());
    return 1;
  }
  std::size_t vertices = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) vertices += scene->mMeshes[i]->mNumVertices;
  std::printf("%zu\n", vertices);
  return 0;
}
