// Puts new content at a path so that a failed save never costs the file that was there before.
#ifndef KIV_REPLACEFILE_H
#define KIV_REPLACEFILE_H

#include <cstddef>
#include <string>
#include <vector>

// Makes size bytes of data the whole content of the file at path; returns 0, or the errno of the
// first failure.
//
// A regular file, or a new one, is written beside its target and renamed over it only when it is
// complete and on disk, so on failure an earlier file is unchanged and no temporary file is left.
// The target keeps its permission bits and, where the system allows, its owner; a new file gets
// 0666 less the umask. A symbolic link stays a link: the file it leads to gets the content, and a
// dangling link creates it; but a link that the kernel would not follow (one in a shared sticky
// folder such as /tmp that neither the user nor the folder's owner made) is refused with EACCES,
// as the kernel refuses it. A device or FIFO cannot be replaced and is written directly, and only
// when it can be opened without waiting (a FIFO with a reader).
//
// A file with other names (hard links), in a folder that the user may not write, or of another
// owner in a sticky folder, cannot take a new file's place: it is written in place, its old content
// kept in memory and written back when the new one fails; *oldLost (when given) is then set if
// even that failed. While it is written in place, the old content is also kept on disk, in
// $XDG_STATE_HOME/kivconfig (or ~/.local/state/kivconfig), so that a save killed half-way can be
// undone by undoInterruptedSaves; where that folder cannot be had, only in memory.
//
// Temporary files that a killed save left beside the same target are removed at the next save.
//
// The caller ignores SIGPIPE and SIGXFSZ, so that a reader that goes away and a file-size limit
// come back as EPIPE and EFBIG.
int replaceFile(const char* path, const char* data, size_t size, bool* oldLost = nullptr);

// Puts back the old content of every file whose in-place save a program that is gone did not
// finish, and returns their paths. For the start of the program.
std::vector<std::string> undoInterruptedSaves(void);

// The file that replaceFile would write for path, its links followed; 0, or the errno that
// replaceFile would give.
int saveTarget(const char* path, std::string* target);

// Whether path is, or leads through, a link that replaceFile refuses to follow.
bool followsPlantedLink(const char* path);

#endif
