// follow.cpp - keeping the view up with a file that grows. The system tells of changes to the
// file and to its folder (inotify), which the view's timer looks at; where it cannot tell, the
// timer looks at the file itself, less often. It also does so where the system can tell, as
// the system hears nothing of what another machine writes to a file on a network share.
#include "shell/follow.h"

#include <string>
#include <sys/inotify.h>
#include <unistd.h>

#include "shell/find.h"
#include "shell/globals.h"
#include "shell/selection.h"
#include "shell/viewer.h"

namespace {

const ULONG kMsWatched = 200;  // how soon news of the file shows
const ULONG kMsPolled = 1000;  // how often the file is looked at where there is no news
const int kTicksPerLook = kMsPolled / kMsWatched;

std::string followed;  // empty while the view follows nothing
TEXTSOURCE source;
int notes = -1;      // the inotify descriptor, with watches on the file and its folder; -1: none
bool again = false;  // the last look failed: look again without news
int ticks = 0;       // since the file was last looked at

void unwatch() {
    if (notes >= 0) close(notes);
    notes = -1;
}

// Watches the file, whichever file has its name now, and its folder, where a rotation puts a new
// file under the name. False when the system cannot.
bool watch(const std::string& file) {
    unwatch();
    notes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notes < 0) return false;
    const std::string folder = file.find('/') == std::string::npos ? "." : file.substr(0, file.rfind('/') + 1);
    if (inotify_add_watch(notes, file.c_str(), IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF) <
            0 ||
        inotify_add_watch(notes, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE) < 0) {
        unwatch();
        return false;
    }
    return true;
}

// True when the system told of a change since the last look, or when it is time to look anyway.
bool news() {
    if (notes < 0) return true;
    alignas(struct inotify_event) char buffer[4096];
    bool any = false;
    while (read(notes, buffer, sizeof buffer) > 0) any = true;
    if (++ticks >= kTicksPerLook) any = true;
    if (any) ticks = 0;
    return any;
}

void start(HWND hwnd, const std::string& file) {
    const bool watched = watch(file);
    WinStartTimer(hab, hwnd, TID_FOLLOW, watched ? kMsWatched : kMsPolled);
}

}  // namespace

void FollowFile(HWND hwnd, PCSZ pszFile, const TEXTSOURCE& loaded) {
    followed = pszFile;
    source = loaded;
    again = false;
    start(hwnd, followed);
}

void FollowNothing(HWND hwnd) {
    followed.clear();
    unwatch();
    WinStopTimer(hab, hwnd, TID_FOLLOW);
}

void FollowTimer(HWND hwnd) {
    if (followed.empty() || (!news() && !again)) return;
    const bool atEnd = iVscrollPos >= iVscrollMax;
    const uint64_t oldVersion = infobuffer.version();
    const size_t kept = source.textLastLineAt;
    LONG lines = TotalLines;
    again = false;
    switch (load_more(followed.c_str(), &source, &lines)) {
    case LOADMORE_NOTHING: return;
    case LOADMORE_FAILED: again = true; return;
    case LOADMORE_ADDED: FindTextGrew(oldVersion, kept); break;
    case LOADMORE_AGAIN: {
        TEXTSOURCE fresh;
        CHAR szReason[CCHMAXREASON];
        lines = 0;
        if (!load_file(followed.c_str(), &lines, szReason, &fresh)) {
            again = true;
            return;
        }
        source = fresh;
        SelectNoLines(hwnd);    // the lines are others now
        start(hwnd, followed);  // the watch of the file stays with the file that went
        break;
    }
    }
    TotalLines = lines;
    ViewSetScrollRanges();
    WinInvalidateRect(hwnd, NULL, FALSE);
    if (atEnd) ViewScrollToEnd(hwnd);
}
