// vnc_page_client.cpp - a VNC viewer for vnc_vs_x11.py: connects, then for each line of keysyms
// (hexadecimal) on its input presses them in order, releases them in reverse order, and prints the
// milliseconds until the last screen update that they brought had arrived (updates that follow
// each other within the quiet time count as one).
//
//     bench_vnc_page_client HOST PORT PASSWORD
#include <rfb/rfbclient.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuiet = std::chrono::milliseconds(300);
constexpr auto kLimit = std::chrono::seconds(10);

const char* gPassword = "";
Clock::time_point gLastUpdate;
int gUpdates = 0;

void quiet(const char*, ...) {}

// Serves the connection until nothing has come for kQuiet after at least one update (or kLimit).
bool drain(rfbClient* c, Clock::time_point start) {
    const int before = gUpdates;
    for (;;) {
        const auto now = Clock::now();
        if (now - start > kLimit) return gUpdates > before;
        if (gUpdates > before && now - gLastUpdate > kQuiet) return true;
        int n = WaitForMessage(c, 10000);
        if (n < 0 || (n > 0 && !HandleRFBServerMessage(c))) return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s HOST PORT PASSWORD\n", argv[0]);
        return 2;
    }
    rfbClientLog = rfbClientErr = quiet;
    gPassword = argv[3];
    rfbClient* c = rfbGetClient(8, 3, 4);
    free(c->serverHost);  // the empty name that rfbGetClient made
    c->serverHost = strdup(argv[1]);
    c->serverPort = std::atoi(argv[2]);
    c->GetPassword = [](rfbClient*) { return strdup(gPassword); };
    c->FinishedFrameBufferUpdate = [](rfbClient*) {
        gLastUpdate = Clock::now();
        ++gUpdates;
    };
    if (!rfbInitClient(c, nullptr, nullptr)) {
        std::fprintf(stderr, "cannot connect to %s:%s\n", argv[1], argv[2]);
        return 1;
    }
    if (!drain(c, Clock::now())) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::vector<uint32_t> keys;
        for (unsigned long k; in >> std::hex >> k;) keys.push_back(uint32_t(k));
        const auto start = Clock::now();
        for (uint32_t k : keys) SendKeyEvent(c, k, TRUE);
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) SendKeyEvent(c, *k, FALSE);
        if (!drain(c, start)) return 1;
        std::printf("%.3f\n", std::chrono::duration<double, std::milli>(gLastUpdate - start).count());
        std::fflush(stdout);
    }
    free(c->frameBuffer);  // not the cleanup's to free
    rfbClientCleanup(c);
    return 0;
}
