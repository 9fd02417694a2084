// The new-file dialog's proposal and the save target: a path is either stored whole or refused.
#include "path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime, whose header is not always installed.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

// What the allocator holds for p: exact under the address sanitizer, at least that otherwise.
static void expectAllocated(size_t size, void* p) {
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(size, __sanitizer_get_allocated_size(p));
#else
    EXPECT_GE(malloc_usable_size(p), size);
#endif
}

TEST(QueryargumentsTest, GivesTheProgramDirectoryWithRoomForTheDefaultName) {
    const struct {
        const char* program;
        const char* directory;
        size_t capacity;  // strlen(program) + 17
        bool full;
    } cases[] = {
        {"/usr/bin/kivconfig", "/usr/bin/", 35, false},
        {"/kivconfig", "/", 27, false},
        {"/a/b/c/x", "/a/b/c/", 25, true},  // one character after the last "/"
        {"/opt/kiv.d/bin/kivconfig", "/opt/kiv.d/bin/", 41, false},
        {"kivconfig", "", 26, false},  // no directory: the proposal lands in the current one
        {"", "", 18, true},            // the one case that needs a byte more than strlen + 17
    };
    char** kept = argtest;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        std::string program = c.program;
        char* argv[] = {&program[0], nullptr};
        argtest = argv;

        char* directory = nullptr;
        queryarguments(&directory);
        ASSERT_NE(nullptr, directory);
        EXPECT_STREQ(c.directory, directory);
        expectAllocated(c.capacity, directory);

        // The dialog appends the default name in place.
        strcat(directory, "rez-configuration");
        EXPECT_EQ(std::string(c.directory) + "rez-configuration", directory);
        if (c.full)
            EXPECT_EQ(c.capacity, strlen(directory) + 1);
        else
            EXPECT_LT(strlen(directory) + 1, c.capacity);
        free(directory);
    }
    argtest = kept;
}

TEST(UpdatepathTest, StoresAPathWholeOrNotAtAll) {
    const std::string longest(259, 'p');
    const std::string tooLong(260, 'q');

    char* entered = const_cast<char*>(" Mixed Case/with blanks ");
    ASSERT_TRUE(updatepath(&entered));
    EXPECT_STREQ(" Mixed Case/with blanks ", filename) << "stored as entered";

    entered = const_cast<char*>("");
    ASSERT_TRUE(updatepath(&entered));
    EXPECT_STREQ("", filename);

    entered = const_cast<char*>(longest.c_str());
    EXPECT_TRUE(pathFits(entered));
    ASSERT_TRUE(updatepath(&entered));
    EXPECT_EQ(longest, filename);

    entered = const_cast<char*>(tooLong.c_str());
    EXPECT_FALSE(pathFits(entered));
    EXPECT_FALSE(updatepath(&entered));
    EXPECT_EQ(longest, filename) << "a refused path must leave the earlier one";
}
