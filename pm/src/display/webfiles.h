// webfiles.h - a small HTTP server of one folder's files, for the page of the web viewer.
//
// It serves in a thread of its own, one request a connection, GET and HEAD only, nothing outside
// the folder; a client that stalls is given up after a few seconds.
#ifndef PM_DISPLAY_WEBFILES_H
#define PM_DISPLAY_WEBFILES_H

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
    void answer(int fd);

    std::string dir_;
    std::vector<int> listeners_;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace pm

#endif
