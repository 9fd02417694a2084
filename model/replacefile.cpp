#include "replacefile.h"

#include <cerrno>
#include <cstdio>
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

// Follows a chain of symbolic links to the file that really takes the content: replacing the
// link itself would cut it loose from the file it names. *exists is false when the chain ends at
// a name that does not exist yet (a new file, or the target of a dangling link).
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
    // Renaming over a file that the user may not write would defeat its protection.
    if (earlier && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;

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

static int writeinto(const std::string& target, const char* data, size_t size)
{
    int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    return writestream(fd, data, size, false);
}

int replacefile(const char* path, const char* data, size_t size)
{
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
    if (S_ISREG(info.st_mode))
        return writebeside(target, &info, data, size);
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    return writeinto(target, data, size);
}
