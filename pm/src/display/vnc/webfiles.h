// webfiles.h - a small HTTP server of one folder's files, for the page of the web viewer.
//
// It serves each client in a thread of its own, so that one slow client never holds up another:
// one request a connection, GET and HEAD only, nothing outside the folder. A request has a few
// seconds from its connection to arrive whole, however it trickles in, and only so many clients
// are served at once; the others are turned away.
#ifndef PM_DISPLAY_VNC_WEBFILES_H
#define PM_DISPLAY_VNC_WEBFILES_H

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pm {

class WebFileServer {
public:
    WebFileServer() = default;
    ~WebFileServer();
    WebFileServer(const WebFileServer&) = delete;
    WebFileServer& operator=(const WebFileServer&) = delete;

    // Listens on each numeric address at port and starts serving dir. False with one line in
    // *error when an address cannot be listened on.
    bool start(const std::vector<std::string>& addresses, int port, const std::string& dir, std::string* error);

private:
    void serve();
    void serveClient(int fd);
    void answer(int fd);
    bool readHead(int fd, std::string* head);

    std::string dir_;
    std::vector<int> listeners_;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
    std::mutex mutex_;  // guards clients_
    std::condition_variable clientsDone_;
    int clients_ = 0;  // being served, each in a thread of its own
};

}  // namespace pm

#endif
