// The window a device presents into. A device created with a window draws with that
// window's GL context and shows its back buffer there on Present; other windows it is
// told to present into are drawn with their own contexts. A device created without one
// makes its own off-screen context (EGL, no display needed).
#pragma once

// The window must outlive every device made with it.
class D3DPresentWindow {
 public:
  virtual ~D3DPresentWindow() = default;

  // Makes the window's GL context (3.3 core or later) current on this thread.
  virtual bool MakeContextCurrent() = 0;
  virtual bool IsContextCurrent() const = 0;
  // The GL framebuffer object that shows on the window (0 for most windows).
  virtual unsigned int DefaultFramebuffer() const = 0;
  // Shows what was drawn into DefaultFramebuffer().
  virtual void SwapBuffers() = 0;
  // Client size in device pixels.
  virtual void GetClientSize(int* width, int* height) const = 0;
};
