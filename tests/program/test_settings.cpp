// The operator's settings survive: a configuration file that is opened gives its settings to the
// record, and nothing is replaced or dropped without a question: not a file whose settings were
// never read, not a file that changed since, not changes that were not saved.
#include "mainwindow.h"

#include <unistd.h>

#include "model/writer.h"

using namespace kivtest;

namespace {

const char* const kNotConfig = " is not a configuration file. Replace it with the configuration?";
const char* const kNotRead = " holds settings that this program has not read. Replace them?";

// Keys in a message box: the question's default is No; Left reaches Yes.
const char* const kNo = "key Return";
const char* const kYes = "key Left Return";

class Settings : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        path = dir + "/board.cfg";
    }
    // A file that this program wrote, with the settings given, written by another run.
    std::string configuration(ULONG brth, LONG tries) {
        kiv_struct other;
        std::memset(&other, 0, sizeof other);
        other.EnableBrthCheck = brth;
        other.MaxBrthTries = tries;
        char reason[CCHMAXREASON];
        EXPECT_TRUE(ConfigOut(&other, path.c_str(), argtest, reason)) << reason;
        return contents(path);
    }
    void open(const std::string& file, const std::string& keys = "") {
        if (!keys.empty()) script(keys);
        OpenChosenFile(hWndClient, file.c_str());
        settle();
    }
    // What the boxes since the last call said, and how they were styled.
    std::vector<ShownBox> boxes() {
        std::vector<ShownBox> b = shownBoxes();
        shownBoxes().clear();
        return b;
    }
    std::string path;
};

TEST_F(Settings, SaveAsksBeforeReplacingAFileWhoseSettingsWereNotRead) {
    struct Case {
        const char* what;
        std::string earlier;  // "" for no file
        const char* question;
    } cases[] = {
        {"a new path", "", nullptr},
        {"a text file", "my notes\r\n", kNotConfig},
        {"an empty file", "", kNotConfig},
        {"a configuration that was not read", "EnableBrthCheck = YES\n", kNotRead},
    };
    for (const Case& c : cases) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", Yes" : ", No"));
            unlink(path.c_str());
            if (c.question) write(path, c.earlier);
            std::strcpy(filename, path.c_str());
            test.MaxNameTries = 4;
            command(IDM_SAVE, c.question ? (yes ? kYes : kNo) : "");
            std::vector<ShownBox> shown = boxes();
            if (!c.question) {
                EXPECT_TRUE(shown.empty());
                EXPECT_NE(contents(path).find("MaxNameTries                       =4\r\n"), std::string::npos);
                break;
            }
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, path + c.question);
            EXPECT_EQ(shown[0].style & 0x0F0F, (ULONG)(MB_YESNO | MB_DEFBUTTON2)) << "No is the default";
            if (yes)
                EXPECT_NE(contents(path).find("MaxNameTries                       =4\r\n"), std::string::npos);
            else
                EXPECT_EQ(contents(path), c.earlier) << "No leaves the file byte for byte";
        }
    }
}

TEST_F(Settings, AFileThisRunWroteOrReadIsSavedWithoutAQuestionUntilItChanges) {
    std::strcpy(filename, path.c_str());
    command(IDM_SAVE);  // new: no question
    test.EnableNameCheck = 1;
    command(IDM_SAVE);  // written by this run
    EXPECT_TRUE(boxes().empty());

    // Changed on disk by someone else: asked again, and after Yes known again.
    write(path, contents(path) + "; a note\r\n");
    command(IDM_SAVE, kYes);
    EXPECT_EQ(boxes().size(), 1u);
    command(IDM_SAVE);
    EXPECT_TRUE(boxes().empty());

    // A configuration whose settings were read is the record's file too.
    std::string other = dir + "/other.cfg";
    std::string saved = path;
    path = other;
    configuration(1, 9);
    open(other);
    command(IDM_SAVE);
    EXPECT_TRUE(boxes().empty()) << "read, then saved";
    path = saved;
}

TEST_F(Settings, OpenTakesTheSettingsOfAConfigurationAndKeepsItsOtherValues) {
    write(path,
          "; by hand\n"
          "EnableBrthCheck = yes\n"
          "MaxBrthTries = 300000000000\n"
          "DateFormat = DD.MM.YY\n"
          "LoGroup = 7\n"
          "Colour = blue\n");
    test.MaxBrthTries = 3;
    std::memcpy(&savedtest, &test, sizeof test);  // as if read or saved: nothing unsaved
    open(path, "key Return");  // the message about the lines not taken

    EXPECT_EQ(std::string(filename), path);
    EXPECT_EQ(test.EnableBrthCheck, 1u);
    EXPECT_EQ(test.MaxBrthTries, 0) << "the value that could not be taken is that of a new configuration";
    EXPECT_STREQ(test.DateFormat, "DD.MM.YY");
    EXPECT_FALSE(SettingsChanged()) << "the record is the file's now";
    std::vector<ShownBox> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The settings of " + path +
                                 " were read; these lines were not taken as they stand:\n"
                                 "Line 3: MaxBrthTries = 300000000000 (not a whole number from 0 to 255: taken as 0)\n"
                                 "Line 6: Colour = blue (not a key of this configuration: kept, but not used)");

    command(IDM_SAVE);
    EXPECT_TRUE(boxes().empty()) << "its settings were read";
    std::string written = contents(path);
    EXPECT_NE(written.find("\r\n; by hand\r\nEnableBrthCheck                    =yes\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nDateFormat                         =DD.MM.YY\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nLoGroup                            =7\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nMaxBrthTries                       =0\r\n"), std::string::npos);
    EXPECT_NE(written.find("=NO\r\nColour = blue\r\n"), std::string::npos);
}

TEST_F(Settings, OpenAsksBeforeReplacingUnsavedChanges) {
    configuration(1, 9);
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        std::memset(&test, 0, sizeof test);
        std::memset(&savedtest, 0, sizeof savedtest);
        test.EnablePassCheck = 1;  // a change not saved
        open(path, yes ? kYes : kNo);
        std::vector<ShownBox> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Replace your unsaved changes with the settings of " + path + "?");
        EXPECT_EQ(shown[0].style & 0x0F0F, (ULONG)(MB_YESNO | MB_DEFBUTTON2));
        EXPECT_EQ(std::string(filename), path) << "shown and the save target either way";
        EXPECT_EQ(test.EnablePassCheck, yes ? 0u : 1u);
        EXPECT_EQ(test.MaxBrthTries, yes ? 9 : 0);
        if (!yes) {
            // The file's settings were not read: Save asks.
            command(IDM_SAVE, kNo);
            shown = boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, path + kNotRead);
        }
    }
}

TEST_F(Settings, OpeningATextFileLeavesTheRecord) {
    write(path, "Dear sysop,\nMaxBrthTries = 9\n");
    test.MaxBrthTries = 2;
    open(path);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(test.MaxBrthTries, 2);
    EXPECT_EQ(std::string(filename), path);
}

TEST_F(Settings, ClosingWithUnsavedChangesAsks) {
    struct Case {
        const char* what;
        bool changed;
        bool withPath;
        const char* keys;  // Yes, No, Cancel: Yes has the focus
        bool quits;
        bool saved;
    } cases[] = {
        {"nothing changed", false, true, "", true, false},
        {"Cancel", true, true, "key Tab Tab Return", false, false},
        {"Esc", true, true, "key Escape", false, false},
        {"No", true, true, "key Tab Return", true, false},
        {"Yes", true, true, "key Return", true, true},
        {"Yes without a path: the new-file dialog first", true, false, "key Return\ntype PATH\nkey Return", true,
         true},
        {"Yes without a path, the new-file dialog cancelled", true, false, "key Return\nkey Escape", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(path.c_str());
        std::memset(&test, 0, sizeof test);
        std::memset(&savedtest, 0, sizeof savedtest);
        std::strcpy(filename, c.withPath ? path.c_str() : "");
        test.LockOutFailedUsr = c.changed ? 1 : 0;
        quitSeen = false;
        std::string keys = c.keys;
        if (keys.find("PATH") != std::string::npos) keys.replace(keys.find("PATH"), 4, path);
        if (!keys.empty()) script(keys);
        WinSendMsg(hWndClient, WM_CLOSE, 0, 0);
        settle();
        std::vector<ShownBox> shown = boxes();
        if (c.changed) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text,
                      "Save the changes to " + (c.withPath ? path : std::string("a new configuration file")) + "?");
            EXPECT_EQ(shown[0].style & 0x0F0F, (ULONG)MB_YESNOCANCEL);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(quitSeen, c.quits);
        EXPECT_EQ(access(path.c_str(), F_OK) == 0, c.saved);
    }
}

}  // namespace
