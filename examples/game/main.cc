// Greyfen Hall's stand-in for a game: it loads nothing yet, but shows that the
// build compiled its tables by printing each record file's size.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

int main() {
  const char* records[] = {GREYFEN_RECORD_FILES};
  int missing = 0;
  for (const char* path : records) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
      std::printf("%s: missing\n", path);
      ++missing;
    } else {
      std::printf("%s: %ju bytes\n", path, static_cast<std::uintmax_t>(size));
    }
  }
  return missing == 0 ? 0 : 1;
}
