// Saving must never cost the operator the file that was there before: every failure is reported,
// leaves the directory as it was and keeps the program running.
#include "scratch.h"
#include "kept.h"
#include "keys.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <set>

#include <dirent.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs ConfigOut against targets that refuse, redirect or restrict a write, then checks the return
// value, the text left in reason, the target itself and what else its directory holds. The fixture
// gives every test a scratch directory and a zeroed record, whose saved text can be compared with
// startup.cfg. Most checks take a snapshot of the tree before the save and compare it afterwards,
// so the obstacle has to be in place before the first snapshot. The umask, the file-size limit,
// signal handling and keptLines belong to the whole process, so the code that changes them puts
// them back for the tests that follow.
static const std::string FIXTURES = KIV_FIXTURES;

// A writable array, not a string literal, because the elements of an argv are plain char pointers.
// ARGV ends with a null pointer as main's argument list does.
static char PROGRAM[] = "/usr/local/bin/kivconfig";
static char* ARGV[] = {PROGRAM, nullptr};

class SaveTest : public testing::Test {
protected:
    void SetUp() override {
        dir = makeScratch();
        // Clears the whole structure bytewise, so that a field no test sets is zero. The
        // comparisons with startup.cfg depend on it: that fixture is the text of an all-zero
        // record.
        memset(&record, 0, sizeof record);
    }
    // Runs even when an ASSERT has ended the test early, since a fatal assertion returns only from
    // the test body.
    void TearDown() override { removeTree(dir); }

    std::string dir;
    kiv_struct record;
};

// Gives the bare entry names, "." and ".." included, and an empty set if the directory cannot be
// opened. Each name is copied at once, because the next readdir may overwrite the entry.
static std::set<std::string> names(const char* directory) {
    std::set<std::string> result;
    if (DIR* listing = opendir(directory)) {
        while (dirent* entry = readdir(listing)) result.insert(entry->d_name);
        closedir(listing);
    }
    return result;
}

// Builds the expected reason with strerror instead of fixed wording, so it matches the system's
// own text for the error. The path goes in exactly as the caller passed it: the empty path gives a
// message with nothing between the quotes.
static std::string failure(const std::string& path, int error) {
    return "Could not save \"" + path + "\": " + strerror(error);
}

TEST_F(SaveTest, EachFailureIsReportedAndLeavesEverythingAsItWas) {
    // The obstacle and the path are functions because both depend on the scratch root, which is
    // made anew for each case in the loop below.
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> prepare;
        std::function<std::string(const std::string& dir)> path;
        int error;
        bool permissions;  // the case needs permission bits in force
    };
    auto none = [](const std::string&) {};
    const Case cases[] = {
        {"missing directory", none, [](const std::string& d) { return d + "/missing/rez-configuration"; }, ENOENT,
         false},
        {"empty path", none, [](const std::string&) { return std::string(); }, ENOENT, false},
        {"directory as the path", [](const std::string& d) { mkdir((d + "/sub").c_str(), 0755); },
         [](const std::string& d) { return d + "/sub"; }, EISDIR, false},
        {"file used as a directory", [](const std::string& d) { writeFile(d + "/file", "earlier\r\n"); },
         [](const std::string& d) { return d + "/file/rez-configuration"; }, ENOTDIR, false},
        {"symbolic link loop",
         [](const std::string& d) {
             // Each link names the other, relative to the directory they share, so resolving
             // either one goes round until the kernel gives up with ELOOP.
             symlink("b", (d + "/a").c_str());
             symlink("a", (d + "/b").c_str());
         },
         [](const std::string& d) { return d + "/a"; }, ELOOP, false},
        {"read-only directory", [](const std::string& d) { mkdir((d + "/ro").c_str(), 0555); },
         [](const std::string& d) { return d + "/ro/rez-configuration"; }, EACCES, true},
        {"read-only file",
         [](const std::string& d) {
             // The content must be written before the mode becomes 0444. Renaming a new file over
             // this one would need write permission on the folder only, so EACCES is expected here
             // on account of the file's own mode.
             writeFile(d + "/rez-configuration", "earlier\r\n");
             chmod((d + "/rez-configuration").c_str(), 0444);
         },
         [](const std::string& d) { return d + "/rez-configuration"; }, EACCES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string root = makeScratch();
        c.prepare(root);
        std::string path = c.path(root);
        // Taken after prepare, so that the obstacle counts as part of the earlier state and only
        // what ConfigOut does can make a difference.
        auto before = snapshot(root);

        char reason[CCHMAXREASON] = "";
        // Starts as TRUE, the opposite of what is expected, so a save that did not run at all
        // would fail the check too.
        BOOL saved = TRUE;
        auto save = [&] { saved = ConfigOut(&record, path.c_str(), ARGV, reason); };
        // Root passes permission checks whatever the mode bits say, so the EACCES cases have to
        // save as an ordinary user. The results come back through the references that save
        // captures.
        if (c.permissions)
            unprivileged(save);
        else
            save();

        EXPECT_FALSE(saved);
        EXPECT_EQ(failure(path, c.error), reason);
        EXPECT_EQ(before, snapshot(root)) << "nothing changed, nothing left behind";
        removeTree(root);
    }
}

// Runs save with a file-size limit of 1 KB in force, which the configuration file exceeds: as a
// full disk would, the system then refuses the write half-way.
static void withSizeLimit(const std::function<void()>& save) {
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without privileges.
    struct rlimit limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &limit));
    struct rlimit small = limit;
    small.rlim_cur = 1024;
    // By default SIGXFSZ ends the process. Once it is ignored, a write at the limit fails with
    // EFBIG instead, which the writer can report. The handler goes back only after the old limit
    // is in force again.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    save();
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    signal(SIGXFSZ, previous);
}

// The target already exists here, with 9 bytes that are far below the 1024-byte limit, so only the
// new text can run into it. The reason must name the path asked for, whichever file the writer was
// filling when the limit struck.
TEST_F(SaveTest, AFailedWriteLeavesTheEarlierFileWhole) {
    writeFile(dir + "/rez-configuration", "earlier\r\n");
    auto before = snapshot(dir);

    char reason[CCHMAXREASON] = "";
    BOOL saved = TRUE;
    withSizeLimit([&] { saved = ConfigOut(&record, (dir + "/rez-configuration").c_str(), ARGV, reason); });

    EXPECT_FALSE(saved);
    EXPECT_EQ(failure(dir + "/rez-configuration", EFBIG), reason);
    EXPECT_EQ(before, snapshot(dir));
}

// A device cannot be replaced by a file: the writer writes into it and reports what it refuses.
TEST_F(SaveTest, WritesToAFullDeviceAreReported) {
    struct stat info;
    ASSERT_EQ(0, stat("/dev/full", &info));
    // Only names are compared, and only for additions: a device that disappears from /dev
    // meanwhile has nothing to do with the save, while a new name could be a leftover temporary
    // file.
    auto before = names("/dev");

    char reason[CCHMAXREASON] = "";
    EXPECT_FALSE(ConfigOut(&record, "/dev/full", ARGV, reason));
    EXPECT_EQ(failure("/dev/full", ENOSPC), reason);

    // Looks at the device again, since a user who may write to /dev could have put a regular file
    // in its place by renaming.
    ASSERT_EQ(0, stat("/dev/full", &info));
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    for (const std::string& name : names("/dev")) EXPECT_TRUE(before.count(name)) << "left in /dev: " << name;
}

TEST_F(SaveTest, AFifoIsWrittenIntoNotReplaced) {
    std::string fifo = dir + "/rez-configuration";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    // The reader must be there first, or opening the FIFO for writing would wait for one.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    char reason[CCHMAXREASON] = "";
    EXPECT_TRUE(saveInto(dir, &record, "rez-configuration", reason)) << reason;
    std::string received;
    char buffer[4096];
    // Nothing empties the pipe until saveInto has returned, so the whole text has to fit into the
    // pipe's buffer. By then the writing end is closed, so read returns 0 after the last byte and
    // the loop ends.
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<size_t>(n));
    close(reader);

    EXPECT_EQ(readFile(FIXTURES + "/startup.cfg"), received);
    struct stat info;
    ASSERT_EQ(0, lstat(fifo.c_str(), &info));
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(1u, snapshot(dir).size());
}

// Goes through two links, one relative and one absolute, so both kinds of target must be resolved.
// Renaming a new file onto the path given would turn the first link into a regular file. The four
// entries expected are the two links, the configs folder and real.cfg.
TEST_F(SaveTest, ASymbolicLinkStaysALinkAndItsFileGetsTheContent) {
    // rez-configuration -> chain (relative) -> <dir>/configs/real.cfg (absolute)
    ASSERT_EQ(0, mkdir((dir + "/configs").c_str(), 0755));
    writeFile(dir + "/configs/real.cfg", "earlier\r\n");
    ASSERT_EQ(0, symlink((dir + "/configs/real.cfg").c_str(), (dir + "/chain").c_str()));
    ASSERT_EQ(0, symlink("chain", (dir + "/rez-configuration").c_str()));

    char reason[CCHMAXREASON] = "";
    ASSERT_TRUE(saveInto(dir, &record, "rez-configuration", reason)) << reason;

    auto entries = snapshot(dir);
    EXPECT_EQ("link: chain", entries["rez-configuration"]);
    EXPECT_EQ("link: " + dir + "/configs/real.cfg", entries["chain"]);
    EXPECT_EQ(readFile(FIXTURES + "/startup.cfg"), readFile(dir + "/configs/real.cfg"));
    EXPECT_EQ(4u, entries.size()) << "no temporary file left";
}

// A link that another user planted in a shared sticky folder (such as /tmp) is not followed, as
// the kernel does not follow it either: nothing it names is created or replaced, and the reason
// says so. Links that the kernel follows are followed as before.
TEST_F(SaveTest, ALinkPlantedInASharedFolderByAnotherUserIsNotFollowed) {
    struct passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root, to plant links as another user";
    const std::string shared = dir + "/shared", owned = dir + "/owned", home = dir + "/home";
    ASSERT_EQ(0, mkdir(shared.c_str(), 0777));
    // The umask cuts down the mode given to mkdir, so chmod sets the exact bits. Both the sticky
    // bit and write permission for others are needed for the folder to count as shared.
    ASSERT_EQ(0, chmod(shared.c_str(), 01777));
    ASSERT_EQ(0, mkdir(owned.c_str(), 0777));
    ASSERT_EQ(0, chmod(owned.c_str(), 01777));
    ASSERT_EQ(0, chown(owned.c_str(), nobody->pw_uid, nobody->pw_gid));  // a sticky folder of nobody's
    ASSERT_EQ(0, mkdir(home.c_str(), 0755));
    writeFile(home + "/important.txt", "precious\n");

    // In a sticky folder that others can write to, a link is followed if it belongs to the user
    // following it or to the folder's owner. Root saves here, so nobody's links in shared are
    // refused, while root's own link there and nobody's link in owned are followed. The home
    // folder has mode 0755 and no sticky bit, so the rule does not apply to it.
    struct Case {
        const char* what;
        std::string link;
        std::string target;
        bool plantedByNobody;
        bool followed;
    } cases[] = {
        {"another user's link to a file in a shared folder", shared + "/kivcfg", home + "/important.txt", true, false},
        {"another user's link to a new file in a shared folder", shared + "/kivcfg2", home + "/planted.txt", true,
         false},
        {"a link of our own in a shared folder", shared + "/mine", home + "/mine.cfg", false, true},
        {"the folder owner's link in a sticky folder of theirs", owned + "/theirs", home + "/theirs.cfg", true, true},
        {"another user's link in a folder that is not shared", home + "/link", home + "/linked.cfg", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, symlink(c.target.c_str(), c.link.c_str()));
        if (c.plantedByNobody) {
            // lchown changes the owner of the link itself. chown would go through to the target,
            // which in some cases does not exist yet.
            ASSERT_EQ(0, lchown(c.link.c_str(), nobody->pw_uid, nobody->pw_gid));
        }
        // Taken anew in each round and after the link is made, because the last case plants its
        // link in home itself.
        const auto before = snapshot(home);
        char reason[CCHMAXREASON] = "";
        EXPECT_EQ(c.followed ? TRUE : FALSE, ConfigOut(&record, c.link.c_str(), ARGV, reason));
        if (c.followed) {
            EXPECT_NE(std::string::npos, readFile(c.target).find("UseZarvoChangeGroup")) << reason;
            continue;
        }
        EXPECT_EQ(before, snapshot(home)) << "nothing outside the shared folder created or replaced";
        EXPECT_EQ("Could not save \"" + c.link +
                      "\": it is a symbolic link that another user made in a shared "
                      "folder, and such a link is not followed",
                  std::string(reason));
    }
    EXPECT_EQ("precious\n", readFile(home + "/important.txt"));
}

// The target is relative, so it has to be resolved from the link's own folder and not from the
// working directory. Three entries are expected: the link, the configs folder and the file made in
// it.
TEST_F(SaveTest, ADanglingLinkCreatesItsTarget) {
    ASSERT_EQ(0, mkdir((dir + "/configs").c_str(), 0755));
    ASSERT_EQ(0, symlink("configs/new.cfg", (dir + "/rez-configuration").c_str()));

    char reason[CCHMAXREASON] = "";
    ASSERT_TRUE(saveInto(dir, &record, "rez-configuration", reason)) << reason;

    auto entries = snapshot(dir);
    EXPECT_EQ("link: configs/new.cfg", entries["rez-configuration"]);
    EXPECT_EQ(readFile(FIXTURES + "/startup.cfg"), readFile(dir + "/configs/new.cfg"));
    EXPECT_EQ(3u, entries.size());
}

// A new file starts from 0666 less the umask: 0666 without 027 leaves 0640. The existing files are
// saved under umask 022, so the 0664 case would end as 0644 if its mode were not carried over.
TEST_F(SaveTest, PermissionBitsAreKeptAndNewFilesFollowTheUmask) {
    const struct {
        bool existing;
        mode_t mode;  // of the earlier file, or the umask for a new one
        mode_t expected;
    } cases[] = {
        {true, 0640, 0640}, {true, 0600, 0600}, {true, 0664, 0664},
        {false, 022, 0644}, {false, 027, 0640}, {false, 0, 0666},
    };
    std::string path = dir + "/rez-configuration";
    for (const auto& c : cases) {
        // to_string prints the mode in decimal, so a failure in the 0640 case is labelled "earlier
        // file 416".
        SCOPED_TRACE(std::string(c.existing ? "earlier file " : "umask ") + std::to_string(c.mode));
        unlink(path.c_str());
        mode_t umasked = umask(c.existing ? 022 : c.mode);
        if (c.existing) {
            writeFile(path, "earlier\r\n");
            chmod(path.c_str(), c.mode);
        }
        char reason[CCHMAXREASON] = "";
        BOOL saved = ConfigOut(&record, path.c_str(), ARGV, reason);
        // Put back before the ASSERT below, which would otherwise leave the test with the changed
        // umask still in force.
        umask(umasked);

        ASSERT_TRUE(saved) << reason;
        struct stat info;
        ASSERT_EQ(0, stat(path.c_str(), &info));
        EXPECT_EQ(c.expected, info.st_mode & 07777);
        EXPECT_EQ(1u, snapshot(dir).size());
    }
}

// A file that root creates belongs to root, so replacing the old one has to hand over owner and
// group as well. Numeric ids are used, which need no account of that number on the system.
TEST_F(SaveTest, RootSavingAnotherUsersFileKeepsItTheirs) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    std::string path = dir + "/rez-configuration";
    writeFile(path, "earlier\r\n");
    ASSERT_EQ(0, chown(path.c_str(), 65534, 65534));

    char reason[CCHMAXREASON] = "";
    ASSERT_TRUE(ConfigOut(&record, path.c_str(), ARGV, reason)) << reason;
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(65534u, info.st_uid);
    EXPECT_EQ(65534u, info.st_gid);
}

// Where a new file cannot take the old one's place, the file is written in place: the same file
// (its inode, its other names) gets the new content, and a failure half-way puts the old one back.
TEST_F(SaveTest, FilesThatANewFileCannotReplaceAreWrittenInPlace) {
    // Each folder rules out replacement in its own way. Mode 0555 allows no new entry, the sticky
    // bit stops anyone but the owner of the file or folder from renaming over the file, and with
    // two hard links a rename would leave the second name on the old content.
    struct Case {
        const char* name;
        mode_t folder;          // the folder's mode, set after the file is made
        const char* otherName;  // a second hard link in the folder, or null
    } cases[] = {
        {"a writable file in a folder that cannot be written", 0555, nullptr},
        {"a writable file of another owner in a sticky folder", 01777, nullptr},
        {"a file with two names", 0777, "other-name"},
    };
    for (const Case& c : cases) {
        for (bool fails : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fails ? ", failing half-way" : ""));
            std::string root = makeScratch();
            std::string folder = root + "/folder", path = folder + "/rez-configuration";
            ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
            writeFile(path, "earlier\r\n");
            ASSERT_EQ(0, chmod(path.c_str(), 0666));
            if (c.otherName) {
                ASSERT_EQ(0, link(path.c_str(), (folder + "/" + c.otherName).c_str()));
            }
            // Set last, because without root's privileges a folder of mode 0555 would already
            // refuse the file and the second link made above.
            ASSERT_EQ(0, chmod(folder.c_str(), c.folder));
            struct stat before;
            ASSERT_EQ(0, stat(path.c_str(), &before));
            auto entries = snapshot(root);

            char reason[CCHMAXREASON] = "";
            BOOL saved = FALSE;
            auto save = [&] { saved = ConfigOut(&record, path.c_str(), ARGV, reason); };
            // As root the folder's protection would not hold: the files are root's, the saving
            // user is nobody.
            unprivileged([&] { fails ? withSizeLimit(save) : save(); });

            struct stat after;
            ASSERT_EQ(0, stat(path.c_str(), &after));
            EXPECT_EQ(before.st_ino, after.st_ino) << "the same file";
            if (fails) {
                EXPECT_FALSE(saved);
                EXPECT_EQ(failure(path, EFBIG), reason);
                EXPECT_EQ(entries, snapshot(root)) << "the old bytes are back, nothing left behind";
            } else {
                EXPECT_TRUE(saved) << reason;
                std::string written = readFile(path);
                // The first line of the text names the path saved to, which differs with every
                // scratch folder, so the result is checked by that line and by its number of line
                // ends and not against startup.cfg.
                EXPECT_EQ(0u, written.find("; **** Filename was " + path + " \r\n"));
                EXPECT_EQ(151, std::count(written.begin(), written.end(), '\n'));
                if (c.otherName) {
                    EXPECT_EQ(written, readFile(folder + "/" + c.otherName)) << "both names have it";
                }
                EXPECT_EQ(entries.size(), snapshot(root).size()) << "no temporary file left";
            }
            // Makes the folder writable again, since an ordinary user could not delete the entries
            // of a folder with mode 0555.
            chmod(folder.c_str(), 0755);
            removeTree(root);
        }
    }
}

// A save target that cannot take the file answers at once with the reason; the program neither
// waits for a reader nor dies of a signal.
TEST_F(SaveTest, FifosThatNobodyReadsAreReportedWithoutWaitingOrDying) {
    // With the signal ignored, writing to a pipe that has lost its reader fails with EPIPE; by
    // default it would kill the whole test program.
    void (*previous)(int) = signal(SIGPIPE, SIG_IGN);  // as the program does
    std::string fifo = dir + "/rez-configuration";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    char reason[CCHMAXREASON] = "";

    EXPECT_FALSE(ConfigOut(&record, fifo.c_str(), ARGV, reason)) << "nobody reads it";
    EXPECT_EQ("Could not save \"" + fifo + "\": nothing is reading from it", std::string(reason));

    // A reader that goes away before the file is through: more than the pipe holds is written.
    record.MaxBrthTries = 1;
    // Carries the child's message that it has opened the FIFO. Without it the parent might save
    // before there is a reader and get the other message, "nothing is reading from it".
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    pid_t reader = fork();
    if (reader == 0) {
        int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        (void)!write(ready[1], "r", 1);
        // Holds the FIFO open for 200 ms without reading, which lets the save open it and fill the
        // pipe before the reader goes. _exit then ends the child without running the test
        // program's own cleanup a second time.
        usleep(200000);
        close(fd);
        _exit(0);
    }
    char byte;
    ASSERT_EQ(1, read(ready[0], &byte, 1));
    // One line of 1 << 20 = 1,048,576 characters, against the 65,536 bytes that a Linux pipe holds
    // by default, so the save cannot finish before the reader leaves. keptLines is global and is
    // emptied right after the save, or the line would turn up in later files.
    keptLines.end.assign(1, std::string(1 << 20, 'x'));
    EXPECT_FALSE(ConfigOut(&record, fifo.c_str(), ARGV, reason));
    keptLines = KeptLines();
    EXPECT_EQ(failure(fifo, EPIPE), reason);
    int status = 0;
    waitpid(reader, &status, 0);
    close(ready[0]);
    close(ready[1]);
    signal(SIGPIPE, previous);
}
