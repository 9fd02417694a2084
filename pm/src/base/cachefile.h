// cachefile.h - small files of the user's cache folder: read as untrusted input, written whole.
#ifndef PM_BASE_CACHEFILE_H
#define PM_BASE_CACHEFILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pm {

// $XDG_CACHE_HOME/NAME, or ~/.cache/NAME; empty when neither place is known.
std::string userCacheFile(const char* name);

// The whole file, when it is a regular file of this user's of at most maxSize bytes; a link at
// path is not followed, and nothing waits (a FIFO or device planted at path is not read).
bool readCacheFile(const std::string& path, size_t maxSize, std::string* bytes);

// Replaces the file with bytes: a new file of our own, renamed over the old one, so that a link
// planted at either name is replaced, never followed, and a reader sees the old file or the new
// one, never half of one. Makes the cache folder itself when missing, private.
bool replaceCacheFile(const std::string& path, const std::string& bytes);

// A checksum of bytes, so that a file whose bytes changed on disk is told from the one that was
// written: 64 bits, four lanes at a time, quick enough to check a whole cache at every start.
uint64_t contentChecksum(const char* data, size_t size);

// What one stat says of a path: "missing", "error", or its device, inode, mode, size and
// modification time; a change to the file or directory changes it.
std::string fileStateOf(const std::string& path);

// Whether fileStateOf(path) would be state, found without building a string.
bool fileStateIs(const std::string& path, std::string_view state);

// Whether a state from fileStateOf describes a file that is there, not "missing" or "error".
inline bool fileStateFound(const std::string& state) { return state != "missing" && state != "error"; }

}  // namespace pm

#endif
