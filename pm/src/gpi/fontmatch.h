// fontmatch.h - what the window system asks fontconfig, and what fontconfig's answers depend on.
#ifndef PM_FONTMATCH_H
#define PM_FONTMATCH_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "gpi/fontcache.h"

namespace pm {

// fontconfig's best offer for the family in the style; the file is empty when it has none. Starts
// fontconfig when it has not started yet.
FaceFile fontconfigMatch(const std::string& family, bool bold, bool italic);

// A face that has a glyph for the code point, as like the family in the style as fontconfig can
// offer: for characters that the family lacks (CJK, other scripts, symbols). The file is empty
// when no installed face has one. Starts fontconfig when it has not started yet.
FaceFile fontconfigFaceFor(uint32_t cp, const std::string& family, bool bold, bool italic);

// What tells of a change to these configuration files: each file's directory, and the file
// itself, or, for a link to a regular file, the directory of that file instead.
std::set<std::string> configurationWatches(const std::vector<std::string>& files);

// Every font file that fontconfig knows, for when no match can be opened.
std::vector<FaceFile> fontconfigAllFaces();

// What fontconfig's answers depend on besides files: its version, the program's name and the
// environment it reads. Known without starting it.
std::vector<std::string> fontconfigConditions();

// The files and directories whose change can change fontconfig's answers: the configuration
// files it read and their directories (for a file that is a link to a regular file, the
// directories of both instead of the file), the font directories it scans (also those that do not
// exist), and the user's own configuration places that the usual configuration reads when they
// exist. Starts fontconfig when it has not started yet.
std::vector<std::string> fontconfigInputs();

}  // namespace pm

#endif
