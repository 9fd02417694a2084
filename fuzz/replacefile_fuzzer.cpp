// The writer's file replacement in a sandbox: the input decides what stands at the target path
// (nothing, a file, links inside the sandbox, a dangling link, a hard link, a directory, a FIFO
// without a reader, a loop), its mode and content, and the new content. After each call the whole
// sandbox is compared with what it must be: the target holds exactly the new data, or on failure
// everything is as it was; no temporary file is left, and the folder beside the sandbox is never
// touched. Links never lead out of it.
//
// Input: a kind byte; a mode byte (bits 0-2 the earlier file's mode, bits 3-4 the sandbox
// folder's, bit 5 to write as the unprivileged user nobody when run as root, so that permissions
// count); a name-length byte; the earlier content's length byte; the earlier content; the new data.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "fuzz/tempfolder.h"
#include "model/replacefile.h"
#include "tests/model/scratch.h"

namespace {

using Snapshot = std::map<std::string, std::string>;

std::string root, box, beside;
Snapshot besideBefore;

enum Kind {
    Nothing,           // a new file
    File,              // a regular file
    Link,              // a relative link to a file
    AbsoluteLink,      // an absolute link to a file
    LinkInFolder,      // a link to a link in a subfolder, relative to that subfolder
    Dangling,          // a link to a name that does not exist yet
    DanglingNoFolder,  // a link into a folder that does not exist
    Directory,
    LinkToDirectory,
    Loop,      // a link to itself
    HardLink,  // a file with a second name, which must keep sharing the content
    Fifo,      // a FIFO that nobody reads: refused at once, never waited on
    KindCount
};

const mode_t kModes[] = {0644, 0600, 0444, 0755, 0640, 0666, 0400, 0000};
const mode_t kFolderModes[] = {0755, 0777, 01777, 0555};

[[noreturn]] void fail(const char* what, int kind, int rc) {
    std::fprintf(stderr, "replaceFile: %s (kind %d, result %d: %s)\n", what, kind, rc, std::strerror(rc));
    std::abort();
}

void clearBox() {
    removeTree(box);
    if (mkdir(box.c_str(), 0755) != 0) {
        std::perror("mkdir");
        std::abort();
    }
}

void put(const std::string& relative, const std::string& content, mode_t mode) {
    const std::string full = box + "/" + relative;
    FILE* f = std::fopen(full.c_str(), "wb");
    if (!f || std::fwrite(content.data(), 1, content.size(), f) != content.size() || std::fclose(f) != 0) {
        std::perror(full.c_str());
        std::abort();
    }
    chmod(full.c_str(), mode);
}

void link(const std::string& text, const std::string& relative) {
    if (symlink(text.c_str(), (box + "/" + relative).c_str()) != 0) {
        std::perror("symlink");
        std::abort();
    }
}

// Sets up the kind at name; returns the entries that must take the content (none: none may).
std::vector<std::string> prepare(Kind kind, const std::string& name, const std::string& earlier, mode_t mode) {
    switch (kind) {
    case Nothing: return {name};
    case File: put(name, earlier, mode); return {name};
    case Link:
        put("real", earlier, mode);
        link("real", name);
        return {"real"};
    case AbsoluteLink:
        put("real", earlier, mode);
        link(box + "/real", name);
        return {"real"};
    case LinkInFolder:
        mkdir((box + "/sub").c_str(), 0755);
        put("sub/real", earlier, mode);
        link("real", "sub/hop");
        link("sub/hop", name);
        return {"sub/real"};
    case Dangling: link("made", name); return {"made"};
    case DanglingNoFolder: link("nowhere/made", name); return {};
    case Directory: mkdir((box + "/" + name).c_str(), 0755); return {};
    case LinkToDirectory:
        mkdir((box + "/dir").c_str(), 0755);
        link("dir", name);
        return {};
    case Loop: link(name, name); return {};
    case HardLink:
        put("real", earlier, mode);
        if (::link((box + "/real").c_str(), (box + "/" + name).c_str()) != 0) {
            std::perror("link");
            std::abort();
        }
        return {"real", name};
    case Fifo:
        if (mkfifo((box + "/" + name).c_str(), 0644) != 0) {
            std::perror("mkfifo");
            std::abort();
        }
        return {};
    default: return {};
    }
}

std::string entry(mode_t mode, const std::string& content) {
    return "file " + std::to_string(mode & 07777) + ": " + content;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the program does, so that a write to a FIFO whose reader went away fails instead.
    signal(SIGPIPE, SIG_IGN);
    umask(022);
    root = makeTempFolder("replace");
    chmod(root.c_str(), 0755);  // for nobody's writes
    box = root + "/box";
    beside = root + "/beside";
    mkdir(beside.c_str(), 0755);
    FILE* f = std::fopen((beside + "/real").c_str(), "wb");
    if (f) {
        std::fputs("beside the sandbox\n", f);
        std::fclose(f);
    }
    besideBefore = snapshot(beside);
    std::atexit([] { removeTree(root); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const Kind kind = Kind(data[0] % KindCount);
    const mode_t mode = kModes[data[1] & 7];
    const mode_t folderMode = kFolderModes[(data[1] >> 3) & 3];
    const bool asNobody = (data[1] & 0x20) != 0 && geteuid() == 0;
    const std::string name = data[2] == 0 ? "target" : std::string(data[2], 'n');
    const size_t earlierSize = std::min<size_t>(data[3], size - 4);
    const std::string earlier(reinterpret_cast<const char*>(data) + 4, earlierSize);
    const std::string content(reinterpret_cast<const char*>(data) + 4 + earlierSize, size - 4 - earlierSize);

    clearBox();
    const std::vector<std::string> takes = prepare(kind, name, earlier, mode);
    chmod(box.c_str(), folderMode);
    const Snapshot before = snapshot(box);
    int rc = 0;
    auto write = [&] { rc = replaceFile((box + "/" + name).c_str(), content.data(), content.size()); };
    if (asNobody)
        unprivileged(write);
    else
        write();
    const Snapshot after = snapshot(box);

    if (snapshot(beside) != besideBefore) fail("touched the folder beside the sandbox", kind, rc);
    if (takes.empty()) {
        if (rc == 0) fail("claims to have written where no file can be", kind, rc);
        if (after != before) fail("changed the sandbox although it failed", kind, rc);
        return 0;
    }
    const bool existed = before.count(takes.front()) != 0;
    // Root writes anything; for anyone else, whether a write can succeed is left to the checks
    // below, which hold either way.
    const bool writable = geteuid() == 0 && !asNobody;
    if (writable && rc != 0) fail("failed to write a file that can be written", kind, rc);
    if (rc != 0) {
        if (after != before) fail("changed the sandbox although it failed", kind, rc);
        return 0;
    }
    Snapshot expected = before;
    for (const std::string& taker : takes) expected[taker] = entry(existed ? mode : 0666 & ~022, content);
    if (after != expected) fail("the sandbox is not as the write must leave it", kind, rc);
    return 0;
}
