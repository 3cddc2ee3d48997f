// Copies standard input to standard output with every CR LF pair turned into
// LF: a Windows console program's text-mode line ends, as Linux would print
// them. A CR that is not followed by LF stays as it is.
#include <cstdio>
#include <string>

int main() {
  std::string bytes;
  char block[65536];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, stdin)) > 0) bytes.append(block, got);
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
