// Replacing a file as a whole: the new bytes go to a temporary file beside
// it, which is put on disk and then renamed over the old one, so a reader
// sees the old file or the new one and never a part of either.
#pragma once

#include <cstdio>
#include <string>

namespace xal::replace {

// A new file beside `path`, created exclusively with the permissions a new
// file gets, open for binary writing; its name goes to `temporary`. Null
// with the reason in `error` when none can be made.
std::FILE* createBeside(const std::string& path, std::string* temporary, std::string* error);

// Gives the written, flushed file `stream` the permission bits `mode` (when
// `keepMode`) and puts its bytes on disk; false with the reason in `error`.
bool settle(std::FILE* stream, bool keepMode, unsigned mode, std::string* error);

// Renames `temporary` over `path`, which may exist; false with the reason in `error`.
bool renameOver(const std::string& temporary, const std::string& path, std::string* error);

// Removes a temporary file that is not used.
void discard(const std::string& temporary);

}  // namespace xal::replace
