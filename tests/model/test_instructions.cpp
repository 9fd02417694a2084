// The instructions tell every setting of the file: its key, what it means and where it is edited,
// as the key table says, so that the two cannot drift apart.
#include "keys.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

TEST(Instructions, TellEverySettingOfTheFileAsTheKeyTableDoes) {
    const std::string doc = readFile(std::string(KIV_FIXTURES) + "/../../kiv-help.doc");
    ASSERT_FALSE(doc.empty());
    for (const KeyLine& line : configKeys()) {
        SCOPED_TRACE(line.key);
        if (line.kind == KEY_NUMBER && line.valueSlot >= 2) {
            // A group table's number: its class and its name stand in the grid.
            EXPECT_NE(doc.find(std::string("      ") + line.key.substr(0, 2) + "  "), std::string::npos);
            EXPECT_NE(doc.find(" " + line.key.substr(2) + " "), std::string::npos);
            continue;
        }
        if (line.kind == KEY_TEXT && line.textSize == CCHDAYTABLE) {
            size_t at = doc.find(" " + line.key);
            ASSERT_NE(at, std::string::npos) << "a day table";
            EXPECT_TRUE(isspace(static_cast<unsigned char>(doc[at + 1 + line.key.size()]))) << "a day table";
            continue;
        }
        size_t entry = doc.find("\n  " + line.key + "  (");
        ASSERT_NE(entry, std::string::npos);
        std::string meaning = line.meaning;
        meaning[0] = static_cast<char>(toupper(static_cast<unsigned char>(meaning[0])));
        size_t next = doc.find("\n\n", entry);
        std::string text = doc.substr(entry, next - entry);
        EXPECT_NE(text.find(meaning + "."), std::string::npos) << text;
        EXPECT_NE(text.find(line.editedBy.empty() ? std::string("Configuration > 5 only") : line.editedBy),
                  std::string::npos)
            << text;
    }
}
