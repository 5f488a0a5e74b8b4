// The one place where the program connects the hooks of its layers: after
// InstallProgramHooks every hook table the program uses holds the program's own functions,
// those of the editor's windows included once OpenEditorFrame has made them.
#pragma once

struct ProgramParts;

void InstallProgramHooks(ProgramParts& parts);

// The editor road's windows: the main frame with its views, tree, panels, pages and
// timeline, its commands and the hooks that reach them. False when the frame could not be
// made. The frame is neither shown nor run.
bool OpenEditorFrame(ProgramParts& parts);
