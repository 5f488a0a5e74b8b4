// Background music: one file at a time, chosen by its extension. WAV, MP3 and ASF loop, MIDI
// plays once; other kinds (".wma" among them) leave the music silent. Requests come from the
// UI thread; the sound device is opened on the first play, and ASF is decoded on the sound
// device's thread as it plays.
#pragma once

#include <string>

// The music state: 2 after a play request went through, 0 after StopMusic.
inline constexpr int kMusicPlaying = 2;
inline constexpr int kMusicStopped = 0;

// Plays a file; a path that names no existing file, or the current music (letter case
// ignored), does nothing. Returns 1 when a player took the file, else 0.
int PlayMusic(const std::string& path);
// Plays a file from its beginning even when it is the current music (the other rules as for
// PlayMusic).
int RestartMusic(const std::string& path);
// Stops every player for good (no restart brings the music back); the current music stays.
void StopMusic();

int MusicState();
// The last path passed to PlayMusic (StopMusic keeps it).
const std::string& CurrentMusic();
// True while a player sounds.
bool MusicSounding();
// Milliseconds between the restarts of MP3 or ASF music (its length less 1.5 s), or 0 when the
// track loops at its end of stream instead.
long long MusicRestartPeriodMs();

// Stops the music, closes the sound device and forgets the current music (program exit).
void ShutdownMusic();
