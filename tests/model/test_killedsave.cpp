// A save killed at any moment never costs the file: a file replaced by a new one is the old or the
// new content at every moment, and a file written in place is so once the next start has undone
// what a kill cut short. Temporary files that killed saves leave are gone after the next save.
#include "replacefile.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A thousand for each way of saving; the sanitizers' build forks slowly, and checks memory, not
// the odds of a torn file, with a tenth of them.
#ifdef __SANITIZE_ADDRESS__
const int KILLS = 100;
#else
const int KILLS = 1000;
#endif

std::string lines(const char* line, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += line;
    return text;
}

// Two contents of several pages each, of other sizes, so that half of one is never the other.
const std::string OLD = lines("an earlier line of the file\r\n", 2200);
const std::string NEW = lines("THE LINE THAT REPLACES IT\r\n", 3100);

size_t leftovers(const std::string& folder) {
    size_t count = 0;
    if (DIR* listing = opendir(folder.c_str())) {
        while (dirent* entry = readdir(listing)) count += std::string(entry->d_name).find(".tmp") != std::string::npos;
        closedir(listing);
    }
    return count;
}

struct Case {
    const char* what;
    mode_t folder;          // the folder's mode, set after the file is made
    const char* otherName;  // a second hard link, or null
    bool asNobody;          // saved by another user than the file's owner
};

class KilledSave : public testing::TestWithParam<Case> {};

TEST_P(KilledSave, LeavesTheOldOrTheNewContentWhole) {
    const Case& c = GetParam();
    struct passwd* nobody = getpwnam("nobody");
    if (c.asNobody && (geteuid() != 0 || !nobody)) GTEST_SKIP() << "needs root, to save as another user";
    const std::string root = makeScratch(), folder = root + "/folder", path = folder + "/rez-configuration";
    const std::string state = root + "/state";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    ASSERT_EQ(0, mkdir(state.c_str(), 0700));
    if (c.asNobody) {
        ASSERT_EQ(0, chown(state.c_str(), nobody->pw_uid, nobody->pw_gid));
    }
    writeFile(path, OLD);
    ASSERT_EQ(0, chmod(path.c_str(), 0666));
    if (c.otherName) {
        ASSERT_EQ(0, link(path.c_str(), (folder + "/" + c.otherName).c_str()));
    }
    ASSERT_EQ(0, chmod(folder.c_str(), c.folder));
    setenv("XDG_STATE_HOME", state.c_str(), 1);

    // A reader alongside, for a file that a new one replaces: it never sees half of one.
    std::atomic<bool> reading{c.folder == 0777 && !c.otherName};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (reading) {
            std::string seen = readFile(path);
            if (seen != OLD && seen != NEW) ++torn;
        }
    });

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> moment(0, 6000);  // microseconds
    int whole = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        pid_t saver = fork();
        if (saver == 0) {
            if (c.asNobody && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(1);
            for (int n = 0;; ++n) {
                const std::string& content = n % 2 ? OLD : NEW;
                replaceFile(path.c_str(), content.data(), content.size());
            }
        }
        ASSERT_GT(saver, 0);
        usleep(static_cast<useconds_t>(moment(random)));
        ::kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);
        undoInterruptedSaves();  // what the next start does first
        std::string after = readFile(path);
        whole += after == OLD || after == NEW;
        if (after != OLD && after != NEW)
            ADD_FAILURE() << "kill " << kill << ": a torn file of " << after.size() << " bytes";
        if (::testing::Test::HasFailure()) break;
    }
    reading = false;
    reader.join();
    EXPECT_EQ(KILLS, whole);
    EXPECT_EQ(0, torn.load()) << "reads of half a file";

    // The next save clears what killed saves left in the folder; no backup stays behind.
    pid_t saver = fork();
    if (saver == 0) {
        if (c.asNobody && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(1);
        _exit(replaceFile(path.c_str(), NEW.data(), NEW.size()));
    }
    int status = 0;
    waitpid(saver, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(NEW, readFile(path));
    EXPECT_EQ(0u, leftovers(folder)) << "temporary files of killed saves";
    EXPECT_EQ(0u, snapshot(state + "/kivconfig").size()) << "backups of finished saves";
    unsetenv("XDG_STATE_HOME");
    chmod(folder.c_str(), 0755);
    removeTree(root);
}

std::string caseName(const testing::TestParamInfo<Case>& param) {
    static const char* const names[] = {"Replaced", "TwoNames", "ReadOnlyFolder", "StickyFolder"};
    return names[param.index];
}

INSTANTIATE_TEST_SUITE_P(EachWayOfSaving, KilledSave,
                         testing::Values(Case{"replaced by a new file", 0777, nullptr, false},
                                         Case{"in place: a file with two names", 0777, "other-name", false},
                                         Case{"in place: a folder that cannot be written", 0555, nullptr, true},
                                         Case{"in place: another owner's file in a sticky folder", 01777, nullptr,
                                              true}),
                         caseName);

}  // namespace
