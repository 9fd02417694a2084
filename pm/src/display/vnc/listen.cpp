// listen.cpp - listening sockets on numeric addresses.
#include "display/vnc/listen.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace pm {

namespace {

// Opens a TCP listening socket on one numeric address, and writes an address with its port as
// text. Both tell the two families apart by the colon, which an IPv6 address contains and a dotted
// IPv4 one does not.
bool isIpv6(const std::string& address) { return address.find(':') != std::string::npos; }

}  // namespace

int listenSocket(const std::string& address, int port, int* err) {
    const bool v6 = isIpv6(address);
    sockaddr_storage ss{};
    socklen_t len;
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(uint16_t(port));
        inet_pton(AF_INET6, address.c_str(), &a->sin6_addr);
        len = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        a->sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, address.c_str(), &a->sin_addr);
        len = sizeof *a;
    }
    int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    // As LibVNCServer's own sockets: a port that a closed connection still holds can be taken.
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Without this a socket on :: could take the port for IPv4 as well, and a separate IPv4
    // listener on the same port would then fail with EADDRINUSE.
    if (v6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || listen(fd, 16) != 0) {
        *err = errno;
        // errno is copied before close(), which may overwrite it.
        close(fd);
        return -1;
    }
    return fd;
}

std::string hostPort(const std::string& address, int port) {
    return (isIpv6(address) ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

}  // namespace pm
