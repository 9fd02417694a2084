/*
 * Gives tests a directory of their own, and the means to fill it, look into it and take it away
 * again. A test makes the directory, lets the code under test work there, compares what readFile
 * or snapshot returns, and ends with removeTree. unprivileged and saveInto change state of the
 * whole process, the effective ids and the current directory, around one call and then put it
 * back, so other threads must not rely on that state meanwhile.
 */
#include "scratch.h"

#include "writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <dirent.h>
#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

static const uid_t NOBODY = 65534;

std::string makeScratch() {
    char pattern[] = "/tmp/kivmodel-XXXXXX";
    if (!mkdtemp(pattern)) {
        ADD_FAILURE() << "mkdtemp failed";
        return "/nonexistent";
    }
    // mkdtemp makes the directory with mode 0700, which would shut out the user that unprivileged
    // switches to.
    chmod(pattern, 0777);
    return pattern;
}

static int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    // A test may leave a directory read-only; its owner can still open it up again.
    remove(path);
    return 0;
}

static int openEntry(const char* path, const struct stat* info, int type, struct FTW*) {
    if (type == FTW_D) chmod(path, 0777);
    return 0;
}

void removeTree(const std::string& path) {
    // Two walks: removing an entry needs write permission on its directory, so directories are
    // opened up first. The second goes depth first, as remove takes a directory only once it is
    // empty. FTW_PHYS keeps both from following links out of the tree.
    nftw(path.c_str(), openEntry, 16, FTW_PHYS);
    nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

static void snapshotInto(const std::string& root, const std::string& relative,
                         std::map<std::string, std::string>* entries) {
    DIR* dir = opendir((root + "/" + relative).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = relative.empty() ? name : relative + "/" + name;
        std::string full = root + "/" + path;
        struct stat info;
        // lstat, not stat, so that a link is recorded as a link and a dangling one still appears.
        if (lstat(full.c_str(), &info) != 0) continue;
        if (S_ISREG(info.st_mode)) {
            // The mode is written in decimal: 0644 gives "file 420: ". A change of permissions
            // alone thus makes two snapshots differ.
            std::string mode = std::to_string(info.st_mode & 07777);
            (*entries)[path] = "file " + mode + ": " + readFile(full);
        } else if (S_ISLNK(info.st_mode)) {
            char target[4096];
            // readlink adds no terminating null, so the string is built from the length; a
            // failure, -1, gives an empty target.
            ssize_t length = readlink(full.c_str(), target, sizeof target);
            (*entries)[path] = "link: " + std::string(target, length > 0 ? length : 0);
        } else if (S_ISDIR(info.st_mode)) {
            (*entries)[path] = "directory";
            snapshotInto(root, path, entries);
        } else {
            (*entries)[path] = "other";
        }
    }
    closedir(dir);
}

std::map<std::string, std::string> snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    snapshotInto(root, "", &entries);
    return entries;
}

void unprivileged(const std::function<void()>& check) {
    if (geteuid() != 0) {
        check();
        return;
    }
    std::vector<gid_t> groups(getgroups(0, nullptr));
    getgroups(static_cast<int>(groups.size()), groups.data());
    // Root's supplementary groups would still open group-writable files: drop them too.
    ASSERT_EQ(0, setgroups(0, nullptr));
    // The group goes before the user, since changing it takes the privilege that seteuid gives up.
    // Only the effective user id changes; the saved one stays 0, which lets seteuid(0) succeed
    // below.
    ASSERT_EQ(0, setegid(NOBODY));
    ASSERT_EQ(0, seteuid(NOBODY));
    check();
    ASSERT_EQ(0, seteuid(0)) << "cannot get root back: the remaining tests would be wrong";
    ASSERT_EQ(0, setegid(0));
    ASSERT_EQ(0, setgroups(groups.size(), groups.data()));
}

std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\r\nb\r\n" gives "a", "b" and ""; an empty text gives one empty line.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

bool saveInto(const std::string& dir, const kiv_struct* record, const char* path, char* reason) {
    static char program[] = "/usr/local/bin/kivconfig";
    static char* argv[] = {program, nullptr};
    // With a null buffer getcwd allocates the string itself, hence the free below.
    char* previous = getcwd(nullptr, 0);
    EXPECT_EQ(0, chdir(dir.c_str()));
    bool saved = ConfigOut(record, path, argv, reason) == TRUE;
    EXPECT_EQ(0, chdir(previous));
    free(previous);
    return saved;
}
