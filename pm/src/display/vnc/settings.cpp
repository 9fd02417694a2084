// settings.cpp - what the VNC display is asked for (where to listen, the password, the web page),
// and the loading of its module.
#include "display/vnc/vnc.h"

#include "display/module.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef PM_VNC_MODULE
#error "PM_VNC_MODULE must name the VNC display's module file"
#endif

namespace pm {

namespace {

// Turns the PM_VNC_ environment variables into VncSettings, and hands such settings to the entry
// point of the VNC module. The address, the web page and the password are read in that order, and
// the first failure ends the reading with its reason in *error. Without a listen or web variable
// the caller's values stay as they are, while a password is made at random unless a file is named.
constexpr const char* kWebDir = "/usr/share/novnc";
constexpr size_t kMaxPasswordFile = 4096;

// A variable that is set but empty counts as unset.
const char* setting(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

bool parsePort(const std::string& s, int* port) {
    // At most five digits keep v at 99999 or below, so it cannot overflow before the range check.
    if (s.empty() || s.size() > 5) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < 1 || v > 65535) return false;
    *port = v;
    return true;
}

// ADDRESS[:PORT], an IPv6 address with a port in brackets: 127.0.0.1, 127.0.0.1:5901, ::1,
// [::1]:5901.
bool parseListen(const std::string& value, VncSettings* s) {
    std::string address = value, port;
    if (!value.empty() && value[0] == '[') {
        size_t close = value.find(']');
        if (close == std::string::npos) return false;
        // In [::1]:5901 the closing bracket is at 4, so the address is the 3 characters from 1 on
        // and the port starts at 6.
        address = value.substr(1, close - 1);
        if (close + 1 < value.size()) {
            if (value[close + 1] != ':') return false;
            port = value.substr(close + 2);
            if (port.empty()) return false;
        }
    } else if (value.find(':') == value.rfind(':') && value.find(':') != std::string::npos) {
        // Exactly one colon means an IPv4 address with a port. In a bare ::1 the first colon is at
        // 0 and the last at 1, so it skips this branch and stays whole.
        address = value.substr(0, value.find(':'));
        port = value.substr(value.find(':') + 1);
        if (port.empty()) return false;
    }
    if (!port.empty() && !parsePort(port, &s->port)) return false;
    unsigned char buf[16];
    // The address given replaces both that were set before. It is no longer optional either: if it
    // is IPv6 and the machine has none, chooseEndpoints reports that instead of dropping it.
    s->ipv4.clear();
    s->ipv6.clear();
    s->ipv6Optional = false;
    if (inet_pton(AF_INET, address.c_str(), buf) == 1)
        s->ipv4 = address;
    else if (inet_pton(AF_INET6, address.c_str(), buf) == 1)
        s->ipv6 = address;
    else
        return false;
    return true;
}

// The first line of the file, which group and others must not be able to read.
bool readPasswordFile(const char* path, std::string* password, std::string* error) {
    const std::string what = std::string("PM_VNC_PASSWORD_FILE=") + path;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO. The checks
    // below use the descriptor, so they hold for the very file that is read.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        *error = what + ": cannot read it: " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = what + " is not a file";
    } else if (st.st_uid != geteuid()) {
        *error = what + " belongs to another user: the password must be in a file of your own";
    } else if (st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) {
        *error = what + " may be read or changed by others: allow only its owner to (chmod 600)";
    } else {
        char buf[kMaxPasswordFile];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            *error = what + ": cannot read it: " + std::strerror(errno);
        } else {
            std::string text(buf, size_t(n));
            *password = text.substr(0, text.find_first_of("\r\n"));
            if (password->empty()) *error = what + " holds no password on its first line";
            if (password->size() > 8)
                std::fprintf(stderr, "%s: %s: only the first 8 characters of the password count in VNC\n",
                             program_invocation_short_name, what.c_str());
        }
    }
    close(fd);
    // Success is judged by *error alone, so it must be empty on entry.
    return error->empty();
}

// Eight characters, which is all that VNC authentication uses, without look-alikes.
bool makePassword(std::string* password, std::string* error) {
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr unsigned kSize = sizeof kAlphabet - 1;
    password->clear();
    while (password->size() < 8) {
        unsigned char bytes[16];
        if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
            *error = std::string("cannot make a password for VNC viewers: ") + std::strerror(errno);
            return false;
        }
        // The alphabet has 56 characters, so bytes from 224 (4 * 56) up are dropped: keeping them
        // would make the first 32 characters likelier than the rest. If fewer than 8 of the 16
        // bytes are kept, the outer loop draws again.
        for (unsigned char b : bytes)
            if (b < 256 / kSize * kSize && password->size() < 8) *password += kAlphabet[b % kSize];
    }
    return true;
}

}  // namespace

bool readVncSettings(VncSettings* s, std::string* error) {
    if (const char* listen = setting("PM_VNC_LISTEN")) {
        if (!parseListen(listen, s)) {
            *error = std::string("PM_VNC_LISTEN=") + listen +
                     " is not an address to listen on: write "
                     "ADDRESS[:PORT] with a numeric address (such as 127.0.0.1:5901 or [::1]:5901)";
            return false;
        }
    }
    if (const char* web = setting("PM_VNC_WEB")) {
        if (!parsePort(web, &s->webPort)) {
            *error = std::string("PM_VNC_WEB=") + web + " is not a port: write a number from 1 to 65535";
            return false;
        }
        struct stat st;
        const std::string page = std::string(kWebDir) + "/vnc.html";
        if (stat(page.c_str(), &st) != 0) {
            *error = std::string("PM_VNC_WEB needs the web viewer noVNC, which is not in ") + kWebDir +
                     " (Debian's package novnc)";
            return false;
        }
        s->webDir = kWebDir;
    }
    if (const char* file = setting("PM_VNC_PASSWORD_FILE")) {
        // With this set, pmOpenVncDisplay names the file on stderr instead of printing the
        // password.
        s->passwordFile = file;
        // A file that cannot be used is an error; no random password takes its place.
        return readPasswordFile(file, &s->password, error);
    }
    return makePassword(&s->password, error);
}

std::unique_ptr<Display> loadVncDisplay(const VncSettings& s, std::string* error) {
    std::string why;
    auto open = reinterpret_cast<decltype(&pmOpenVncDisplay)>(
        loadModuleEntry(PM_VNC_MODULE, "pmOpenVncDisplay", "VNC display", &why));
    if (!open) {
        *error = "cannot serve the screen over VNC: " + why;
        return nullptr;
    }
    // The entry point releases its display to the caller, which owns it from here. On failure it
    // returns null with the reason in *error, and the result is an empty pointer.
    return std::unique_ptr<Display>(open(&s, error));
}

}  // namespace pm
