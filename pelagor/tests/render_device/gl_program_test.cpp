// A program whose shader does not compile or link is refused, and the failure says which
// step failed with the driver's own words, in the answer and in the device's log.
#include <epoxy/gl.h>

#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

#include "tests/render_device/device_fixture.h"
#include "render/device/gl_program.h"

namespace {

const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vUv = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  gl_Position = vec4(vUv, 0.0, 1.0);
})";
const char* kFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(vUv, 0.0, 1.0); })";
// Compiles, but takes vUv as another type than the vertex stage gives: only the link finds it.
const char* kFragmentUnlinkable = R"(#version 330 core
in vec3 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(vUv, 1.0); })";
const char* kBroken = R"(#version 330 core
void main() { gl_Position = undeclared_name; })";

std::vector<std::string> g_log;
void Capture(QtMsgType, const QMessageLogContext&, const QString& message) {
  g_log.push_back(message.toStdString());
}

using GlProgramTest = DeviceTest;

TEST_F(GlProgramTest, SoundSourcesLinkWithoutAWord) {
  std::string error;
  const unsigned program = BuildGlProgram("test", kVertex, kFragment, &error);
  ASSERT_NE(program, 0u);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);
  EXPECT_EQ(error, "");
  glDeleteProgram(program);
}

TEST_F(GlProgramTest, AFailingStepIsReportedWithTheDriversLog) {
  struct Case {
    const char* vertex;
    const char* fragment;
    const char* step;
  };
  for (const Case& c : {Case{kBroken, kFragment, "vertex: "}, Case{kVertex, kBroken, "fragment: "},
                        Case{kVertex, kFragmentUnlinkable, "link: "}}) {
    SCOPED_TRACE(c.step);
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    std::string error;
    const unsigned program = BuildGlProgram("test", c.vertex, c.fragment, &error);
    qInstallMessageHandler(previous);
    EXPECT_EQ(program, 0u);
    ASSERT_EQ(error.rfind(c.step, 0), 0u) << error;
    // The driver's log follows the step's name (Mesa names the faulty identifier).
    const std::string driver = error.substr(std::string(c.step).size());
    EXPECT_NE(driver.find(c.step[0] == 'l' ? "vUv" : "undeclared_name"), std::string::npos)
        << error;
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "test shader build failed: " + error);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

}  // namespace
