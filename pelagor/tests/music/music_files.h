// Small music files made for the tests: a WAV tone written byte by byte, MP3 and ASF files
// encoded by ffmpeg from generated tones, and a MIDI file of one note.
#pragma once

#include <string>

// A 16-bit stereo 44.1 kHz tone of that length. True when written.
bool WriteWavTone(const std::string& path, double seconds);
// An MP3 tone of that length (ffmpeg); false when it could not be made.
bool WriteMp3Tone(const std::string& path, double seconds);
// A stereo ASF file of a sine tone encoded with the ffmpeg codec named (wmav1, wmav2,
// libmp3lame); false when it could not be made.
bool WriteAsfTone(const std::string& path, const std::string& codec, double frequency,
                  double seconds);
// A WMA file in ASF of one tone for the first half of its length and another for the second.
bool WriteAsfTwoTones(const std::string& path, double first, double second, double seconds);
// An ASF file that holds a video stream and no audio.
bool WriteAsfVideoOnly(const std::string& path);
// A format-0 MIDI file holding one note of that length at 120 beats a minute.
bool WriteMidiNote(const std::string& path, double seconds);
