// listen.h - listening sockets on numeric addresses, for the VNC display's viewers and web page.
#ifndef PM_DISPLAY_VNC_LISTEN_H
#define PM_DISPLAY_VNC_LISTEN_H

#include <string>

namespace pm {

// A TCP socket listening on a numeric IPv4 or IPv6 address (IPv6 only for the latter), or -1
// with errno's value in *err.
int listenSocket(const std::string& address, int port, int* err);

// "127.0.0.1:5900", "[::1]:5900".
std::string hostPort(const std::string& address, int port);

}  // namespace pm

#endif
