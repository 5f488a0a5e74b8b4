/*
 * Builds a fontconfig pattern from the face, weight and slant, lets fontconfig pick the closest
 * installed font, and returns its file and face index. Any failure returns an empty file name.
 */
#include "render/d3dx/text/text_font_match.h"

#include <fontconfig/fontconfig.h>

MatchedFont MatchTextFont(const char* face, int weight, bool italic, FcConfig* config) {
  MatchedFont result;
  if (!config && !FcInit()) return result;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return result;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face ? face : ""));
  // Windows weights are the OpenType weight classes; 0 means the normal weight.
  int w = weight <= 0 ? 400 : weight;
  if (w > 1000) w = 1000;
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(w));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  // Both substitutions must precede the match: they apply the configuration's family aliases and
  // fill in unset properties.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult res = FcResultNoMatch;
  // The match is a pattern of its own, so the request can be destroyed right away.
  FcPattern* match = FcFontMatch(config, pattern, &res);
  FcPatternDestroy(pattern);
  if (!match) return result;
  FcChar8* file = nullptr;
  FcBool outline = FcFalse;
  // Only outline fonts carry the curves a text mesh is made of.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
      (FcPatternGetBool(match, FC_OUTLINE, 0, &outline) != FcResultMatch || outline)) {
    // The string belongs to the match pattern, so it is copied before that is destroyed.
    result.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
  }
  FcPatternDestroy(match);
  return result;
}
