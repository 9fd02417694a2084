// viewerdoor.h - where the VNC viewers' connections come in.
//
// Each connection is greeted on a thread of its own, so that what a connection sends (or fails
// to send) before it has logged in can hold up neither the program nor another viewer. It has a
// few seconds to log in, then it is cut. Only so many may be logging in at once: when one more
// comes, room is made by cutting the one that has got least far with its login (the one that has
// waited longest, among equals), so that connections which never log in cannot keep the
// operator out, nor cut an operator who is typing the password.
#ifndef PM_DISPLAY_VNC_VIEWERDOOR_H
#define PM_DISPLAY_VNC_VIEWERDOOR_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace pm {

class ViewerDoor {
public:
    using Ticket = uint64_t;  // names one connection from its acceptance to its end
    using Greet = std::function<void(int fd, Ticket)>;
    using Progress = std::function<int(Ticket)>;  // how far a login has got: higher is further

    struct Limits {
        int loggingIn = 8;                           // connections that may be logging in at once
        std::chrono::milliseconds loginTime{10000};  // from the connection to its login
    };

    ViewerDoor() = default;
    ~ViewerDoor() { stop(); }
    ViewerDoor(const ViewerDoor&) = delete;
    ViewerDoor& operator=(const ViewerDoor&) = delete;

    // Takes connections on the listening sockets until stop(). greet(fd, ticket) runs on a new
    // thread for each one and owns fd; progress is asked on the door's thread, which must not be
    // waiting for the caller's locks when it calls admitted() or gone(). False when no thread
    // could be started.
    bool start(const std::vector<int>& listeners, Limits limits, Greet greet, Progress progress);

    // Takes no more connections, cuts those still logging in and waits for their greetings to end.
    void stop();

    // The connection has logged in: no longer timed, counted or cut.
    void admitted(Ticket t);
    // The connection has ended, logged in or not.
    void gone(Ticket t);

private:
    struct LoggingIn {
        Ticket ticket;
        int fd;  // a duplicate of the connection's socket, ours to shut down however the greeting fares
        std::chrono::steady_clock::time_point deadline;
        bool cut = false;
    };

    void run();
    void take(int fd);
    void cut(LoggingIn& c);
    void forget(Ticket t);
    int nextTimeoutMs();

    std::vector<int> listeners_;
    Limits limits_;
    Greet greet_;
    Progress progress_;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;

    std::mutex mutex_;  // guards what follows
    std::condition_variable greetingsDone_;
    std::list<LoggingIn> loggingIn_;  // oldest first
    Ticket nextTicket_ = 1;
    int greetings_ = 0;  // threads still in greet()
    bool stopping_ = false;
};

}  // namespace pm

#endif
