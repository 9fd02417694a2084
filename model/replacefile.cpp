#include "replacefile.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// As many symbolic links as the kernel itself follows before it gives up.
static const int MAXLINKHOPS = 40;

// Room for the temporary name's prefix and suffix within the system's 255-byte name limit.
static const size_t MAXTEMPBASE = 200;

static std::string directoryof(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

static int readlinktext(const std::string& path, std::string* text)
{
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t length = readlink(path.c_str(), &buffer[0], buffer.size());
        if (length < 0)
            return errno;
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
static bool plantedlink(const std::string& link, const struct stat& linkinfo)
{
    std::string directory = directoryof(link);
    struct stat folder;
    if (stat(directory.empty() ? "." : directory.c_str(), &folder) != 0)
        return true;
    bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && linkinfo.st_uid != geteuid() && linkinfo.st_uid != folder.st_uid;
}

// Follows a chain of symbolic links to the file that really takes the content: replacing the
// link itself would cut it loose from the file it names. *exists is false when the chain ends at
// a name that does not exist yet (a new file, or the target of a dangling link). A link that the
// kernel would refuse to follow (see plantedlink) is refused with EACCES, as the kernel does.
static int resolvetarget(const char* path, std::string* target, struct stat* info, bool* exists)
{
    std::string current = path;
    for (int hops = 0;; ++hops) {
        if (lstat(current.c_str(), info) != 0) {
            if (errno != ENOENT)
                return errno;
            *target = current;
            *exists = false;
            return 0;
        }
        if (!S_ISLNK(info->st_mode)) {
            *target = current;
            *exists = true;
            return 0;
        }
        if (hops == MAXLINKHOPS)
            return ELOOP;
        if (plantedlink(current, *info))
            return EACCES;
        std::string link;
        int error = readlinktext(current, &link);
        if (error)
            return error;
        current = link[0] == '/' ? link : directoryof(current) + link;
    }
}

// Writes everything and closes fd whatever happens; returns the errno of the first failure.
// stdio keeps the failing write's errno, and fclose reports what a final flush could not write.
static int writestream(int fd, const char* data, size_t size, bool sync)
{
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
    if (fclose(out) != 0 && error == 0)
        error = errno;
    return error;
}

// Creates a new, empty file in the target's directory, so that the final rename stays within one
// file system and cannot fail half-way.
static int createbeside(const std::string& target, std::string* temp, int* error)
{
    std::string directory = directoryof(target);
    std::string base = target.substr(directory.size(), MAXTEMPBASE);
    std::string prefix = directory + "." + base + ".tmp" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = prefix + std::to_string(attempt);
        int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    *error = errno;
    return -1;
}

// earlier is the file being replaced, or null for a new file.
static int writebeside(const std::string& target, const struct stat* earlier, const char* data,
                       size_t size)
{
    std::string temp;
    int error = 0;
    int fd = createbeside(target, &temp, &error);
    if (fd < 0)
        return error;

    if (earlier) {
        // Only root may give a file away; anyone else keeps the new file as their own.
        if ((earlier->st_uid != geteuid() || earlier->st_gid != getegid()) &&
            fchown(fd, earlier->st_uid, earlier->st_gid) != 0) {
            // not allowed: the file stays ours, which is what a new file would be
        }
        if (fchmod(fd, earlier->st_mode & 07777) != 0)
            error = errno;
    }
    if (error)
        close(fd);
    else
        error = writestream(fd, data, size, true);
    if (!error && rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error)
        unlink(temp.c_str());
    return error;
}

// Files that cannot be replaced by a new one without losing something are written in place:
// one with other names (hard links) that would keep the old content, one in a folder that the
// user may not write, and one of another owner in a sticky folder such as /tmp, where only the
// owner may rename over it.
static bool mustwriteinplace(const std::string& target, const struct stat& info)
{
    if (info.st_nlink > 1)
        return true;
    std::string directory = directoryof(target);
    const char* folder = directory.empty() ? "." : directory.c_str();
    if (faccessat(AT_FDCWD, folder, W_OK, AT_EACCESS) != 0)
        return true;
    struct stat folderinfo;
    if (stat(folder, &folderinfo) != 0)
        return false;
    uid_t me = geteuid();
    return (folderinfo.st_mode & S_ISVTX) && me != 0 && info.st_uid != me && folderinfo.st_uid != me;
}

// Writes all of data at the start of fd and cuts the file to it; the errno of the first failure.
static int overwrite(int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0 || fsync(fd) != 0)
        return errno;
    return 0;
}

static int readall(int fd, std::string* content)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        content->append(buffer, static_cast<size_t>(n));
    }
}

// The old content stays in memory while the new one is written, and goes back if that fails.
static int writeinplace(const std::string& target, const char* data, size_t size, bool* oldlost)
{
    int fd = open(target.c_str(), O_RDWR | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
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
            error = readall(fd, &old);
        } catch (const std::bad_alloc&) {
            error = ENOMEM;
        }
    }
    if (!error) {
        error = overwrite(fd, data, size);
        if (error && overwrite(fd, old.data(), old.size()) != 0 && oldlost)
            *oldlost = true;
    }
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}

// A FIFO or device is written into. Opening it does not wait: a FIFO that nobody reads gives
// ENXIO at once, instead of holding the program until a reader comes.
static int writeinto(const std::string& target, const char* data, size_t size)
{
    int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // A reader is there: from now on, writing waits for it as any writer of a pipe would.
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        int error = errno;
        close(fd);
        return error;
    }
    return writestream(fd, data, size, false);
}

int savetarget(const char* path, std::string* target)
{
    struct stat info;
    bool exists = false;
    return resolvetarget(path, target, &info, &exists);
}

bool followsplantedlink(const char* path)
{
    std::string current = path;
    for (int hops = 0; hops < MAXLINKHOPS; ++hops) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return false;
        if (plantedlink(current, info))
            return true;
        std::string link;
        if (readlinktext(current, &link) != 0)
            return false;
        current = link[0] == '/' ? link : directoryof(current) + link;
    }
    return false;
}

int replacefile(const char* path, const char* data, size_t size, bool* oldlost)
{
    if (oldlost)
        *oldlost = false;
    if (!path || !*path)
        return ENOENT;

    std::string target;
    struct stat info;
    bool exists = false;
    int error = resolvetarget(path, &target, &info, &exists);
    if (error)
        return error;

    if (!exists)
        return writebeside(target, nullptr, data, size);
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (!S_ISREG(info.st_mode))
        return writeinto(target, data, size);
    // Replacing or writing over a file that the user may not write would defeat its protection.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    if (mustwriteinplace(target, info))
        return writeinplace(target, data, size, oldlost);
    return writebeside(target, &info, data, size);
}
