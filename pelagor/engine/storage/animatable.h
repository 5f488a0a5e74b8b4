// CAnimatable: how the timeline lists the tracks of an animated owner.
//
// An owner (transform, camera, light, keyed material colours, scene) implements GetParams
// through a virtual base: names[0] is its group name and names[1 ... count] the track names;
// tracks[1 ... count] point to the tracks and tracks[count + 1] is null (tracks[0] is null
// too). FillAnimParams builds both lists from the owner's table.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class CKeyTrack;

class CAnimatable {
 public:
  virtual ~CAnimatable();  // announces the end (object_notice.h)
  // Fills names and tracks as above and returns the number of tracks.
  virtual int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) = 0;
};

// Fills the two lists for a group and its tracks (names and tracks in the same order) and
// returns the track count.
int FillAnimParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks,
                   const char* group, std::initializer_list<const char*> trackNames,
                   std::initializer_list<CKeyTrack*> trackList);
