// The temporary files that saves and copies write before they rename them over their target.
//
// Each target has one temporary name per user beside it: ".<name>.<user id>.kvsave". A save
// or a copy killed at any moment leaves at most that one file, which the next one to the same
// target takes over, and no other user's file can stand at a name a save of this user needs.
// Whoever writes the temporary file holds a lock (flock) on it from before it writes anything
// until the file is renamed or removed, so saves of one target by one user take turns, and a
// sweep removes only files that no save holds.
#pragma once

#include <string>
#include <string_view>

namespace kelvbook {

// The temporary name for a target named `name` (a name, not a path), for this process's
// user; never longer than a file name may be (a long name is shortened and told apart by a
// hash of the whole name).
std::string safe_save_temporary_name(const std::string& name);

// Whether `entry` is named as a temporary file of this program: a dot in front, ".kvsave" at
// the end (the names of every user, and the one shared name of earlier versions).
bool is_save_temporary_name(std::string_view entry);

// The temporary file of the target `name` in the open folder `dir`, created when missing,
// open for writing and locked: one a killed save left is taken over (its bytes stay; the
// caller truncates). When another save of the target holds it, this waits for that save to
// end (10 seconds at most, then it fails saying so). Anything else at the name (a link, a
// folder, a file of another user or linked elsewhere) is removed, never followed or written;
// what cannot be removed is named as the reason. `shown` is the target's path for messages;
// a file that cannot be created is reported as `cannot_create`, the path and the system's
// reason. The descriptor, or -1 with `error` set.
int open_save_temporary(int dir, const std::string& name, const std::string& shown, std::string& error,
                        const char* cannot_create = "cannot create a temporary file beside");

// Removes from the open folder `dir` the temporary files of this program that belong to this
// user and that no save holds: what killed saves and copies left behind. Files of other
// users, linked files and everything not named as a temporary file stay.
void remove_unheld_temporaries(int dir);

// The same for one name in `dir` (nothing happens when it is no unheld temporary file of
// this user).
void remove_unheld_temporary(int dir, const std::string& entry);

}  // namespace kelvbook
