// The process-wide recording flag of "Record Animation" and the hook through which the
// timeline hears of inserted keys.
//
// While the flag is on, every animated setter stores its new value and also inserts a key at
// the current frame (CKeyTrack::RecordKey). The editor's timeline bar installs the observer
// while it exists; the player never does.
#pragma once

#include <functional>

class CKeyTrack;

bool IsAnimationRecording();
void SetAnimationRecording(bool on);

// Called with the track and the frame of every key stored by CKeyTrack::InsertKey.
using KeyInsertObserver = std::function<void(CKeyTrack& track, int frame)>;
void SetKeyInsertObserver(KeyInsertObserver observer);
void NotifyKeyInserted(CKeyTrack& track, int frame);

// The frame of a key recorded at sceneTime seconds: integer part of sceneTime x keyRate.
int KeyFrameAt(float sceneTime, float keyRate);
