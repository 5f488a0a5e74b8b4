// Small music files made for the tests: a WAV tone written byte by byte, an MP3 encoded by
// ffmpeg from a generated tone, and a MIDI file of one note.
#pragma once

#include <string>

// A 16-bit stereo 44.1 kHz tone of that length. True when written.
bool WriteWavTone(const std::string& path, double seconds);
// An MP3 tone of that length (ffmpeg); false when it could not be made.
bool WriteMp3Tone(const std::string& path, double seconds);
// A format-0 MIDI file holding one note of that length at 120 beats a minute.
bool WriteMidiNote(const std::string& path, double seconds);
