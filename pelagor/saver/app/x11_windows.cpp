/*
 * Asks the X server about a window by its number, over the connection Qt already holds. Each
 * question waits for the server's reply, and a missing reply means the window could not be
 * queried.
 */
#include "saver/app/x11_windows.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace {

xcb_connection_t* DisplayConnection() {
  // Null before the Qt application exists or when Qt runs on another platform than X11.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

bool ForeignWindowExists(unsigned long window) {
  if (window == 0) return false;
  xcb_connection_t* connection = DisplayConnection();
  if (!connection) return true;
  const auto cookie = xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window));
  // Passing an error pointer hands a failed request's error to this function, which must free it,
  // instead of to Qt's event queue. Freeing a null pointer is harmless.
  xcb_generic_error_t* error = nullptr;
  xcb_get_window_attributes_reply_t* reply =
      xcb_get_window_attributes_reply(connection, cookie, &error);
  const bool exists = reply != nullptr;
  std::free(reply);
  std::free(error);
  return exists;
}

QSize ForeignWindowSize(unsigned long window) {
  xcb_connection_t* connection = DisplayConnection();
  if (window == 0 || !connection) return {};
  const auto cookie = xcb_get_geometry(connection, static_cast<xcb_drawable_t>(window));
  xcb_generic_error_t* error = nullptr;
  xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, cookie, &error);
  // Stays invalid, and so empty, when no reply comes.
  QSize size;
  if (reply) size = QSize(reply->width, reply->height);
  std::free(reply);
  std::free(error);
  return size;
}
