// CParallelCompressor: compresses the builder's source files on worker
// threads ahead of the builder, which writes them out strictly in order.
//
// A worker takes the files one after the other in the builder's order and
// runs each through DeflateFile, the very loop the builder runs on its own
// (engine/deflate_file.h), with the source's chunks handed over by the
// builder's thread and the output held for it: a package built in parallel
// has exactly the bytes of one built file by file, and the builder replays
// the same progress reports in the same order. The workers only compress:
// every file is opened, read, written and removed on the builder's thread,
// so the host never sees two threads at once. Memory stays bounded whatever
// the file sizes: each file has a few input chunks queued, and compressed
// output of files the builder has not reached yet moves to a spill file once
// the held output passes a budget. Every step costs the same whatever the
// number of files: workers take the next file by its index, and the builder
// looks only at the files within its lookahead.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/deflate_file.h"
#include "engine/zip.h"
#include "platform/system.h"
#include "platform/interrupt_cleanup.h"

namespace zor {

class CParallelCompressor {
 public:
  struct Limits {
    int workers = 0;                         // 0: one per processor
    int lookahead = 0;                       // files started ahead; 0: 8 per worker, at most 64
    int queuedChunks = 4;                    // source chunks read ahead per file
    size_t heldBytes = size_t{16} << 20;     // compressed output held in memory
  };

  // What became of one file.
  struct Outcome : StreamOutcome {
    bool opened = false;   // false: see openError (nothing was written)
    long openError = 0;
    bool changed = false;  // the source changed while it was read (readFailed too)
  };

  explicit CParallelCompressor(const Limits& limits);
  ~CParallelCompressor();
  CParallelCompressor(const CParallelCompressor&) = delete;
  CParallelCompressor& operator=(const CParallelCompressor&) = delete;

  // Registers the next source in the order the builder will ask for them;
  // `key` identifies the caller's item. Call before Start.
  void Add(const void* key, const std::wstring& sourcePath);
  void Start();

  // True when the next file to write is `key` with `sourcePath`.
  bool IsNext(const void* key, const std::wstring& sourcePath) const;

  // Opens the next file if that has not happened yet and reports whether it
  // opened (and its system error when it did not).
  bool OpenNext(long* error);

  // Writes the next file's stream to `out`, calling `step` with the
  // percentage wherever the file-by-file loop reports progress, and moves
  // on to the following file.
  Outcome WriteNext(File* out, const std::function<void(int32_t)>& step);

  // Skips the next file without writing it.
  void SkipNext();

  // Compressed bytes that went through spill files so far.
  uint64_t SpilledBytes() const { return spilled_; }

 private:
  struct Chunk {
    std::vector<uint8_t> bytes;
    int64_t result = 0;  // what the source's Read returned
    long error = 0;      // the source's error when that was -1
  };
  // One write of the stream, or a progress report after the writes before
  // it (or both: the bytes go first).
  struct Event {
    std::vector<uint8_t> bytes;
    int32_t size = 0;
    int32_t percent = 0;
    bool step = false;
    bool spilled = false;  // the bytes are in the job's spill file
    bool counted = false;  // the bytes count against the held budget
  };
  struct Job {
    size_t index = 0;  // in the builder's order
    const void* key = nullptr;
    std::wstring path;
    // Builder thread only.
    std::unique_ptr<SourceFile> source;
    bool started = false;
    bool readDone = false;
    bool changed = false;
    long openError = 0;
    // The queues are vectors, which cost nothing until used: a build keeps
    // a job for every file it packs, a hundred thousand of them at times.
    std::vector<Event> replay;
    size_t replayed = 0;  // events of `replay` written
    std::unique_ptr<File> spill;
    std::wstring spillPath;
    RemovedOnInterrupt spillInterrupt;
    bool spilling = false;
    // Set before `opened` and not changed after.
    int32_t total = 0;
    // Shared, under the mutex.
    bool opened = false;
    std::vector<Chunk> input;  // a few at most: taken from the front
    std::vector<Event> output;
    bool waiting = false;   // its worker waits for input
    bool released = false;  // the builder is done with it: a worker stops and drops it
    bool finished = false;  // nothing more will come: compressed, failed, never opened or released
    bool failed = false;
    long readError = 0;
  };
  class JobSource;
  class JobSink;

  void Worker();
  // The next file for a worker, in order, once it is open; null when the
  // compressor stops or every file is taken.
  Job* Claim();
  // Hands what a worker produced to the builder; under the mutex.
  void Publish(Job& job, JobSink* sink);
  // Tells the builder there is something for it to do; under the mutex.
  void WakeBuilder();
  // Wakes idle workers when the next file is there to take; under the mutex.
  void WakeWorkers();
  // Starts files within the lookahead, tops up their input and collects
  // their output; true when anything happened.
  bool Pump();
  void StartJob(size_t index);
  void Release(Job& job);
  void Advance();

  Limits limits_;
  std::vector<std::unique_ptr<Job>> jobs_;
  size_t next_ = 0;    // changed under the mutex, by the builder's thread only
  size_t started_ = 0;  // files opened (or tried), in order; builder's thread
  size_t claim_ = 0;  // the next file a worker takes; under the mutex
  size_t held_ = 0;
  std::vector<uint8_t> readBuffer_;  // the builder's reads go here first
  uint64_t spilled_ = 0;
  std::vector<std::thread> threads_;
  mutable std::mutex mutex_;
  std::condition_variable workCv_;   // a file to take, or stop
  std::condition_variable inputCv_;  // a chunk, a released file, or stop
  std::condition_variable doneCv_;   // progress for the builder
  uint64_t progress_ = 0;
  int idle_ = 0;  // workers waiting for a file to take
  bool stop_ = false;
};

}  // namespace zor
