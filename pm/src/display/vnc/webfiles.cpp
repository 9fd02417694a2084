// webfiles.cpp - serves the web viewer's files over HTTP, on the addresses that VNC listens on.
#include "display/vnc/webfiles.h"

#include "display/vnc/listen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace pm {

namespace {

constexpr size_t kMaxRequestHead = 8192;
constexpr int kClientSeconds = 5;  // from the connection to the whole request; and for each send
constexpr int kMaxClients = 16;    // served at once

// The end of a request's head: a blank line, CR LF or LF alone.
size_t headEnd(const std::string& head) {
    size_t crlf = head.find("\r\n\r\n"), lf = head.find("\n\n");
    return std::min(crlf == std::string::npos ? std::string::npos : crlf + 4,
                    lf == std::string::npos ? std::string::npos : lf + 2);
}

bool sendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t k = send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

void sendStatus(int fd, const char* status) {
    std::string body = std::string(status) + "\n";
    std::string head = std::string("HTTP/1.1 ") + status +
                       "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: close\r\n\r\n";
    sendAll(fd, head.data(), head.size()) && sendAll(fd, body.data(), body.size());
}

// The file that a request's path names inside the folder, or "" when it names none: no "..", no
// escapes, the query left out.
std::string fileOf(const std::string& target) {
    std::string path = target.substr(0, target.find_first_of("?#"));
    if (path.empty() || path[0] != '/' || path.find('%') != std::string::npos || path.find('\\') != std::string::npos)
        return "";
    if (path == "/") path = "/vnc.html";
    for (size_t at = 0; at != std::string::npos; at = path.find('/', at + 1))
        if (path.compare(at, 3, "/..") == 0 && (at + 3 == path.size() || path[at + 3] == '/')) return "";
    return path;
}

// The content type that a browser needs for a file of that name: module scripts must be
// JavaScript.
const char* contentTypeOf(const std::string& path) {
    static const struct {
        const char* ext;
        const char* type;
    } kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".oga", "audio/ogg"},
        {".ogg", "audio/ogg"},
        {".mp3", "audio/mpeg"},
    };
    for (const auto& t : kTypes) {
        const size_t n = std::strlen(t.ext);
        if (path.size() >= n && path.compare(path.size() - n, n, t.ext) == 0) return t.type;
    }
    return "application/octet-stream";
}

}  // namespace

WebFileServer::~WebFileServer() {
    if (thread_.joinable()) {
        char stop = 0;
        // Every thread ends once it sees the pipe, which stays readable: nobody reads the byte.
        if (write(stopPipe_[1], &stop, 1) < 0) {}
        thread_.join();
        std::unique_lock<std::mutex> lock(mutex_);
        clientsDone_.wait(lock, [this] { return clients_ == 0; });
    }
    for (int fd : listeners_) close(fd);
    for (int fd : stopPipe_)
        if (fd >= 0) close(fd);
}

bool WebFileServer::start(const std::vector<std::string>& addresses, int port, const std::string& dir,
                          std::string* error) {
    dir_ = dir;
    for (const std::string& a : addresses) {
        int err = 0;
        int fd = listenSocket(a, port, &err);
        if (fd < 0) {
            *error = "cannot serve the web page on " + hostPort(a, port) + ": " + std::strerror(err);
            return false;
        }
        listeners_.push_back(fd);
    }
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
        *error = std::string("cannot serve the web page: ") + std::strerror(errno);
        return false;
    }
    thread_ = std::thread([this] { serve(); });
    return true;
}

void WebFileServer::serve() {
    std::vector<pollfd> fds;
    for (int fd : listeners_) fds.push_back({fd, POLLIN, 0});
    fds.push_back({stopPipe_[0], POLLIN, 0});
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds.back().revents) return;
        for (size_t i = 0; i + 1 < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            int client = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            if (clients_ == kMaxClients) {
                close(client);  // busy: the browser asks again
                continue;
            }
            ++clients_;
            std::thread([this, client] { serveClient(client); }).detach();
        }
    }
}

void WebFileServer::serveClient(int fd) {
    answer(fd);
    close(fd);
    // The last this thread touches: the destructor waits for the count under the same lock.
    std::lock_guard<std::mutex> lock(mutex_);
    --clients_;
    clientsDone_.notify_all();
}

// The request's head, read as it comes within kClientSeconds of the connection, however slowly
// it trickles in; false when it does not come whole in time, or the server stops.
bool WebFileServer::readHead(int fd, std::string* head) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kClientSeconds);
    char buf[1024];
    while (headEnd(*head) == std::string::npos && head->size() <= kMaxRequestHead) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(p, 2, int(left.count())) < 0 && errno != EINTR) return false;
        if (p[1].revents) return false;
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        head->append(buf, size_t(n));
    }
    return true;
}

void WebFileServer::answer(int fd) {
    std::string head;
    if (!readHead(fd, &head)) return;
    // The answer goes out blocking, each send given kClientSeconds.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    timeval limit{kClientSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (headEnd(head) == std::string::npos) return sendStatus(fd, "431 Request Header Fields Too Large");
    char buf[1024];
    std::string line = head.substr(0, head.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
    if (sp1 == std::string::npos || sp2 <= sp1) return sendStatus(fd, "400 Bad Request");
    const std::string method = line.substr(0, sp1);
    if (method != "GET" && method != "HEAD") return sendStatus(fd, "405 Method Not Allowed");
    const std::string file = fileOf(line.substr(sp1 + 1, sp2 - sp1 - 1));
    if (file.empty()) return sendStatus(fd, "404 Not Found");

    int in = open((dir_ + file).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (in >= 0) close(in);
        return sendStatus(fd, "404 Not Found");
    }
    std::string reply = std::string("HTTP/1.1 200 OK\r\nContent-Type: ") + contentTypeOf(file) +
                        "\r\nContent-Length: " + std::to_string(st.st_size) +
                        "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
    bool ok = sendAll(fd, reply.data(), reply.size());
    for (ssize_t n; ok && method == "GET" && (n = read(in, buf, sizeof buf)) > 0;) ok = sendAll(fd, buf, size_t(n));
    close(in);
}

}  // namespace pm
