// Building the name and track lists of an animated owner.
#include "engine/storage/animatable.h"

#include "engine/storage/object_notice.h"

CAnimatable::~CAnimatable() { NoticeObjectGone(static_cast<const CAnimatable*>(this)); }

int FillAnimParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks,
                   const char* group, std::initializer_list<const char*> trackNames,
                   std::initializer_list<CKeyTrack*> trackList) {
  names.assign(1, group ? group : "");
  for (const char* name : trackNames) names.emplace_back(name ? name : "");
  tracks.assign(1, nullptr);
  tracks.insert(tracks.end(), trackList.begin(), trackList.end());
  // Both lists describe the same tracks; pad the shorter so that indices agree.
  while (tracks.size() < names.size()) tracks.push_back(nullptr);
  while (names.size() < tracks.size()) names.emplace_back();
  const int count = static_cast<int>(names.size()) - 1;
  tracks.push_back(nullptr);
  return count;
}
