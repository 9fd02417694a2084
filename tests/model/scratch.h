// Scratch directories and small file helpers for the model's tests.
#ifndef KIV_TESTS_MODEL_SCRATCH_H
#define KIV_TESTS_MODEL_SCRATCH_H

#include "kiv_struct.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// A fresh directory under /tmp that an unprivileged user can reach; removed with removeTree.
std::string makeScratch();
void removeTree(const std::string& path);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// Every entry below root, by relative path: a regular file's content, a link's target, or a mark
// for anything else. Comparing two snapshots shows any file changed, added or left behind.
std::map<std::string, std::string> snapshot(const std::string& root);

// Runs check with permission bits in force: as root, under the unprivileged user nobody, with the
// privileges restored afterwards, so that read-only cases really run when the tests run as root.
void unprivileged(const std::function<void()>& check);

// The file's lines, split at CR LF; what follows the last CR LF (nothing, in a whole file) comes
// last.
std::vector<std::string> crlfLines(const std::string& text);

// Runs the writer with the current directory at dir, so that the relative path "rez-configuration"
// and the program path "/usr/local/bin/kivconfig" give the header lines of the fixtures.
bool saveInto(const std::string& dir, const kiv_struct* record, const char* path, char* reason);

#endif
