// Finding the font file for a face name, weight and italic flag through fontconfig, the way
// the program's other text finds its fonts (a Windows face name resolves to the installed
// face that fontconfig substitutes for it).
#pragma once

#include <string>

struct _FcConfig;

struct MatchedFont {
  std::string file;  // empty when nothing matched
  int index = 0;     // face index inside the file
};

// weight: 100 ... 900 as Windows numbers them (400 normal, 700 bold). config: the
// fontconfig configuration to search, or null for the process's current one.
MatchedFont MatchTextFont(const char* face, int weight, bool italic, _FcConfig* config = nullptr);
