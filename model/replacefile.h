// Puts new content at a path so that a failed save never costs the file that was there before.
#ifndef KIV_REPLACEFILE_H
#define KIV_REPLACEFILE_H

#include <cstddef>

// Makes size bytes of data the whole content of the file at path; returns 0, or the errno of the
// first failure.
//
// A regular file, or a new one, is written beside its target and renamed over it only when it is
// complete and on disk, so on failure an earlier file is unchanged and no temporary file is left.
// The target keeps its permission bits and, where the system allows, its owner; a new file gets
// 0666 less the umask. A symbolic link stays a link: the file it leads to gets the content, and a
// dangling link creates it. A device or FIFO cannot be replaced and is written directly.
int replacefile(const char* path, const char* data, size_t size);

#endif
