// The configuration windows of a screen saver ("/c"): the settings window
// (dialog 196) when the saver carries a settings movie, else the setup dialog
// (dialog 180). A settings movie that does not load in time is followed by
// dialog 180, so that the settings can still be made.
#pragma once

// Returns the result of the dialog that ended last.
int RunSaverSettings(bool has_settings_movie);
