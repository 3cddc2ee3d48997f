// The hooks of the speed part, in the order a run calls them.
#include "core/fast/fast_run.h"

#include <cstdint>

#include "core/fast/mapped_source.h"
#include "core/fast/parallel_echo.h"
#include "core/fast/parallel_parse.h"
#include "core/fast/processors.h"
#include "core/fast/side_task.h"
#include "core/identifier.h"

namespace xal::fast {

namespace {

XalFastRun* runOf(XalSpeed* speed) { return reinterpret_cast<XalFastRun*>(speed); }

void beforeParse(XalSpeed* self, XalRunFiles* files) {
  XalFastRun* run = runOf(self);
  run->probed = probe(files->sourcePath, files->recordPath);
  const XalRunProbe& found = run->probed;
  run->plan.large = isLarge(found);
  // Counting processors reads the control groups' files: only a large table needs it.
  if (run->plan.large && !run->threadsGiven) {
    run->plan.threads = threadPlanFor(xal::processors::ofThisProcess(), files->readsAhead, files->echoes);
  }
  // A layout that echoes walks its records after the verdict anyway: it writes them then.
  const XalRecordFileWay way{run->plan.large, run->plan.threads.writesBeside};
  run->plan.early = files->writesRecords && !files->echoes &&
                    openRecordFileEarly(files->file, files->recordPath, way, found, files->console, &run->recordFile);
  if (run->plan.early) {
    files->fileOpen = files->writtenDuringParse = true;
    watchRecordFile(files->recordPath);
  }
}

bool beginParse(XalSpeed* self, XalParse* parse, const char* path, const XalEntryReader* reader) {
  XalFastRun* run = runOf(self);
  const bool pagesAhead = run->plan.threads.pagesAhead;
  if (openSource(&parse->source, path, xal::source_stream::kDefaultBlock, pagesAhead) != xal::source_stream::OPEN_OK)
    return false;
  // Helpers count no allocations: a run that makes one fail reads alone.
  if (parse->arena->failAt == 0) run->ahead = xal::parallel_parse::start(parse, reader, run->plan.threads.parseHelpers);
  parse->aheadAt = run->ahead != nullptr ? xal::parallel_parse::nextStart(run->ahead) : nullptr;
  return true;
}

void takeAhead(XalSpeed* self, XalParse* parse, XalChunkList* taken) {
  XalFastRun* run = runOf(self);
  parse->aheadAt = xal::parallel_parse::takeReady(run->ahead, parse, taken);
  if (parse->aheadAt != nullptr) return;
  run->chunksTaken += xal::parallel_parse::stop(run->ahead, parse->arena);
  run->ahead = nullptr;
}

void endParse(XalSpeed* self, XalParse* parse) {
  XalFastRun* run = runOf(self);
  run->chunksTaken += xal::parallel_parse::stop(run->ahead, parse->arena);
  run->ahead = nullptr;
  parse->aheadAt = nullptr;
}

bool openRecordFileAfterVerdict(XalSpeed* self, XalRunFiles* files) {
  XalFastRun* run = runOf(self);
  const XalRecordFileWay way{run->plan.large, run->plan.threads.writesBeside};
  if (!openRecordFile(files->file, files->recordPath, way, run->probed, files->arena, files->console, &run->recordFile))
    return false;
  files->fileOpen = true;
  return true;
}

// The plain walk over records whose type only `records` knows; a null `file` echoes only.
void walkAll(const XalRecordWalk* records, const XalRunFiles* files, XalOut* file) {
  if (records->first == nullptr) return;
  if (records->kind == KIND_ROOM) {
    xal::out_stream::text(files->console, xal::messages::kRoom);
    return;
  }
  if (!files->writesRecords || (file == nullptr && !files->echoes)) return;
  records->write(records, records->first, SIZE_MAX, file, files->console);
}

}  // namespace

void walkBothHalvesAtOnce(const XalRecordWalk* records, XalOut* file, XalOut* console, const XalTrail* trail) {
  struct FileHalf {
    const XalRecordWalk* records;
    XalOut* file;
  } half{records, file};
  XalSideTask task;
  xal::side_task::start(
      &task,
      [](void* argument) {
        const auto* h = static_cast<const FileHalf*>(argument);
        h->records->write(h->records, h->records->first, SIZE_MAX, h->file, nullptr);
      },
      &half);
  if (!xal::parallel_echo::walkInParallel(records, console, trail)) {
    records->write(records, records->first, SIZE_MAX, nullptr, console);
  }
  xal::side_task::finish(&task);
}

namespace {

bool walk(XalSpeed* self, XalRunFiles* files, const XalRecordWalk* records) {
  XalFastRun* run = runOf(self);
  const XalRunPlan& plan = run->plan;
  const bool split = !plan.early && plan.threads.splitsWalk && plan.large && files->echoes && files->writesRecords &&
                     records->first != nullptr && records->kind != KIND_ROOM &&
                     separateFromConsole(files->file, files->console);
  // A single walk reads the kept texts in source order: a worker maps the pages ahead of it.
  run->trail = followNewestMapping(files->arena, plan.large && plan.threads.pagesAhead && !plan.early && !split);
  XalOut* console = files->console;
  if (plan.early) {
    // The records are in the file already: only their echo lines are left.
    xal::descriptor_out::followTrail(console, &run->trail);
    walkAll(records, files, nullptr);
    xal::descriptor_out::followTrail(console, nullptr);
  } else if (split) {
    // Each half hands back the pages it has passed; the slower one brings back what it still needs.
    run->fileTrail = run->trail;
    xal::descriptor_out::followTrail(files->file, &run->fileTrail);
    xal::descriptor_out::followTrail(console, &run->trail);
    walkBothHalvesAtOnce(records, files->file, console, &run->trail);
    xal::descriptor_out::followTrail(console, nullptr);
  } else {
    xal::descriptor_out::followTrail(files->file, &run->trail);
    walkAll(records, files, files->file);
  }
  return true;
}

void endRun(XalSpeed* self, XalRunFiles* files) {
  closeRecordFile(files->file, files->recordPath, files->console, runOf(self)->recordFile);
  stopFollowing(files->arena);
  watchRecordFile(nullptr);
}

}  // namespace

XalThreadPlan threadPlanFor(unsigned processors, bool readsAhead, bool recordsWaitForVerdict) {
  XalThreadPlan plan;
  // Splitting the walk formats every record twice and maps the source twice; only spare
  // processors make that pay.
  plan.splitsWalk = processors >= 4;
  plan.pagesAhead = plan.writesBeside = processors >= 2;
  if (!readsAhead) return plan;
  // The parse reads one chunk in every helpers + 1 itself, and the page worker runs beside it.
  if (processors >= 6) {
    plan.parseHelpers = 3;
  } else if (processors >= 4) {
    plan.parseHelpers = 2;
  } else if (processors >= 2 && recordsWaitForVerdict) {
    // The record file's writer has nothing to do until the verdict: its processor reads ahead.
    plan.parseHelpers = processors - 1;
  }
  return plan;
}

void begin(XalFastRun* run) {
  *run = XalFastRun{};
  run->speed = XalSpeed{beforeParse, beginParse, takeAhead, endParse, openRecordFileAfterVerdict, walk, endRun};
}

}  // namespace xal::fast
