// vnc.h - the display that serves the virtual desktop to a VNC viewer, and to a web browser.
//
// The settings are read and checked by the window system, so that a bad one is reported before
// anything is loaded; the server itself lives in a module of its own (with LibVNCServer and its
// libraries), loaded only when it is wanted.
#ifndef PM_DISPLAY_VNC_VNC_H
#define PM_DISPLAY_VNC_VNC_H

#include "display/display.h"

#include <memory>
#include <string>

namespace pm {

constexpr int kVncFirstPort = 5900;
constexpr int kVncLastPort = 5999;

struct VncSettings {
    int width = 0, height = 0;
    // Where viewers connect: numeric addresses, an empty one not listened on. By default both
    // loopback addresses; the IPv6 one is dropped when the machine has no IPv6.
    std::string ipv4 = "127.0.0.1";
    std::string ipv6 = "::1";
    bool ipv6Optional = true;
    int port = 0;  // 0: the first free one from kVncFirstPort to kVncLastPort
    std::string password;
    std::string passwordFile;  // where the password came from; empty: made at start, and shown
    int webPort = 0;           // 0: no web page
    std::string webDir;        // the web viewer's files
};

// Reads PM_VNC_LISTEN, PM_VNC_PASSWORD_FILE and PM_VNC_WEB into *s. False with one line in *error
// on a bad setting.
bool readVncSettings(VncSettings* s, std::string* error);

// Loads the module and opens its display; null with one line in *error when the module cannot be
// loaded or the server cannot listen. In the window system.
std::unique_ptr<Display> loadVncDisplay(const VncSettings& s, std::string* error);

}  // namespace pm

// The module's one entry point. Listens as the settings say, tells on stderr where viewers
// connect, and returns at once: the viewer may come later. The caller owns the display.
extern "C" pm::Display* pmOpenVncDisplay(const pm::VncSettings* s, std::string* error);

#endif
