// The player's temporary folder: a private folder the program makes for the files it
// extracts from its pack (mkdtemp under $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp), and the
// only folder DeleteTempFiles ever empties and removes. The process holds a lock on a file in
// it (".owner") while it lives, so that the folder of a process that ended without removing
// it (killed, say) is known for left behind: the next start removes such folders of the user.
#pragma once

#include <string>

// Makes the folder once per process and returns it (ending in '/'); "" when it cannot be
// made. Later calls return the same folder until it is deleted. Before the first one is made,
// the folders other processes of the user left behind in the same place are removed.
std::string MakePrivateTempFolder();

// The folder made, or "" when none is made now.
std::string PrivateTempFolder();

// Deletes the files in the private folder (at most 1000 entries) and then the folder;
// nothing happens when no private folder was made.
void DeleteTempFiles();
