// A plain model of how the compilers read a source, used as the oracle of the
// fuzz targets: the text conventions are applied to the whole input at once,
// then fields are cut at their delimiters. It shares no code with the block
// reader, so a block boundary in the wrong place shows as a difference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xal::fuzz {

// Every line the compilers print, worded as designers see them.
namespace line {
inline constexpr std::string_view kBreak = "break\n";
inline constexpr std::string_view kFailed = "\nFailed\n";
inline constexpr std::string_view kDidntFail = "\nDidn't fail\n";
inline constexpr std::string_view kEndedEarly = "the file ended before END OF FILE followed by a tab\n";
inline constexpr std::string_view kRecordAlloc = "failed to calloc memory\n";
inline constexpr std::string_view kNameAlloc = "calloc didn't alloc mem for the name.\n";
inline constexpr std::string_view kDescAlloc = "calloc didn't alloc mem for the desc.\n";
inline constexpr std::string_view kDetailsAlloc = "calloc didn't alloc mem for the details.\n";
inline constexpr std::string_view kDataAlloc = "calloc didn't alloc mem for the data.\n";
inline constexpr std::string_view kFirstLocationAlloc = "calloc didn't alloc mem for the first location.\n";
inline constexpr std::string_view kFirstAttachedAlloc = "calloc didn't alloc mem for the first attachedto.\n";
inline constexpr std::string_view kListNodeAlloc = "failed to calloc memory for the XalIDUnNode\n";
inline constexpr std::string_view kBadDeathNumber = "error in file, it wasn't written correctly\n";

// Each line that may stand right before the verdict "\nFailed\n".
bool isFailureLine(std::string_view line);
}  // namespace line

inline constexpr size_t kShortCapacity = 80;
inline constexpr size_t kLongCapacity = 99999;

// The characters a reader sees: the input up to its first 0x1A, with every
// carriage return that a line feed follows dropped.
std::string sourceText(std::string_view raw);

enum class FieldStatus { kOk, kSentinel, kEnded, kTooLong };

struct FieldRead {
  FieldStatus status;
  std::string text;  // up to the field's first NUL, as every later use sees it
};

// "a field is longer than N characters\n" or the end-of-input line; empty
// for a field that was read.
std::string fieldFailureLine(FieldStatus status, size_t capacity);

// What a run prints and allocates, with the place in the source text.
struct ModelRun {
  std::string text;  // sourceText of the input
  size_t pos = 0;
  std::string console;
  uint64_t allocations = 0;
  uint64_t failAt = 0;  // 1-based allocation that fails; 0 for none

  // False when this allocation is the one that fails.
  bool allocate() { return ++allocations != failAt; }
  bool atEnd() const { return pos >= text.size(); }

  // One field into a buffer of `capacity` bytes (the NUL included).
  FieldRead readField(size_t capacity, char delimiter);
};

// An identifier list read by the list reader: true when it ended at its end
// character or at the sentinel. The identifiers of the linked items, in order.
bool readList(ModelRun* run, char endCharacter, std::vector<uint32_t>* identifiers);

}  // namespace xal::fuzz
