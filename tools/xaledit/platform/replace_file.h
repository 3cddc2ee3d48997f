// Replacing a file as a whole: the new bytes go to a temporary file beside
// it, which is put on disk and then renamed over the old one, so a reader
// sees the old file or the new one and never a part of either.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace xal::replace_file {

// A new file beside `path`, created exclusively with the permissions a new
// file gets, open for binary writing; its name goes to `temporary`. Null
// with the reason in `error` when none can be made.
std::FILE* createBeside(const std::string& path, std::string* temporary, std::string* error);

// Gives the written, flushed file `stream` the permission bits `mode` (when
// `keepMode`) and puts its bytes on disk; false with the reason in `error`.
bool settle(std::FILE* stream, bool keepMode, unsigned mode, std::string* error);

// Gives the new file `stream` the owner and group of the file it replaces,
// as far as the user may: root gives both, anyone else the group where they
// belong to it. False when the owner could not be kept.
bool keepOwner(std::FILE* stream, unsigned owner, unsigned group);

// Renames `temporary` over `path`, which may exist; false with the reason in `error`.
bool renameOver(const std::string& temporary, const std::string& path, std::string* error);

// Removes a temporary file that is not used.
void discard(const std::string& temporary);

// The temporary files that earlier replacements of `path` left beside it
// (a build that was killed before its rename): those whose process has
// ended are removed and named in `removed`; those of a process that still
// runs (a build at the same time) are left and named in `kept`.
void sweepLeftovers(const std::string& path, std::vector<std::string>* removed, std::vector<std::string>* kept);

}  // namespace xal::replace_file

// What differs per system (replace_file_posix.cc, replace_file_win32.cc).
namespace xal::replace_file::system {

size_t lastSeparator(const std::string& path);
unsigned long processId();
bool processRuns(unsigned long id);

// Opens `name` only when no file has it; null with errno EEXIST when one has.
std::FILE* createExclusive(const std::string& name);

}  // namespace xal::replace_file::system
