// Compiling and linking a GLSL program of a vertex and a fragment shader. Needs a GL
// context current.
#pragma once

#include <string>

// The linked program, or 0 when a stage does not compile or the program does not link.
// On failure *error says which step failed ("vertex: ", "fragment: " with the stage's
// source after the driver's log, or "link: ") and the same goes to the device's log as
// "<name> shader build failed: ...".
unsigned BuildGlProgram(const char* name, const std::string& vertexSource,
                        const std::string& fragmentSource, std::string* error);
