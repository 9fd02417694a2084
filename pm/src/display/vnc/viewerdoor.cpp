// viewerdoor.cpp - takes the viewers' connections, times their logins and cuts the slow ones.
#include "display/vnc/viewerdoor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace pm {

namespace {

// A connection's socket and our duplicate of it must both stay below what select() can watch,
// which is how the RFB library waits on them.
constexpr int kHighestSocket = FD_SETSIZE - 1;

}  // namespace

// The listening sockets stay the caller's to close: the door only polls them and accepts from
// them.
bool ViewerDoor::start(const std::vector<int>& listeners, Limits limits, Greet greet, Progress progress) {
    listeners_ = listeners;
    limits_ = limits;
    greet_ = std::move(greet);
    progress_ = std::move(progress);
    if (pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // The pipe stays open here; stop(), which the destructor calls too, closes it.
        return false;
    }
    return true;
}

void ViewerDoor::stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        (void)!write(stopPipe_[1], "", 1);
        // Joined before the cuts below, so that take() can add no connection after the loop has
        // gone over the list.
        thread_.join();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    for (LoggingIn& c : loggingIn_) cut(c);
    // The wait lets go of mutex_, which the ending greetings need for forget() and for counting
    // themselves out.
    greetingsDone_.wait(lock, [this] { return greetings_ == 0; });
    lock.unlock();
    for (int& fd : stopPipe_)
        if (fd >= 0) close(std::exchange(fd, -1));
}

void ViewerDoor::admitted(Ticket t) { forget(t); }
void ViewerDoor::gone(Ticket t) { forget(t); }

void ViewerDoor::forget(Ticket t) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(loggingIn_.begin(), loggingIn_.end(), [t](const LoggingIn& c) { return c.ticket == t; });
    // Not an error: a connection that was admitted comes here again when it is gone.
    if (it == loggingIn_.end()) return;
    // Closes only our duplicate; the connection lives on through the descriptor that greet_ was
    // given.
    close(it->fd);
    loggingIn_.erase(it);
}

// Shutting the socket down ends whatever read or write its greeting is waiting in, on any thread.
void ViewerDoor::cut(LoggingIn& c) {
    if (c.cut) return;
    shutdown(c.fd, SHUT_RDWR);
    c.cut = true;
}

// Milliseconds until the next login runs out, -1 when none is being waited for.
int ViewerDoor::nextTimeoutMs() {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    int timeout = -1;
    for (LoggingIn& c : loggingIn_) {
        // A cut login stays listed until forget() takes it out, but no longer sets the timeout.
        if (c.cut) continue;
        if (c.deadline <= now) {
            cut(c);
            continue;
        }
        // Rounded up: with 0.4 ms left, rounding down would give 0 and poll() would spin until the
        // deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(c.deadline - now).count();
        timeout = timeout < 0 ? int(left) : std::min(timeout, int(left));
    }
    return timeout;
}

void ViewerDoor::run() {
    std::vector<pollfd> fds;
    for (int fd : listeners_) fds.push_back({fd, POLLIN, 0});
    fds.push_back({stopPipe_[0], POLLIN, 0});
    for (;;) {
        const int timeout = nextTimeoutMs();
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
        if (fds.back().revents) return;
        // Stops short of the last entry, which is the stop pipe.
        for (size_t i = 0; i + 1 < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            int fd = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) take(fd);
        }
    }
}

void ViewerDoor::take(int fd) {
    std::unique_lock<std::mutex> lock(mutex_);
    int copy = fd <= kHighestSocket && !stopping_ ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (copy < 0 || copy > kHighestSocket) {
        if (copy >= 0) close(copy);
        close(fd);
        return;
    }
    int waiting = 0;
    LoggingIn* last = nullptr;  // the one least far, the oldest among equals
    int lastProgress = 0;
    for (LoggingIn& c : loggingIn_) {
        if (c.cut) continue;
        ++waiting;
        // Asked with mutex_ held, so progress_ must not call back into the door.
        const int progress = progress_(c.ticket);
        // Strictly less, on a list that is oldest first: with progress 2, 1, 1 the second is
        // chosen, not the third.
        if (!last || progress < lastProgress) {
            last = &c;
            lastProgress = progress;
        }
    }
    // With a limit of 8, the ninth login cuts one of the eight before it is listed itself.
    if (waiting >= limits_.loggingIn) cut(*last);
    const Ticket ticket = nextTicket_++;
    // Listed before its thread starts, so that admitted() or gone() finds the ticket however soon
    // the greeting calls it.
    loggingIn_.push_back({ticket, copy, std::chrono::steady_clock::now() + limits_.loginTime});
    ++greetings_;
    lock.unlock();
    try {
        std::thread([this, fd, ticket] {
            greet_(fd, ticket);
            std::lock_guard<std::mutex> done(mutex_);
            --greetings_;
            // Notified under the lock: this thread is detached, and stop() must not return and let
            // the door be destroyed before the call is over.
            greetingsDone_.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // greet_ never ran, so the socket it would have owned is closed here, and forget() closes
        // the duplicate.
        close(fd);
        forget(ticket);
        std::lock_guard<std::mutex> done(mutex_);
        --greetings_;
        greetingsDone_.notify_all();
    }
}

}  // namespace pm
