// The steps of writing over a file, the same on every system; the few
// system calls they need are in replace_file and write_over_posix/_win32.
#include "tools/xaledit/platform/write_over.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/xaledit/platform/file_view.h"
#include "tools/xaledit/platform/replace_file.h"

namespace xal::write_over {

namespace {

// A file is read at most this many times while it is being written to.
constexpr int kMostReads = 3;

constexpr char kChanged[] =
    "it changed after it was read (another program wrote it meanwhile): it is left as it is; run the command "
    "again to see what it holds now";

struct PathParts {
  std::string folder;  // with its separator, or empty
  std::string name;
};

PathParts partsOf(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) return {"", path};
  return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

bool readBytes(const std::string& path, std::string* bytes, std::string* why) {
  XalFileView view;
  if (xal::file_view::open(&view, path.c_str(), why) != XAL_FILE_OK) return false;
  bytes->assign(xal::file_view::bytes(view));
  xal::file_view::close(&view);
  return true;
}

// The fields of a lock file's line, split at commas that no backslash escapes.
std::vector<std::string> lockFields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size() && line[i] != ';' && line[i] != '\n' && line[i] != '\r'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      fields.back() += line[++i];
    } else if (line[i] == ',') {
      fields.emplace_back();
    } else {
      fields.back() += line[i];
    }
  }
  return fields;
}

// "Ann Lee (ann on studio) since 03.01.2027 12:00", from the fields there are.
std::string holderInWords(const std::vector<std::string>& fields) {
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  std::string who = field(0);
  std::string account = field(1);
  if (!field(2).empty()) account += (account.empty() ? "" : " ") + std::string("on ") + field(2);
  if (who.empty()) {
    who = account;
  } else if (!account.empty()) {
    who += " (" + account + ")";
  }
  if (who.empty()) who = "someone";
  if (!field(3).empty()) who += " since " + field(3);
  return who;
}

std::string lockedWhy(const std::string& path, const std::string& holder) {
  const PathParts parts = partsOf(path);
  return "it is open in LibreOffice by " + holder + ", whose next save would undo this one: close it there first (if " +
         "LibreOffice no longer runs there, remove its lock file " + parts.folder + ".~lock." + parts.name + "#)";
}

// Whether the file is still the one that was read: the same stamp, and the
// same bytes where the stamp is too recent to tell.
bool stillTheOneRead(const XalWriteTarget& target) {
  const XalFileStamp now = xal::target_file::stampOf(target.file.path);
  if (!xal::target_file::sameStamp(target.file.stamp, now)) return false;
  if (!now.exists || !xal::target_file::stampTooRecent(target.file.stamp)) return true;
  std::string bytes;
  std::string why;
  return readBytes(target.file.path, &bytes, &why) && bytes == target.bytes;
}

}  // namespace

std::vector<std::string> sweepLeftovers(const std::string& path, const std::string& command) {
  std::vector<std::string> notes;
  std::vector<std::string> removed;
  std::vector<std::string> kept;
  xal::replace_file::sweepLeftovers(path, &removed, &kept);
  for (const std::string& file : removed) {
    notes.push_back("removed " + file + ", which an earlier " + command + " left when it was stopped");
  }
  for (const std::string& file : kept) {
    notes.push_back(file + " is left by a " + command + " that still runs (or cannot be removed); remove it once no " +
                    command + " runs");
  }
  return notes;
}

namespace {

// A new file beside the old one, with its mode and owner, renamed over it
// once it is on disk and the old one is still the one that was read.
XalWriteOutcome replaceByRename(const XalWriteTarget& target, std::string_view bytes, XalWriteOutcome outcome) {
  const XalTargetFile& file = target.file;
  std::string temporary;
  std::FILE* stream = xal::replace_file::createBeside(file.path, &temporary, &outcome.why);
  if (stream == nullptr) return outcome;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0;
  if (!ok) outcome.why = std::strerror(errno);
  if (ok && file.exists && !xal::replace_file::keepOwner(stream, file.owner, file.group)) {
    outcome.notes.push_back(target.path + " now belongs to the user who runs this: only root may give it back to " +
                            "its owner (user " + std::to_string(file.owner) + ")");
  }
  ok = ok && xal::replace_file::settle(stream, file.exists, file.mode, &outcome.why);
  if (std::fclose(stream) != 0 && ok) {
    outcome.why = std::strerror(errno);
    ok = false;
  }
  if (ok && !stillTheOneRead(target)) {
    xal::replace_file::discard(temporary);
    outcome.result = XAL_WRITE_REFUSED;
    outcome.why = kChanged;
    return outcome;
  }
  ok = ok && xal::replace_file::renameOver(temporary, file.path, &outcome.why);
  if (!ok) {
    xal::replace_file::discard(temporary);
    return outcome;
  }
  outcome.result = XAL_WRITE_WRITTEN;
  return outcome;
}

XalWriteOutcome replaceInPlace(const XalWriteTarget& target, std::string_view bytes, XalWriteOutcome outcome) {
  if (!stillTheOneRead(target)) {
    outcome.result = XAL_WRITE_REFUSED;
    outcome.why = kChanged;
    return outcome;
  }
  if (!system::writeInPlace(target.file.path, bytes, &outcome.why)) return outcome;
  outcome.result = XAL_WRITE_WRITTEN;
  const unsigned others = target.file.links - 1;
  if (others == 0) return outcome;
  outcome.notes.push_back(target.path + " has " + std::to_string(others) + " other " +
                          (others == 1 ? "name" : "names") + " (hard " + (others == 1 ? "link" : "links") +
                          "), which " + (others == 1 ? "shows" : "show") + " the new bytes too");
  return outcome;
}

}  // namespace

bool look(const std::string& path, XalWriteTarget* target, std::string* why) {
  *target = XalWriteTarget{};
  target->path = path;
  for (int read = 0; read < kMostReads; ++read) {
    if (!xal::target_file::inspect(path, {}, &target->file, why)) return false;
    if (!target->file.exists) return true;
    if (!readBytes(target->file.path, &target->bytes, why)) return false;
    // Written while it was read: the bytes and the stamp would not agree.
    if (xal::target_file::sameStamp(target->file.stamp, xal::target_file::stampOf(target->file.path))) return true;
  }
  *why = "it keeps changing while it is read";
  return false;
}

std::string heldOpenBy(const std::string& path) {
  const PathParts parts = partsOf(path);
  const std::string lock = parts.folder + ".~lock." + parts.name + "#";
  std::string line;
  std::string why;
  if (xal::target_file::stampOf(lock).exists == false || !readBytes(lock, &line, &why)) return {};
  return holderInWords(lockFields(line));
}

XalWriteOutcome write(const XalWriteTarget& target, std::string_view bytes, const XalWriteRules& rules) {
  XalWriteOutcome outcome;
  outcome.notes = sweepLeftovers(target.file.path, rules.command);
  for (const std::string* named : {&target.path, &target.file.path}) {
    const std::string holder = heldOpenBy(*named);
    if (holder.empty()) continue;
    outcome.result = XAL_WRITE_REFUSED;
    outcome.why = lockedWhy(*named, holder);
    return outcome;
  }
  if (target.file.exists && bytes == target.bytes) {
    outcome.result = stillTheOneRead(target) ? XAL_WRITE_UNCHANGED : XAL_WRITE_REFUSED;
    if (outcome.result == XAL_WRITE_REFUSED) outcome.why = kChanged;
    return outcome;
  }
  if (target.file.exists && target.file.readOnly && !rules.force) {
    outcome.result = XAL_WRITE_REFUSED;
    outcome.why = kReadOnly;
    return outcome;
  }
  if (target.file.exists && !rules.differs.empty() && !rules.force) {
    outcome.result = XAL_WRITE_REFUSED;
    outcome.why = rules.differs;
    return outcome;
  }
  // A rename would give the other names of the file its old bytes, or the file to another owner.
  if (target.file.exists && target.file.links > 1) return replaceInPlace(target, bytes, std::move(outcome));
  if (target.file.exists && !system::mayGive(target.file.owner, target.file.group)) {
    return replaceInPlace(target, bytes, std::move(outcome));
  }
  return replaceByRename(target, bytes, std::move(outcome));
}

uint64_t firstDifferentLine(std::string_view a, std::string_view b) {
  uint64_t line = 1;
  for (size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
    if (a[i] == '\n') ++line;
  }
  return line;
}

}  // namespace xal::write_over
