// ASF music through the mixer's music slot: the file is decoded on the sound device's own
// thread as the device asks for samples (Mix_HookMusic), so neither the UI thread nor the
// frames wait for it, and the device's post-mix volume acts on it as on every other kind.
#pragma once

#include <string>

namespace music {

// Opens the file and hands it to the mixer in place of any other music; false (silent)
// when the device is closed or the file gives no sound.
bool StartAsfMusic(const std::string& path);
// Takes the file off the mixer and closes it (nothing when none plays).
void StopAsfMusic();
// Starts the playing file again from its beginning.
void RewindAsfMusic();
bool AsfMusicSounding();
// The playing file's length in milliseconds (0 when none plays or its container gives none).
long long AsfMusicDurationMs();

}  // namespace music
