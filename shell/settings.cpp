// settings.cpp - reading a configuration on Open, and the questions before settings are lost.
#include "shell/settings.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialogs/dialogs.h"
#include "dialogs/loadreport.h"
#include "model/kept.h"
#include "model/keys.h"
#include "model/kiv_struct.h"
#include "model/path.h"
#include "model/reader.h"
#include "model/replacefile.h"
#include "model/writer.h"
#include "shell/globals.h"

// A configuration file is a few kilobytes; anything larger is some other file.
static const size_t CBMAXCONFIG = 1024 * 1024;

// Every copy of a record is made whole with memcpy, from the all-zero record of the start, so
// even the padding between fields compares equal.
kiv_struct savedConfig;

// A file as this run last read or wrote it: when any of this differs, it changed since.
struct FILESTAMP {
    dev_t device;
    ino_t inode;
    off_t size;
    struct timespec modified;
};
static std::vector<FILESTAMP> knownfiles;

static bool stampof(PCSZ path, FILESTAMP* stamp) {
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    *stamp = FILESTAMP{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return true;
}

static bool samestamp(const FILESTAMP& a, const FILESTAMP& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

static bool isknown(const FILESTAMP& stamp) {
    for (const FILESTAMP& known : knownfiles)
        if (samestamp(known, stamp)) return true;
    return false;
}

// The file now holds the settings of the record: nothing to ask before replacing it again.
static void notekept(PCSZ path) {
    memcpy(&savedConfig, &test, sizeof savedConfig);
    FILESTAMP stamp;
    if (!stampof(path, &stamp)) return;
    for (FILESTAMP& known : knownfiles)
        if (known.device == stamp.device && known.inode == stamp.inode) {
            known = stamp;
            return;
        }
    knownfiles.push_back(stamp);
}

BOOL SettingsChanged(void) { return memcmp(&savedConfig, &test, sizeof test) != 0 ? TRUE : FALSE; }

// The whole of a regular file of at most CBMAXCONFIG bytes; never waits on a FIFO or device.
static bool readsmallfile(PCSZ path, std::string* text) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (size_t)info.st_size <= CBMAXCONFIG;
    char buffer[65536];
    while (ok) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text->append(buffer, (size_t)n);
        ok = text->size() <= CBMAXCONFIG;
    }
    close(fd);
    return ok;
}

static ULONG ask(HWND hwnd, const std::string& question, ULONG buttons) {
    return WinMessageBox(HWND_DESKTOP, hwnd, question.c_str(), szTitle, 0, buttons | MB_ICONQUESTION | MB_MOVEABLE);
}

void ReadSettings(HWND hwnd, PCSZ pszFile) {
    std::string text;
    ConfigReading reading;
    if (!readsmallfile(pszFile, &text) || !ConfigIn(text.data(), text.size(), &reading)) return;
    if (SettingsChanged() &&
        ask(hwnd, std::string("Replace your unsaved changes with the settings of ") + pszFile + "?",
            MB_YESNO | MB_DEFBUTTON2) != MBID_YES)
        return;
    memcpy(&test, &reading.record, sizeof test);
    keptLines = reading.kept;
    notekept(pszFile);
    if (reading.problemCount) DisplayLoadReport(hwnd, &reading, pszFile);
}

// TRUE when Save may write the file at path: it is new, a FIFO or device that takes what is
// written, a file whose settings are the ones this run read or wrote, or the operator says so.
// A file too large to be a configuration, or one that cannot be read, is none: a log, say.
// A link that Save refuses to follow is not asked about: Save says why it does not write.
// The question names the file that would really be written, when path is a link to it.
static BOOL MayReplace(HWND hwnd, PCSZ path) {
    FILESTAMP stamp;
    if (followsPlantedLink(path) || !stampof(path, &stamp) || isknown(stamp)) return TRUE;
    std::string text;
    ConfigReading reading;
    bool config = readsmallfile(path, &text) && ConfigIn(text.data(), text.size(), &reading);
    std::string target;
    std::string what = std::string(path);
    if (saveTarget(path, &target) == 0 && target != path) what += " is a link to " + target + ", which";
    std::string question = config ? what + " holds settings that this program has not read. Replace them?"
                                  : what + " is not a configuration file. Replace it" +
                                        (target != path ? "?" : " with the configuration?");
    return ask(hwnd, question, MB_YESNO | MB_DEFBUTTON2) == MBID_YES;
}

BOOL SaveSettings(HWND hwnd) {
    CHAR szReason[CCHMAXREASON];
    if (!filename[0]) {
        snprintf(szReason, sizeof szReason,
                 "There is no file to save to yet.\nChoose one with File > New or File > Open.");
    } else {
        if (!MayReplace(hwnd, filename)) return FALSE;
        if (ConfigOut(&test, filename, argtest, szReason)) {
            notekept(filename);
            return TRUE;
        }
    }
    WinMessageBox(HWND_DESKTOP, hwnd, szReason, szTitle, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
    return FALSE;
}

BOOL MayClose(HWND hwnd) {
    if (!SettingsChanged()) return TRUE;
    std::string where = filename[0] ? std::string(filename) : std::string("a new configuration file");
    switch (ask(hwnd, "Save the changes to " + where + "?", MB_YESNOCANCEL)) {
    case MBID_YES:
        if (!filename[0]) DisplayNew(hwnd, szTitle);
        return filename[0] && SaveSettings(hwnd);
    case MBID_NO: return TRUE;
    default: return FALSE;
    }
}
