// Percent-encoding of file URIs, for POSIX paths and Windows drive paths.
#include "tools/xaledit/lsp/uri.h"

#include <filesystem>

namespace xal::uri {

namespace {

// Gives -1 for a character that is no hex digit, which `toPath` tests before it combines two
// digits.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes an unsigned byte, so the bytes of a non-ASCII UTF-8 character match none of the ranges and
// are escaped one by one.
bool keptAsIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

bool isDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

// No host, or "localhost" in any letter case: this machine.
bool isThisMachine(std::string_view host) {
  constexpr std::string_view kLocal = "localhost";
  if (host.empty()) return true;
  if (host.size() != kLocal.size()) return false;
  for (size_t i = 0; i < host.size(); ++i) {
    // Folds ASCII letters only, which keeps the result independent of the locale.
    const char c = host[i] >= 'A' && host[i] <= 'Z' ? static_cast<char>(host[i] + 32) : host[i];
    if (c != kLocal[i]) return false;
  }
  return true;
}

}  // namespace

std::string toPath(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  // `substr` shortens itself on a text smaller than the scheme, so a short URI simply fails the
  // comparison.
  if (uri.substr(0, kScheme.size()) != kScheme) return {};
  uri.remove_prefix(kScheme.size());
  const size_t slash = uri.find('/');
  // A file on another machine (file://server/share/...) is not read from this one.
  if (slash == std::string_view::npos || !isThisMachine(uri.substr(0, slash))) return {};
  uri.remove_prefix(slash);
  std::string path;
  for (size_t i = 0; i < uri.size(); ++i) {
    // An incomplete or malformed escape is kept as a plain "%". A valid one gives a byte: "%3A" is
    // 3 * 16 + 10 = 58, a colon.
    if (uri[i] == '%' && i + 2 < uri.size() && hexValue(uri[i + 1]) >= 0 && hexValue(uri[i + 2]) >= 0) {
      path += static_cast<char>(hexValue(uri[i + 1]) * 16 + hexValue(uri[i + 2]));
      i += 2;
    } else if (uri[i] == '?' || uri[i] == '#') {
      // Only a bare "?" or "#" ends the path; an escaped one was decoded above and stays part of
      // the name.
      break;
    } else {
      path += uri[i];
    }
  }
  // Tested after decoding, so "/c%3A/games" loses its leading slash just as "/c:/games" does.
  if (path.size() >= 3 && path[0] == '/' && isDrive(std::string_view(path).substr(1))) path.erase(0, 1);
  return normalised(path);
}

std::string normalised(std::string_view path) {
  if (path.empty()) return {};
  // Works on the text alone, so "a/b/../c/" becomes "a/c". The loop below spares the slash of a
  // root, "/" or "C:/", where removing it would change the meaning.
  std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
  while (normal.size() > 1 && normal.back() == '/' && normal[normal.size() - 2] != ':') normal.pop_back();
  return normal;
}

bool inside(std::string_view path, std::string_view folder) {
  // A folder is not inside itself.
  if (folder.empty() || path.size() <= folder.size() || path.substr(0, folder.size()) != folder) return false;
  // The match must end at a part boundary: "/games2/a" starts with "/games" but is not in it. A
  // root folder already ends in its slash.
  return folder.back() == '/' || path[folder.size()] == '/';
}

std::string fromPath(std::string_view path) {
  std::string uri = "file://";
  if (isDrive(path)) uri += '/';
  constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c == '\\' ? '/' : c);
    if (keptAsIs(byte) || (byte == ':' && uri.size() <= 9)) {
      uri += static_cast<char>(byte);
    } else {
      uri += '%';
      // The high four bits come first, so a space (0x20) is written "%20".
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    }
  }
  return uri;
}

std::string folderOf(std::string_view path) {
  // Both separators count, here and in `baseNameOf`, so the two split a path at the same place.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string{} : std::string(path.substr(0, slash));
}

std::string_view baseNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  // The result is a view into the caller's characters and is valid only as long as they are.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace xal::uri
