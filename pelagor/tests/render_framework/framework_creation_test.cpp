/*
 * Runs CreateWindowAndDevice against a scripted Direct3D object and checks which device and mode
 * result, what the user is told and whether the program is asked to end. The scripted side
 * (config, createResults) belongs to the fixture and is read when the framework asks for its
 * object; the request fields belong to the framework, so they are set after Make has built it.
 * Results come back through the shared log and through boxes or silent. Because these outlive a
 * framework, the loops that build several clear what they count.
 */
#include "tests/render_framework/framework_fixture.h"

using namespace framework;

namespace {

// Spelled out here and not taken from the code under test, so a change of wording there fails
// these tests.
const std::string kFatal = "\n\nThis program will now exit.";
const std::string kToRef =
    "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\n"
    "Direct3D feature set, but runs very slowly.";

// Every mode gets a refresh rate of 60, so the lists differ in size and format alone.
std::vector<D3DDISPLAYMODE> Modes(std::initializer_list<std::tuple<UINT, UINT, D3DFORMAT>> list) {
  std::vector<D3DDISPLAYMODE> out;
  for (auto [w, h, f] : list) out.push_back({w, h, 60, f});
  return out;
}

}  // namespace

TEST_F(FrameworkTest, NoUsableModeShowsTheMessageAndEndsTheProgram) {
  // The second turn runs in player mode, where the same text goes to silent and no box opens. The
  // exit is requested either way.
  for (bool player : {false, true}) {
    boxes.clear();
    silent.clear();
    exits = 0;
    playerMode = player;
    // Each mode is below 640x480 in at least one direction, the last in height alone, and together
    // they leave nothing usable.
    config.adapters[0].modes = Modes(
        {{320, 240, D3DFMT_X8R8G8B8}, {512, 384, D3DFMT_R5G6B5}, {640, 350, D3DFMT_X8R8G8B8}});
    Make();
    EXPECT_EQ(fw->CreateWindowAndDevice(), ErrNoCompatibleDevices);
    const std::string text = "Could not find any compatible Direct3D\ndevices." + kFatal;
    if (player) {
      EXPECT_TRUE(boxes.empty());
      ASSERT_EQ(silent.size(), 1u);
      EXPECT_EQ(silent[0], text);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].title, "Message");
      EXPECT_EQ(boxes[0].text, text);
    }
    EXPECT_EQ(exits, 1);
    // A failed start must leave neither a device nor a Direct3D object behind, and must stop
    // before InitScene.
    EXPECT_EQ(fw->m_device, nullptr);
    EXPECT_EQ(fw->m_d3d, nullptr);
    EXPECT_EQ(fw->Count("InitScene"), 0);
  }
}

TEST_F(FrameworkTest, MissingDirect3DIsFatal) {
  config.available = false;
  Make();
  // Has to follow Make, which installs the fixture's own factory and would overwrite this one.
  fw->SetDirect3DFactory([] { return nullptr; });
  EXPECT_EQ(fw->CreateWindowAndDevice(), ErrNoDirect3D);
  ASSERT_EQ(boxes.size(), 1u);
  // These 38 characters are the message's first line, up to its line break.
  EXPECT_EQ(boxes[0].text.substr(0, 38), "Could not initialize Direct3D. You may");
  EXPECT_EQ(exits, 1);
}

TEST_F(FrameworkTest, CreatesAWindowedHalDeviceAtTheClientSize) {
  for (bool refusePure : {false, true}) {
    // Without a fresh log the second turn would count two created devices.
    log = DeviceLog{};
    Make();
    fw->refusePure = refusePure;
    ASSERT_EQ(fw->CreateWindowAndDevice(), S_OK);
    ASSERT_EQ(log.created, 1);
    EXPECT_EQ(log.types[0], D3DDEVTYPE_HAL);
    // 0x50 is hardware vertex processing (0x40) plus the pure device bit (0x10). When AcceptDevice
    // refuses the pure bit, the framework settles for 0x40 alone.
    EXPECT_EQ(log.behaviors[0], refusePure ? 0x40u : 0x50u);
    const D3DPRESENT_PARAMETERS& pp = log.createParams[0];
    EXPECT_TRUE(pp.Windowed);
    // The size comes from the window, which SetUp made 640 by 480.
    EXPECT_EQ(pp.BackBufferWidth, 640u);
    EXPECT_EQ(pp.BackBufferHeight, 480u);
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(pp.BackBufferCount, 2u);
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_TRUE(pp.EnableAutoDepthStencil);
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D32);
    EXPECT_TRUE(fw->m_ready);
    EXPECT_TRUE(fw->m_windowed);
    EXPECT_EQ(fw->m_deviceStats, refusePure ? "HAL (hw vp): OpenGL 3.3 adapter"
                                            : "HAL (pure hw vp): OpenGL 3.3 adapter");
    EXPECT_EQ(fw->m_backBufferDesc.Width, 640u);
    // InitScene runs once and comes before any device resources are made.
    EXPECT_EQ(fw->calls, (std::vector<std::string>{"InitScene", "Create", "Reset"}));
    EXPECT_TRUE(boxes.empty());
  }
}

TEST_F(FrameworkTest, RequestedModeIsWalkedAndRewritten) {
  struct Case {
    int width, height, bits;
    UINT wantWidth, wantHeight;
    D3DFORMAT wantFormat;
  };
  // 1600x1200 is not offered, so both requests for it end at 1280x1024, where the bits pick the
  // format: 32 gives X8R8G8B8 and 16 gives R5G6B5. The request for 1024x768 at 32 bits passes over
  // the R8G8B8 entry listed first and takes A8R8G8B8.
  const Case cases[] = {
      {1600, 1200, 32, 1280, 1024, D3DFMT_X8R8G8B8},
      {1600, 1200, 16, 1280, 1024, D3DFMT_R5G6B5},
      {1024, 768, 32, 1024, 768, D3DFMT_A8R8G8B8},
  };
  config.adapters[0].modes = Modes({{1024, 768, D3DFMT_R8G8B8},
                                    {1024, 768, D3DFMT_A8R8G8B8},
                                    {1280, 960, D3DFMT_X8R8G8B8},
                                    {1280, 1024, D3DFMT_X8R8G8B8},
                                    {1280, 1024, D3DFMT_R5G6B5},
                                    {1280, 1024, D3DFMT_R8G8B8}});
  for (const Case& c : cases) {
    log = DeviceLog{};
    Make();
    fw->m_useRequestedMode = 1;
    fw->m_requestWidth = c.width;
    fw->m_requestHeight = c.height;
    fw->m_requestBits = c.bits;
    ASSERT_EQ(fw->CreateWindowAndDevice(), S_OK);
    ASSERT_EQ(log.created, 1);
    const D3DPRESENT_PARAMETERS& pp = log.createParams[0];
    EXPECT_FALSE(pp.Windowed);
    EXPECT_EQ(pp.BackBufferWidth, c.wantWidth);
    EXPECT_EQ(pp.BackBufferHeight, c.wantHeight);
    EXPECT_EQ(pp.BackBufferFormat, c.wantFormat) << c.width << "x" << c.bits;
    // The request fields are overwritten with the mode found, so a requested width of 1600 reads
    // 1280 afterwards.
    EXPECT_EQ(fw->m_requestWidth, static_cast<int>(c.wantWidth));
    EXPECT_EQ(fw->m_requestHeight, static_cast<int>(c.wantHeight));
    EXPECT_FALSE(fw->m_windowed);
  }
}

TEST_F(FrameworkTest, FullScreenWithTheCursorShownGivesTheDeviceTheArrow) {
  struct Case {
    int fullscreen, showCursor;
    bool wantImage;
  } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fullscreen " << c.fullscreen << " shown " << c.showCursor);
    log = DeviceLog{};
    Make();
    fw->m_useRequestedMode = 1;
    fw->m_requestWidth = 1024;
    fw->m_requestHeight = 768;
    fw->m_requestBits = 32;
    fw->m_requestFullscreen = c.fullscreen;
    fw->m_showCursorWhenFullscreen = c.showCursor;
    ASSERT_EQ(fw->CreateWindowAndDevice(), S_OK);
    ASSERT_EQ(log.cursorImages.size(), c.wantImage ? 1u : 0u);
    EXPECT_EQ(log.cursorShown, c.wantImage ? 1 : 0);
    // The other cases recorded no image, so there is no element 0 to look at.
    if (!c.wantImage) continue;
    // The arrow: hot spot at its tip, a black outline round a white fill, clear elsewhere.
    const DeviceLog::CursorImage& image = log.cursorImages[0];
    EXPECT_EQ(image.hotX, 0u);
    EXPECT_EQ(image.hotY, 0u);
    ASSERT_EQ(image.width, 12u);
    ASSERT_EQ(image.height, 19u);
    EXPECT_EQ(image.pixels[0], 0xff000000u);           // the tip
    // Pixels are stored row by row, so 2 * 12 + 1 = 25 is the second pixel of the third row.
    EXPECT_EQ(image.pixels[2 * 12 + 1], 0xffffffffu);  // the fill
    EXPECT_EQ(image.pixels[11], 0u);                   // beside the arrow
    // A reset gives it again.
    ASSERT_EQ(fw->ResetDevice(), S_OK);
    EXPECT_EQ(log.cursorImages.size(), 2u);
  }
}

TEST_F(FrameworkTest, FailedHalCreationMovesToTheReferenceDevice) {
  for (bool explicitChoice : {false, true}) {
    log = DeviceLog{};
    boxes.clear();
    // Set before the framework asks for its object, because the factory copies the map into each
    // object it makes.
    createResults[D3DDEVTYPE_HAL] = E_OUTOFMEMORY;
    Make();
    fw->m_explicitDevice = explicitChoice ? 1 : 0;
    ASSERT_EQ(fw->CreateWindowAndDevice(), S_OK);
    ASSERT_EQ(log.created, 1);
    EXPECT_EQ(log.types[0], D3DDEVTYPE_REF);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Not enough memory." + kToRef);
    // The clean-up callbacks run once for the failed attempt, although no HAL device was ever
    // recorded as created.
    EXPECT_EQ(fw->Count("Lose"), 1);
    EXPECT_EQ(fw->Count("Free"), 1);
    EXPECT_EQ(fw->m_deviceStats, "REF (simulated hw vp)");
    EXPECT_TRUE(fw->m_ready);
  }
}

TEST_F(FrameworkTest, BothDevicesFailingIsFatal) {
  createResults[D3DDEVTYPE_HAL] = E_FAIL;
  createResults[D3DDEVTYPE_REF] = E_FAIL;
  Make();
  EXPECT_EQ(fw->CreateWindowAndDevice(), E_FAIL);
  // The HAL failure and the reference failure each show a box, but only the second ends the
  // program.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text,
            "Generic application error. Enable\ndebug output for detailed information." + kFatal);
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(fw->m_ready);
}

TEST_F(FrameworkTest, EnumerationNamesWhyTheReferenceDeviceIsUsed) {
  config.adapters[0].halAvailable = false;
  config.adapters[0].refNullReference = true;
  Make();
  ASSERT_EQ(fw->CreateWindowAndDevice(), S_OK);
  // Both are notices: creation still succeeds and no exit is requested. The reason for the switch
  // comes before the warning about the null reference device.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "No hardware-accelerated Direct3D devices\nwere found." + kToRef);
  EXPECT_EQ(boxes[1].text, "Warning: Nothing will be rendered.\n");
  EXPECT_EQ(log.types.at(0), D3DDEVTYPE_REF);
  EXPECT_EQ(exits, 0);
}

TEST_F(FrameworkTest, ReportErrorReturnsTheCodeAndIsSilentForThePlayer) {
  Make();
  EXPECT_EQ(fw->ReportError(ErrMediaNotFound, ReportNotice), ErrMediaNotFound);
  // The player mode hook reads this member at each call, so the change takes effect without a new
  // Make.
  playerMode = true;
  EXPECT_EQ(fw->ReportError(ErrResetFailed, ReportFatal), ErrResetFailed);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Could not load required media.");
  ASSERT_EQ(silent.size(), 1u);
  EXPECT_EQ(silent[0], "Could not reset the Direct3D device." + kFatal);
  EXPECT_EQ(exits, 1);

  fw->m_renderWindow = nullptr;  // no window: nothing to end yet
  fw->ReportError(ErrResetFailed, ReportFatal);
  EXPECT_EQ(exits, 1);
}
