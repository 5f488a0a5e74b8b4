// Background music: one file at a time, chosen by its extension. WAV and MP3 loop, MIDI plays
// once; ASF and WMA cannot be played here and leave the music silent. Everything runs on the
// UI thread; the sound device is opened on the first play.
#pragma once

#include <string>

// The music state: 2 after a play request went through, 0 after StopMusic.
inline constexpr int kMusicPlaying = 2;
inline constexpr int kMusicStopped = 0;

// Plays a file; a path that names no existing file, or the current music (letter case
// ignored), does nothing. Returns 1 when a player took the file, else 0.
int PlayMusic(const std::string& path);
// Stops every player for good (no restart brings the music back); the current music stays.
void StopMusic();

int MusicState();
// The last path passed to PlayMusic (StopMusic keeps it).
const std::string& CurrentMusic();
// True while a player sounds.
bool MusicSounding();
// Milliseconds between the restarts of MP3 music (its length less 1.5 s), or 0 when the track
// loops at its end of stream instead.
long long MusicRestartPeriodMs();

// Stops the music, closes the sound device and forgets the current music (program exit).
void ShutdownMusic();
