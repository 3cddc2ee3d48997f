// Only what workbooks use: stored and deflated parts, no zip64, no spanning.
#include "tools/xaledit/sheet/container/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tools/xaledit/platform/processor_count.h"

namespace xal::zip_archive {

namespace {

// Turns a zip archive held in memory into a list of entries, gives back the bytes of one part
// whole or in pieces, and builds new archives. Reading starts with open, which finds the directory
// from the end of the file; its entries are what extract and stream need. Both locate the data
// through the local header, undo the compression under the size the directory gives, and compare
// size and checksum last. For streaming, a Streamed carries the running totals, and a large part
// may be inflated on a second thread that passes pieces through a ring of four buffers.
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
// These are the sizes of the fixed parts only; names, extra fields and comments come on top and
// are added from the lengths stored in each record.
constexpr size_t kEndSize = 22;
constexpr size_t kMaxComment = 0xFFFF;

// Numbers in a zip file are little-endian and need not be aligned, so they are put together byte
// by byte. The casts to unsigned char keep a byte of 0x80 or more from being sign-extended over
// the other half. The caller makes sure that at + 1 is inside `bytes`.
uint16_t word16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The low half comes first: the bytes 50 4B 03 04 give 0x4B50 and 0x0403, so 0x04034b50, which is
// kLocalHeader. The upper half is widened before the shift so that its top bit does not land in a
// signed int.
uint32_t word32(std::string_view bytes, size_t at) { return word16(bytes, at) | uint32_t{word16(bytes, at + 2)} << 16; }

void put16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string* out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// The end-of-directory record: searched backwards over the longest comment.
size_t findEnd(std::string_view bytes) {
  if (bytes.size() < kEndSize) return std::string_view::npos;
  // A comment of up to 65535 bytes may follow the record, so the record cannot start lower than
  // this; the search stays bounded however large the file is.
  const size_t lowest = bytes.size() > kEndSize + kMaxComment ? bytes.size() - kEndSize - kMaxComment : 0;
  // The decrement happens after the comparison, so the body sees size - 22 first and `lowest`
  // last. With a file of exactly 22 bytes, `at` starts as 1, the body runs once with 0, and the
  // loop ends.
  for (size_t at = bytes.size() - kEndSize + 1; at-- > lowest;) {
    if (word32(bytes, at) == kEndOfDirectory) return at;
  }
  return std::string_view::npos;
}

// One directory entry at `at`; its length in `length`, 0 when it is damaged.
XalZipEntry readEntry(std::string_view bytes, size_t at, size_t* length) {
  XalZipEntry entry;
  *length = 0;
  // The bounds are tested before the signature is read, and the fixed 46 bytes before any field in
  // them. `*length` is still 0 on these early returns, which is how the caller tells a damaged
  // entry from a good one.
  if (at + kCentralHeaderSize > bytes.size() || word32(bytes, at) != kCentralHeader) return entry;
  const size_t nameLength = word16(bytes, at + 28);
  // The name, extra field and comment follow the fixed part, and the next entry starts after all
  // three. A name of 11 bytes with neither of the others gives 46 + 11 = 57.
  const size_t total = kCentralHeaderSize + nameLength + word16(bytes, at + 30) + word16(bytes, at + 32);
  if (at + total > bytes.size()) return entry;
  entry.encrypted = (word16(bytes, at + 8) & 1) != 0;
  entry.method = word16(bytes, at + 10);
  entry.crc = word32(bytes, at + 16);
  entry.packedSize = word32(bytes, at + 20);
  entry.size = word32(bytes, at + 24);
  entry.headerOffset = word32(bytes, at + 42);
  entry.name.assign(bytes.substr(at + kCentralHeaderSize, nameLength));
  *length = total;
  return entry;
}

// Where the part's data starts, past its local header; npos when damaged.
size_t dataStart(std::string_view bytes, const XalZipEntry& entry) {
  const uint64_t at = entry.headerOffset;
  if (at + kLocalHeaderSize > bytes.size() || word32(bytes, at) != kLocalHeader) return std::string_view::npos;
  // The name and extra field lengths are taken from the local header, not from the directory,
  // because the extra field may differ in length between the two.
  const uint64_t start = at + kLocalHeaderSize + word16(bytes, at + 26) + word16(bytes, at + 28);
  // Once `start` is known to be within the file, the packed size is compared with what remains, so
  // the subtraction cannot wrap and the later substr gets the full length.
  if (start > bytes.size() || entry.packedSize > bytes.size() - start) return std::string_view::npos;
  return start;
}

// Inflates all of `packed` onto `out`, which the caller has emptied, and fails rather than let it
// grow past `cap`. On failure `out` keeps what was inflated before the fault, so only the result
// tells whether it can be used.
XalSheetResult inflateRaw(std::string_view packed, uint64_t cap, std::string* out, std::string* error) {
  z_stream stream{};
  // Negative window bits select raw deflate data, which is how zip stores it: no zlib header and
  // no trailing checksum. The zip's own CRC is checked by the caller.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
    *error = "cannot start the decompression";
    return XAL_SHEET_CORRUPT;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  char buffer[64 * 1024];
  int status = Z_OK;
  XalSheetResult result = XAL_SHEET_OK;
  while (status != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      *error = "its compressed data is damaged";
      result = XAL_SHEET_CORRUPT;
      break;
    }
    const size_t produced = sizeof buffer - stream.avail_out;
    // Tested before the append, so `out` never holds more than `cap` bytes; the excess is at most
    // one buffer on the stack.
    if (out->size() + produced > cap) {
      *error = "it is damaged or a zip bomb: it inflates to more than the " + std::to_string(cap) +
               " bytes its directory gives";
      result = XAL_SHEET_CORRUPT;
      break;
    }
    out->append(buffer, produced);
    if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
      *error = "its compressed data ends early";
      result = XAL_SHEET_CORRUPT;
      break;
    }
  }
  inflateEnd(&stream);
  return result;
}

std::string deflateRaw(std::string_view bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest size the result can have with these settings, so one deflate
  // call with Z_FINISH has room to complete; the string is then cut to what was really produced.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

uint32_t crcOf(std::string_view bytes) {
  return static_cast<uint32_t>(
      crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The fields that a local header and a directory entry share, from "version needed" on.
void putCommon(std::string* out, const XalZipEntry& entry) {
  put16(out, 20);      // version needed: deflate
  put16(out, 0x0800);  // names in UTF-8
  put16(out, entry.method);
  put16(out, 0);     // time
  put16(out, 0x21);  // date: 1980-01-01
  put32(out, entry.crc);
  put32(out, static_cast<uint32_t>(entry.packedSize));
  put32(out, static_cast<uint32_t>(entry.size));
  put16(out, static_cast<uint32_t>(entry.name.size()));
  put16(out, 0);  // extra field
}

}  // namespace

// An archive without any part begins with its end record, so this is false for it.
bool looksLikeZip(std::string_view bytes) { return bytes.size() >= 4 && word32(bytes, 0) == kLocalHeader; }

// `archive` keeps a view of `bytes`, not a copy, so the memory must outlive every later extract or
// stream. `archive->mapped` is left as the caller set it. On failure the entries read before the
// fault remain in the list.
XalSheetResult open(std::string_view bytes, XalZipArchive* archive, std::string* error) {
  archive->bytes = bytes;
  archive->entries.clear();
  const size_t end = findEnd(bytes);
  if (end == std::string_view::npos) {
    *error = "it is not a zip file, or it is cut short (no zip directory at its end)";
    return XAL_SHEET_CORRUPT;
  }
  const size_t count = word16(bytes, end + 10);
  size_t at = word32(bytes, end + 16);
  // All bits set in either field is the zip64 mark that the real value is stored elsewhere, so
  // neither may be used as a count or an offset.
  if (count == 0xFFFF || at == 0xFFFFFFFF) {
    *error = "it is a zip64 file, which no workbook of this size needs";
    return XAL_SHEET_UNSUPPORTED;
  }
  for (size_t i = 0; i < count; ++i) {
    size_t length = 0;
    // The offset comes from the file and may point anywhere; readEntry checks it against the size
    // each time, so a false count or offset ends in an error and not in a read outside `bytes`.
    XalZipEntry entry = readEntry(bytes, at, &length);
    if (length == 0) {
      *error = "its zip directory is damaged";
      return XAL_SHEET_CORRUPT;
    }
    archive->entries.push_back(std::move(entry));
    at += length;
  }
  return XAL_SHEET_OK;
}

// A linear search; when a name occurs twice, the first entry in directory order wins. The pointer
// goes into `archive.entries` and is lost when that list changes, as when open is called again on
// the same archive.
const XalZipEntry* find(const XalZipArchive& archive, std::string_view name) {
  for (const XalZipEntry& entry : archive.entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

XalSheetResult extract(const XalZipArchive& archive, const XalZipEntry& entry, uint64_t limit, std::string* out,
                       std::string* error) {
  out->clear();
  if (entry.encrypted) {
    *error = "its part " + entry.name + " is encrypted";
    return XAL_SHEET_ENCRYPTED;
  }
  // Refused on the directory's word before anything is inflated. The cap given to inflateRaw is
  // the same entry.size, so a part that understates its size cannot get past `limit` either.
  if (entry.size > limit) {
    *error = "its part " + entry.name + " is " + std::to_string(entry.size >> 20) + " MB, past the limit of " +
             std::to_string(limit >> 20) + " MB";
    return XAL_SHEET_TOO_LARGE;
  }
  const size_t start = dataStart(archive.bytes, entry);
  if (start == std::string_view::npos) {
    *error = "its part " + entry.name + " is cut short or damaged";
    return XAL_SHEET_CORRUPT;
  }
  const std::string_view packed = archive.bytes.substr(start, entry.packedSize);
  XalSheetResult result = XAL_SHEET_OK;
  if (entry.method == 0) {
    out->assign(packed);
  } else if (entry.method == 8) {
    result = inflateRaw(packed, entry.size, out, error);  // never past the size the directory gives
  } else {
    *error = "its part " + entry.name + " uses compression method " + std::to_string(entry.method);
    return XAL_SHEET_UNSUPPORTED;
  }
  // This also covers stored parts, whose packed and plain sizes may disagree in the directory.
  if (result == XAL_SHEET_OK && (out->size() != entry.size || crcOf(*out) != entry.crc)) {
    *error = "its part " + entry.name + " is damaged (wrong size or checksum)";
    result = XAL_SHEET_CORRUPT;
  }
  // The inflating helpers do not know the part's name, so it is put in front here; messages that
  // begin with "its part" have it already.
  if (result != XAL_SHEET_OK && error->rfind("its part", 0) != 0) *error = "its part " + entry.name + ": " + *error;
  return result;
}

namespace {

// The state of one streamed part. When a second thread inflates, that thread alone updates `crc`,
// `size` and `released`, while the calling thread uses `taker` and sets `stopped` after the join;
// that division is why there is no lock here.
struct Streamed {
  const XalZipTaker* taker;
  uint32_t crc = 0;
  uint64_t size = 0;
  bool stopped = false;
  const XalFileView* mapped = nullptr;  // the archive's file, when it is mapped
  const char* released = nullptr;       // its pages before this are handed back
};

constexpr size_t kReleaseStep = size_t{4} << 20;

// Hands back the pages of the file before `read`, which the inflating has passed.
void releasePassed(Streamed* streamed, const char* read) {
  const XalFileView* mapped = streamed->mapped;
  // Does nothing when the archive is not mapped or `read` lies outside the mapping, since the
  // offset below would then mean nothing.
  if (mapped == nullptr || read < mapped->data || read > mapped->data + mapped->size) return;
  // The first call hands back at once, as `released` is still null; after that, at least 4 MiB
  // must have been passed, which keeps the calls few.
  if (streamed->released != nullptr && read - streamed->released < static_cast<ptrdiff_t>(kReleaseStep)) return;
  xal::file_view::releaseBefore(*mapped, static_cast<size_t>(read - mapped->data));
  streamed->released = read;
}

// Keeps the checksum and size running over one inflated piece.
void count(Streamed* streamed, std::string_view bytes) {
  streamed->crc = static_cast<uint32_t>(
      crc32(streamed->crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  streamed->size += bytes.size();
}

// Hands on one inflated piece, with its checksum kept running.
bool handOn(Streamed* streamed, std::string_view bytes, bool last) {
  count(streamed, bytes);
  if (!streamed->taker->take(streamed->taker->context, bytes, last)) streamed->stopped = true;
  return !streamed->stopped;
}

// The stream only points at `packed`, which must stay in place until the inflating is over. After
// a false return there is nothing to end; after true, the caller owes an inflateEnd.
bool startInflating(z_stream* zs, std::string_view packed, std::string* error) {
  *zs = z_stream{};
  if (inflateInit2(zs, -MAX_WBITS) != Z_OK) {
    *error = "cannot start the decompression";
    return false;
  }
  zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  zs->avail_in = static_cast<uInt>(packed.size());
  return true;
}

// Inflates into `room`, at most `size` bytes: how many in `*produced`, and
// whether the part is complete in `*end`; false, with the reason, on a fault.
bool inflateStep(z_stream* zs, char* room, size_t size, uint64_t cap, uint64_t sizeSoFar, size_t* produced, bool* end,
                 std::string* error) {
  zs->next_out = reinterpret_cast<Bytef*>(room);
  zs->avail_out = static_cast<uInt>(size);
  const int status = inflate(zs, Z_NO_FLUSH);
  if (status != Z_OK && status != Z_STREAM_END) {
    *error = "its compressed data is damaged";
    return false;
  }
  *produced = size - zs->avail_out;
  *end = status == Z_STREAM_END;
  // The caller hands a piece on only after this returns true, so the taker never sees bytes past
  // the cap. With a cap of 300 KiB, 256 KiB so far and 100 KiB produced, 356 > 300 and the step
  // fails.
  if (sizeSoFar + *produced > cap) {
    *error = "it is damaged or a zip bomb: it inflates to more than the " + std::to_string(cap) +
             " bytes its directory gives";
    return false;
  }
  if (!*end && *produced == 0 && zs->avail_in == 0) {
    *error = "its compressed data ends early";
    return false;
  }
  return true;
}

constexpr size_t kPieceSize = size_t{256} << 10;

// Inflates and hands on in turn on the calling thread, with one buffer for every piece. A stop by
// the taker also returns XAL_SHEET_OK; stream tells the two apart by `streamed->stopped`. The last
// piece can be empty, as it is for an empty part.
XalSheetResult inflateStreamed(std::string_view packed, uint64_t cap, Streamed* streamed, std::string* error) {
  z_stream zs;
  if (!startInflating(&zs, packed, error)) return XAL_SHEET_CORRUPT;
  std::string buffer(kPieceSize, '\0');
  XalSheetResult result = XAL_SHEET_OK;
  for (bool end = false; !end;) {
    size_t produced = 0;
    if (!inflateStep(&zs, buffer.data(), buffer.size(), cap, streamed->size, &produced, &end, error)) {
      result = XAL_SHEET_CORRUPT;
      break;
    }
    if (!handOn(streamed, std::string_view(buffer.data(), produced), end)) break;
    releasePassed(streamed, reinterpret_cast<const char*>(zs.next_in));
  }
  inflateEnd(&zs);
  return result;
}

// Pieces passed from the thread that inflates a part to the one that reads
// it, so that inflating and parsing take two processors.
struct Pipe {
  static constexpr size_t kPieces = 4;
  std::mutex mutex;
  std::condition_variable changed;
  std::array<std::string, kPieces> pieces;
  std::array<size_t, kPieces> sizes = {};
  std::array<bool, kPieces> last = {};
  uint64_t filled = 0;   // pieces put in so far
  uint64_t taken = 0;    // pieces handed on so far
  bool done = false;     // the inflating has ended: at the part's end, or on a fault
  bool stopped = false;  // the taker has given up: the inflating stops
  XalSheetResult result = XAL_SHEET_OK;
  std::string error;
};

// The inflating thread: checksum, size and pages handed back are its own.
void inflateInto(Pipe* pipe, std::string_view packed, uint64_t cap, Streamed* streamed) {
  z_stream zs;
  std::string error;
  const bool started = startInflating(&zs, packed, &error);
  bool fine = started;
  // A failed start skips the loop but still goes through the end of the function, where the reader
  // learns of it.
  for (bool end = !fine; !end;) {
    std::unique_lock<std::mutex> lock(pipe->mutex);
    // Waits for a free slot, or for the taker to give up; without the second condition a full ring
    // that nobody empties any more would hold this thread for good.
    pipe->changed.wait(lock, [pipe] { return pipe->stopped || pipe->filled - pipe->taken < Pipe::kPieces; });
    if (pipe->stopped) break;
    const size_t at = pipe->filled % Pipe::kPieces;
    lock.unlock();
    std::string& piece = pipe->pieces[at];
    // Buffers are made on first use and then kept, so a part of one or two pieces does not pay for
    // all four.
    if (piece.size() != kPieceSize) piece.assign(kPieceSize, '\0');
    size_t produced = 0;
    fine = inflateStep(&zs, piece.data(), piece.size(), cap, streamed->size, &produced, &end, &error);
    if (!fine) break;
    // The running size must be brought up to date before the next inflateStep, which measures the
    // cap against it.
    count(streamed, std::string_view(piece.data(), produced));
    releasePassed(streamed, reinterpret_cast<const char*>(zs.next_in));
    lock.lock();
    pipe->sizes[at] = produced;
    pipe->last[at] = end;
    // Raising the count publishes the slot, so its size and `last` mark are set before it under
    // the same lock. From here on the slot belongs to the reader.
    ++pipe->filled;
    pipe->changed.notify_all();
  }
  // Both ways out of the loop by break end here too. The lock held at the stopped break is
  // released with the loop's scope, so taking the mutex below does not deadlock.
  if (started) inflateEnd(&zs);
  const std::lock_guard<std::mutex> lock(pipe->mutex);
  if (!fine) {
    pipe->result = XAL_SHEET_CORRUPT;
    pipe->error = std::move(error);
  }
  // Set on every path, after the result and error, because the reader waits for either a new piece
  // or this flag.
  pipe->done = true;
  pipe->changed.notify_all();
}

// The same as inflateStreamed, the inflating on a thread of its own while
// this one hands on what it has inflated.
XalSheetResult inflateBeside(std::string_view packed, uint64_t cap, Streamed* streamed, std::string* error) {
  Pipe pipe;
  std::thread inflating(inflateInto, &pipe, packed, cap, streamed);
  for (;;) {
    std::unique_lock<std::mutex> lock(pipe.mutex);
    pipe.changed.wait(lock, [&pipe] { return pipe.filled > pipe.taken || pipe.done; });
    // Equal counts can only mean `done` here, given the wait above. `done` alone is not enough to
    // leave, since up to four pieces may still be waiting.
    if (pipe.filled == pipe.taken) break;  // done, and everything handed on
    const size_t at = pipe.taken % Pipe::kPieces;
    lock.unlock();
    const bool taken = streamed->taker->take(streamed->taker->context,
                                             std::string_view(pipe.pieces[at].data(), pipe.sizes[at]), pipe.last[at]);
    lock.lock();
    // Counted only after the taker has returned, since this frees the slot for the inflating
    // thread to overwrite.
    ++pipe.taken;
    if (!taken) pipe.stopped = true;
    pipe.changed.notify_all();
    if (!taken) break;
  }
  // The thread uses `pipe`, which lives on this stack, and `streamed`, so it must have ended
  // before either is read without the lock or goes out of scope.
  inflating.join();
  streamed->stopped = pipe.stopped;
  if (pipe.result != XAL_SHEET_OK) *error = pipe.error;
  return pipe.result;
}

}  // namespace

// The taker gets its bytes before the checksum of the whole is known, so what it has built counts
// only once this returns XAL_SHEET_OK. There is no limit parameter as in extract: the directory's
// size is the only cap, and a caller who wants a lower one checks entry.size first.
XalSheetResult stream(const XalZipArchive& archive, const XalZipEntry& entry, const XalZipTaker& taker,
                      std::string* error) {
  if (entry.encrypted) {
    *error = "its part " + entry.name + " is encrypted";
    return XAL_SHEET_ENCRYPTED;
  }
  const size_t start = dataStart(archive.bytes, entry);
  if (start == std::string_view::npos) {
    *error = "its part " + entry.name + " is cut short or damaged";
    return XAL_SHEET_CORRUPT;
  }
  const std::string_view packed = archive.bytes.substr(start, entry.packedSize);
  Streamed streamed{&taker};
  streamed.mapped = archive.mapped;
  XalSheetResult result = XAL_SHEET_OK;
  if (entry.method == 0) {
    if (packed.size() != entry.size) {
      *error = "its part " + entry.name + " is damaged (wrong size or checksum)";
      return XAL_SHEET_CORRUPT;
    }
    constexpr size_t kPiece = size_t{1} << 20;  // as inflated parts come: a piece at a time
    size_t at = 0;
    // The body runs at least once, so an empty stored part still gives the taker one empty piece
    // marked as last. A part of 2.5 MiB comes as 1, 1 and 0.5 MiB, the third marked.
    do {
      const size_t length = std::min(kPiece, packed.size() - at);
      if (!handOn(&streamed, packed.substr(at, length), at + length == packed.size())) break;
      at += length;
      releasePassed(&streamed, packed.data() + at);
    } while (at < packed.size());
  } else if (entry.method == 8) {
    // A large part is inflated beside its parsing, when there is a processor for each.
    constexpr uint64_t kBeside = uint64_t{4} << 20;
    // For small parts a thread would cost more than it gains; the processors are counted only when
    // the size already qualifies.
    const bool beside = entry.size >= kBeside && xal::processor_count::ofThisProcess() > 1;
    result = beside ? inflateBeside(packed, entry.size, &streamed, error)
                    : inflateStreamed(packed, entry.size, &streamed, error);
  } else {
    *error = "its part " + entry.name + " uses compression method " + std::to_string(entry.method);
    return XAL_SHEET_UNSUPPORTED;
  }
  // Comes before the comparison because the size and checksum of a stopped part cover only a piece
  // of it and would look like damage.
  if (streamed.stopped) return XAL_SHEET_OK;
  if (result == XAL_SHEET_OK && (streamed.size != entry.size || streamed.crc != entry.crc)) {
    *error = "its part " + entry.name + " is damaged (wrong size or checksum)";
    result = XAL_SHEET_CORRUPT;
  }
  if (result != XAL_SHEET_OK && error->rfind("its part", 0) != 0) *error = "its part " + entry.name + ": " + *error;
  return result;
}

// Lays down each part behind its local header and gathers the directory in a second string, which
// goes after the last part. A false return leaves `out` partly filled, so the caller must not use
// it.
bool write(const std::vector<XalZipPart>& parts, std::string* out) {
  out->clear();
  std::string directory;
  for (const XalZipPart& part : parts) {
    XalZipEntry entry;
    entry.name = part.name;
    entry.crc = crcOf(part.bytes);
    entry.size = part.bytes.size();
    const std::string packed = part.stored ? part.bytes : deflateRaw(part.bytes);
    entry.method = part.stored ? 0 : 8;
    entry.packedSize = packed.size();
    // Taken before the header is appended, so that it is the header's own position. If the first
    // part has a 5-byte name and 100 packed bytes, it fills 30 + 5 + 100 = 135 bytes and the
    // second part's offset is 135.
    entry.headerOffset = out->size();
    // 0xFFFFFFFF itself is excluded too, since in these fields it is the zip64 mark.
    if (entry.size > 0xFFFFFFFEu || entry.headerOffset > 0xFFFFFFFEu) return false;  // would need zip64
    put32(out, kLocalHeader);
    putCommon(out, entry);
    out->append(entry.name);
    out->append(packed);
    put32(&directory, kCentralHeader);
    put16(&directory, 20);  // made by
    putCommon(&directory, entry);
    put16(&directory, 0);  // comment
    put16(&directory, 0);  // disk
    put16(&directory, 0);  // internal attributes
    put32(&directory, 0);  // external attributes
    put32(&directory, static_cast<uint32_t>(entry.headerOffset));
    directory.append(entry.name);
  }
  const size_t directoryAt = out->size();
  out->append(directory);
  // The end record is 22 bytes, kEndSize: two disk numbers of 0, the count for this disk and the
  // total count, the directory's size and offset, and an empty comment. The total count lies at 10
  // and the offset at 16, where open reads them.
  put32(out, kEndOfDirectory);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<uint32_t>(parts.size()));
  put16(out, static_cast<uint32_t>(parts.size()));
  put32(out, static_cast<uint32_t>(directory.size()));
  put32(out, static_cast<uint32_t>(directoryAt));
  put16(out, 0);
  return true;
}

}  // namespace xal::zip_archive
