#include "replacefile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// As many symbolic links as the kernel itself follows before it gives up.
static const int MAXLINKHOPS = 40;

// Room for the temporary name's prefix and suffix within the system's 255-byte name limit.
static const size_t MAXTEMPBASE = 200;

static std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

static int readLinkText(const std::string& path, std::string* text) {
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t length = readlink(path.c_str(), &buffer[0], buffer.size());
        if (length < 0) return errno;
        if (static_cast<size_t>(length) < buffer.size()) {
            text->assign(buffer, 0, static_cast<size_t>(length));
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// A link that the kernel would not follow for us: one in a sticky folder that others may write
// (such as /tmp), made by neither us nor the folder's owner. Another user can plant such a link
// at a name that we are about to write, to have us write a file of ours that it names.
static bool plantedLink(const std::string& link, const struct stat& linkInfo) {
    std::string directory = directoryOf(link);
    struct stat folder;
    if (stat(directory.empty() ? "." : directory.c_str(), &folder) != 0) return true;
    bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && linkInfo.st_uid != geteuid() && linkInfo.st_uid != folder.st_uid;
}

// Follows a chain of symbolic links to the file that really takes the content: replacing the
// link itself would cut it loose from the file it names. *exists is false when the chain ends at
// a name that does not exist yet (a new file, or the target of a dangling link). A link that the
// kernel would refuse to follow (see plantedLink) is refused with EACCES, as the kernel does.
static int resolveTarget(const char* path, std::string* target, struct stat* info, bool* exists) {
    std::string current = path;
    for (int hops = 0;; ++hops) {
        if (lstat(current.c_str(), info) != 0) {
            if (errno != ENOENT) return errno;
            *target = current;
            *exists = false;
            return 0;
        }
        if (!S_ISLNK(info->st_mode)) {
            *target = current;
            *exists = true;
            return 0;
        }
        if (hops == MAXLINKHOPS) return ELOOP;
        if (plantedLink(current, *info)) return EACCES;
        std::string link;
        int error = readLinkText(current, &link);
        if (error) return error;
        current = link[0] == '/' ? link : directoryOf(current) + link;
    }
}

// Writes everything and closes fd whatever happens; returns the errno of the first failure.
// stdio keeps the failing write's errno, and fclose reports what a final flush could not write.
static int writeStream(int fd, const char* data, size_t size, bool sync) {
    FILE* out = fdopen(fd, "wb");
    if (!out) {
        int error = errno;
        close(fd);
        return error;
    }
    int error = 0;
    errno = 0;
    if (fwrite(data, 1, size, out) != size || fflush(out) != 0)
        error = errno ? errno : EIO;
    else if (sync && fsync(fd) != 0)
        error = errno;
    if (fclose(out) != 0 && error == 0) error = errno;
    return error;
}

static bool processGone(const std::string& pid);

// The temporary files that a save of the same target killed half-way left in its folder (those of
// a process that is gone, and our own), so that they do not pile up.
static void removeLeftovers(const std::string& directory, const std::string& base) {
    DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
    if (!listing) return;
    std::string prefix = "." + base + ".tmp";
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        size_t dash = name.rfind('-');
        if (name.compare(0, prefix.size(), prefix) != 0 || dash == std::string::npos || dash < prefix.size()) continue;
        struct stat info;
        std::string path = directory + name;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            processGone(name.substr(prefix.size(), dash - prefix.size())))
            unlink(path.c_str());
    }
    closedir(listing);
}

// Creates a new, empty file in the target's directory, so that the final rename stays within one
// file system and cannot fail half-way.
static int createBeside(const std::string& target, std::string* temp, int* error) {
    std::string directory = directoryOf(target);
    std::string base = target.substr(directory.size(), MAXTEMPBASE);
    removeLeftovers(directory, base);
    std::string prefix = directory + "." + base + ".tmp" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = prefix + std::to_string(attempt);
        int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    *error = errno;
    return -1;
}

// earlier is the file being replaced, or null for a new file.
static int writeBeside(const std::string& target, const struct stat* earlier, const char* data, size_t size) {
    std::string temp;
    int error = 0;
    int fd = createBeside(target, &temp, &error);
    if (fd < 0) return error;

    if (earlier) {
        // Only root may give a file away; anyone else keeps the new file as their own.
        if ((earlier->st_uid != geteuid() || earlier->st_gid != getegid()) &&
            fchown(fd, earlier->st_uid, earlier->st_gid) != 0) {
            // not allowed: the file stays ours, which is what a new file would be
        }
        if (fchmod(fd, earlier->st_mode & 07777) != 0) error = errno;
    }
    if (error)
        close(fd);
    else
        error = writeStream(fd, data, size, true);
    if (!error && rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error) unlink(temp.c_str());
    return error;
}

// Files that cannot be replaced by a new one without losing something are written in place:
// one with other names (hard links) that would keep the old content, one in a folder that the
// user may not write, and one of another owner in a sticky folder such as /tmp, where only the
// owner may rename over it.
static bool mustWriteInPlace(const std::string& target, const struct stat& info) {
    if (info.st_nlink > 1) return true;
    std::string directory = directoryOf(target);
    const char* folder = directory.empty() ? "." : directory.c_str();
    if (faccessat(AT_FDCWD, folder, W_OK, AT_EACCESS) != 0) return true;
    struct stat folderInfo;
    if (stat(folder, &folderInfo) != 0) return false;
    uid_t me = geteuid();
    return (folderInfo.st_mode & S_ISVTX) && me != 0 && info.st_uid != me && folderInfo.st_uid != me;
}

// Writes all of data at the start of fd and cuts the file to it; the errno of the first failure.
static int overwrite(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0 || fsync(fd) != 0) return errno;
    return 0;
}

static int readAll(int fd, std::string* content) {
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        content->append(buffer, static_cast<size_t>(n));
    }
}

// An in-place save keeps the old content in a file of the user's own until the new content is on
// disk, so that a save killed half-way can be undone at the next start: the folder of the target
// may not be writable, so the copy lives in $XDG_STATE_HOME/kivconfig (or ~/.local/state/kivconfig).
static const char BACKUPMAGIC[] = "kivconfig in-place backup 1\n";

// A save writes its file within this long of its backup; a file written later was written since.
static const time_t MAXSAVESECONDS = 60;

static std::string backupFolder(void) {
    const char* state = getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/kivconfig";
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/kivconfig";
    return std::string();
}

// Makes each missing folder of path, private.
static bool makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

static bool syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// The backup of target's old content, complete and on disk before it is seen under its name: its
// name carries our process, so that only a backup of a process that is gone is ever undone.
static std::string writeBackup(const std::string& target, const struct stat& info, const std::string& old) {
    std::string folder = backupFolder();
    if (folder.empty() || !makeFolders(folder)) return std::string();
    std::string name = folder + "/inplace-" + std::to_string(getpid()) + "-" + std::to_string(info.st_dev) + "-" +
                       std::to_string(info.st_ino);
    std::string temp = name + ".part";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::string();
    std::string head = std::string(BACKUPMAGIC) + target + "\n" + std::to_string(info.st_dev) + " " +
                       std::to_string(info.st_ino) + " " + std::to_string(old.size()) + "\n";
    int error = writeStream(fd, (head + old).data(), head.size() + old.size(), true);
    if (error || rename(temp.c_str(), name.c_str()) != 0 || !syncFolder(folder)) {
        unlink(temp.c_str());
        unlink(name.c_str());
        return std::string();
    }
    return name;
}

// The old content stays in memory, and in a backup on disk, while the new one is written; it goes
// back if that fails.
static int writeInPlace(const std::string& target, const char* data, size_t size, bool* oldLost) {
    int fd = open(target.c_str(), O_RDWR | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno;
    std::string old;
    int error = 0;
    struct stat info;
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;  // it changed under us; better not to touch it at all
    if (!error) {
        try {
            old.reserve(static_cast<size_t>(info.st_size));
            error = readAll(fd, &old);
        } catch (const std::bad_alloc&) {
            error = ENOMEM;
        }
    }
    std::string backup;
    if (!error) {
        backup = writeBackup(target, info, old);
        error = overwrite(fd, data, size);
        if (error && overwrite(fd, old.data(), old.size()) != 0) {
            if (oldLost) *oldLost = true;
            backup.clear();  // kept: the next start puts the old content back
        }
    }
    if (close(fd) != 0 && !error) error = errno;
    if (!backup.empty()) unlink(backup.c_str());
    return error;
}

// Whether the process of that number is gone.
static bool processGone(const std::string& pid) {
    char* end = nullptr;
    long number = strtol(pid.c_str(), &end, 10);
    return end != pid.c_str() && *end == '\0' && number > 0 && kill(static_cast<pid_t>(number), 0) != 0 &&
           errno == ESRCH;
}

// Puts back the old content that one backup holds, if its file is still the one it was taken of.
static bool undoInPlace(const std::string& backup, std::string* target) {
    int in = open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat made;
    if (in < 0 || fstat(in, &made) != 0) {
        if (in >= 0) close(in);
        return false;
    }
    std::string content;
    int error = readAll(in, &content);
    close(in);
    size_t line1 = content.find('\n', sizeof BACKUPMAGIC - 1), line2 = content.find('\n', line1 + 1);
    if (error || content.compare(0, sizeof BACKUPMAGIC - 1, BACKUPMAGIC) != 0 || line2 == std::string::npos)
        return false;
    *target = content.substr(sizeof BACKUPMAGIC - 1, line1 - (sizeof BACKUPMAGIC - 1));
    unsigned long long device = 0, inode = 0, size = 0;
    if (sscanf(content.c_str() + line1 + 1, "%llu %llu %llu", &device, &inode, &size) != 3 ||
        size != content.size() - line2 - 1)
        return false;
    int fd = open(target->c_str(), O_RDWR | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The same file, and not written since the save began: a file changed later by someone else
    // keeps what it has now.
    struct stat info;
    bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == device && info.st_ino == inode &&
                info.st_mtim.tv_sec <= made.st_mtim.tv_sec + MAXSAVESECONDS;
    bool undone = same && overwrite(fd, content.data() + line2 + 1, static_cast<size_t>(size)) == 0;
    close(fd);
    return undone;
}

std::vector<std::string> undoInterruptedSaves(void) {
    std::vector<std::string> undone;
    std::string folder = backupFolder();
    DIR* listing = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!listing) return undone;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name.compare(0, 8, "inplace-") != 0) continue;
        std::string pid = name.substr(8, name.find('-', 8) - 8);
        if (!processGone(pid)) continue;  // a save of a program that still runs
        std::string backup = folder + "/" + name, target;
        bool part = name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0;
        if (!part && undoInPlace(backup, &target)) undone.push_back(target);
        unlink(backup.c_str());
    }
    closedir(listing);
    return undone;
}

// A FIFO or device is written into. Opening it does not wait: a FIFO that nobody reads gives
// ENXIO at once, instead of holding the program until a reader comes.
static int writeInto(const std::string& target, const char* data, size_t size) {
    int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    // A reader is there: from now on, writing waits for it as any writer of a pipe would.
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        int error = errno;
        close(fd);
        return error;
    }
    return writeStream(fd, data, size, false);
}

int saveTarget(const char* path, std::string* target) {
    struct stat info;
    bool exists = false;
    return resolveTarget(path, target, &info, &exists);
}

bool followsPlantedLink(const char* path) {
    std::string current = path;
    for (int hops = 0; hops < MAXLINKHOPS; ++hops) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
        if (plantedLink(current, info)) return true;
        std::string link;
        if (readLinkText(current, &link) != 0) return false;
        current = link[0] == '/' ? link : directoryOf(current) + link;
    }
    return false;
}

int replaceFile(const char* path, const char* data, size_t size, bool* oldLost) {
    if (oldLost) *oldLost = false;
    if (!path || !*path) return ENOENT;

    std::string target;
    struct stat info;
    bool exists = false;
    int error = resolveTarget(path, &target, &info, &exists);
    if (error) return error;

    if (!exists) return writeBeside(target, nullptr, data, size);
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return writeInto(target, data, size);
    // Replacing or writing over a file that the user may not write would defeat its protection.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    if (mustWriteInPlace(target, info)) return writeInPlace(target, data, size, oldLost);
    return writeBeside(target, &info, data, size);
}
