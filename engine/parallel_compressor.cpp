#include "engine/parallel_compressor.h"

#include <algorithm>

#include "engine/paths.h"
#include "engine/replacing_file.h"

namespace zor {

// The worker's side of a file's output: writes and progress reports are
// kept here and handed to the builder in batches (before the worker waits
// for input, once they are worth a few chunks, and when the file is done),
// so a small file costs the lock a few times only.
class CParallelCompressor::JobSink : public File {
 public:
  static constexpr size_t kPublishBytes = 4 * CMyZip::kBufferSize;
  int64_t Read(void*, size_t) override { return -1; }
  int64_t Write(const void* buffer, size_t size) override {
    Event e;
    const auto* data = static_cast<const uint8_t*>(buffer);
    e.bytes.assign(data, data + size);
    e.size = static_cast<int32_t>(size);
    events.push_back(std::move(e));
    bytes += size;
    return static_cast<int64_t>(size);
  }
  int64_t Seek(int64_t, SeekFrom) override { return -1; }
  int64_t Size() override { return -1; }
  bool Flush() override { return true; }
  // A report follows the writes before it, so it rides on the last one
  // still here when that has none.
  void Step(int32_t percent) {
    if (events.empty() || events.back().step) events.emplace_back();
    events.back().step = true;
    events.back().percent = percent;
  }
  std::vector<Event> events;
  size_t bytes = 0;  // in `events`
};

// The worker's side of a file's input: the chunks the builder's thread read,
// waited for as a read of a slow disk would be.
class CParallelCompressor::JobSource : public File {
 public:
  JobSource(CParallelCompressor& owner, Job& job, JobSink& sink) : owner_(owner), job_(job), sink_(sink) {}
  int64_t Read(void* buffer, size_t size) override {
    if (offset_ >= current_.bytes.size()) {
      std::unique_lock<std::mutex> lock(owner_.mutex_);
      // Output goes to the builder before waiting, or once it is worth a
      // few chunks: often enough to keep memory bounded, rarely enough that
      // a small file wakes the builder once.
      if (job_.input.empty() || sink_.bytes >= JobSink::kPublishBytes) owner_.Publish(job_, &sink_);
      job_.waiting = true;
      owner_.inputCv_.wait(lock, [&] { return owner_.stop_ || job_.released || !job_.input.empty(); });
      job_.waiting = false;
      // A file the builder let go: the stream is dropped anyway.
      if (owner_.stop_ || job_.released) return -1;
      // A full queue had the builder's reading stop: there is room again.
      if (job_.input.size() == static_cast<size_t>(owner_.limits_.queuedChunks)) owner_.WakeBuilder();
      current_ = std::move(job_.input.front());
      job_.input.erase(job_.input.begin());
      offset_ = 0;
      if (current_.result <= 0) {
        error_ = current_.error;
        return current_.result;
      }
    }
    size_t n = std::min(size, current_.bytes.size() - offset_);
    std::copy(current_.bytes.begin() + static_cast<std::ptrdiff_t>(offset_),
              current_.bytes.begin() + static_cast<std::ptrdiff_t>(offset_ + n), static_cast<uint8_t*>(buffer));
    offset_ += n;
    return static_cast<int64_t>(n);
  }
  int64_t Write(const void*, size_t) override { return -1; }
  int64_t Seek(int64_t, SeekFrom) override { return -1; }
  int64_t Size() override { return -1; }
  bool Flush() override { return true; }
  long LastError() const override { return error_; }

 private:
  CParallelCompressor& owner_;
  Job& job_;
  JobSink& sink_;
  Chunk current_;
  size_t offset_ = 0;
  long error_ = kErrSuccess;
};

CParallelCompressor::CParallelCompressor(const Limits& limits) : limits_(limits) {
  if (limits_.workers <= 0) limits_.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (limits_.lookahead <= 0) limits_.lookahead = std::min(64, 8 * limits_.workers);
  if (limits_.queuedChunks <= 0) limits_.queuedChunks = 1;
}

CParallelCompressor::~CParallelCompressor() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  workCv_.notify_all();
  inputCv_.notify_all();
  for (std::thread& t : threads_) t.join();
  for (auto& job : jobs_) Release(*job);
}

void CParallelCompressor::Add(const void* key, const std::wstring& sourcePath) {
  auto job = std::make_unique<Job>();
  job->index = jobs_.size();
  job->key = key;
  job->path = sourcePath;
  jobs_.push_back(std::move(job));
}

void CParallelCompressor::Start() {
  if (jobs_.empty() || !threads_.empty()) return;
  int n = std::min<int>(limits_.workers, static_cast<int>(jobs_.size()));
  for (int i = 0; i < n; ++i) threads_.emplace_back(&CParallelCompressor::Worker, this);
}

bool CParallelCompressor::IsNext(const void* key, const std::wstring& sourcePath) const {
  return next_ < jobs_.size() && jobs_[next_]->key == key && jobs_[next_]->path == sourcePath;
}

CParallelCompressor::Job* CParallelCompressor::Claim() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++idle_;
    workCv_.wait(lock, [&] {
      return stop_ || claim_ >= jobs_.size() || jobs_[claim_]->opened || jobs_[claim_]->finished;
    });
    --idle_;
    if (stop_ || claim_ >= jobs_.size()) return nullptr;
    Job* job = jobs_[claim_++].get();
    // Not opened, or let go before any worker came to it.
    if (!job->finished) return job;
  }
}

void CParallelCompressor::Publish(Job& job, JobSink* sink) {
  if (sink->events.empty()) return;
  if (!job.released)
    for (Event& e : sink->events) job.output.push_back(std::move(e));
  sink->events.clear();
  sink->bytes = 0;
  // Output of a later file waits until the builder gets there (it looks
  // at every file in its lookahead whenever it wakes).
  if (job.index == next_) WakeBuilder();
}

void CParallelCompressor::WakeBuilder() {
  ++progress_;
  doneCv_.notify_all();
}

void CParallelCompressor::Worker() {
  // A zip keeps zlib's memory from one stream to the next: one per worker
  // spares every file a fresh quarter megabyte.
  auto zip = std::make_unique<CMyZip>();
  while (Job* job = Claim()) {
    JobSink sink;
    JobSource source(*this, *job, sink);
    StreamOutcome o;
    try {
      o = DeflateFile(*zip, source, job->total, sink, [&](int32_t percent) { sink.Step(percent); });
    } catch (...) {
      zip->End(1);
      o.readFailed = true;
      o.readError = kErrNotEnoughMemory;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    Publish(*job, &sink);
    job->finished = true;
    job->failed = o.readFailed;
    job->readError = o.readError;
    job->input.clear();
    if (job->index == next_) WakeBuilder();
  }
}

void CParallelCompressor::StartJob(size_t index) {
  Job& job = *jobs_[index];
  job.started = true;
  started_ = std::max(started_, index + 1);
  long error = 0;
  job.source = SourceFile::Open(job.path, &error);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!job.source) {
    job.openError = error ? error : kErrAccessDenied;
    job.finished = true;
    job.readDone = true;
  } else {
    job.total = job.source->Total();
    job.opened = true;
  }
}

void CParallelCompressor::WakeWorkers() {
  if (idle_ > 0 && claim_ < jobs_.size() && (jobs_[claim_]->opened || jobs_[claim_]->finished))
    workCv_.notify_all();
}

bool CParallelCompressor::Pump() {
  bool did = false;
  // Files are started in batches, once half the lookahead is used up: a
  // worker that runs dry then finds several files open and read instead of
  // waiting for each one.
  started_ = std::max(started_, next_);
  const size_t limit = std::min(jobs_.size(), next_ + static_cast<size_t>(limits_.lookahead));
  if (started_ - next_ <= static_cast<size_t>(limits_.lookahead) / 2) {
    const size_t before = started_;
    for (size_t i = started_; i < limit; ++i) StartJob(i);
    did = started_ > before;
  }
  const size_t end = std::min(started_, limit);
  for (size_t i = next_; i < end; ++i) {
    Job& job = *jobs_[i];
    // Read ahead, the file being written first: as many chunks as the
    // file's queue has room for, so a small file is read to its end in one
    // go and its worker takes it whole.
    std::vector<Chunk> read;
    if (!job.readDone && job.source) {
      size_t room;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t queued = std::min(job.input.size(), static_cast<size_t>(limits_.queuedChunks));
        room = job.finished ? 0 : static_cast<size_t>(limits_.queuedChunks) - queued;
      }
      readBuffer_.resize(CMyZip::kBufferSize);
      while (read.size() < room && !job.readDone) {
        Chunk c;
        c.result = job.source->Read(readBuffer_.data(), readBuffer_.size());
        if (c.result > 0) c.bytes.assign(readBuffer_.begin(), readBuffer_.begin() + c.result);
        if (c.result <= 0) {
          if (c.result < 0) c.error = job.source->LastError();
          job.changed = job.source->Changed();
          job.readDone = true;
          job.source.reset();
        }
        read.push_back(std::move(c));
      }
    }
    // Hand over what was read and collect what the worker produced.
    std::vector<Event> got;
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!job.finished)
        for (Chunk& c : read) job.input.push_back(std::move(c));
      wake = job.waiting && !read.empty();
      if (!job.output.empty()) got.swap(job.output);
    }
    if (wake) inputCv_.notify_all();
    did = did || !read.empty() || !got.empty();
    for (Event& e : got) {
      if (i != next_) {
        if (job.spilling || held_ + static_cast<size_t>(e.size) > limits_.heldBytes) {
          if (!job.spill) {
            job.spill = CreateTemporaryFile(Sys().paths().TempFolder(), L"Zsp", &job.spillPath);
            if (job.spill) job.spillInterrupt.Set(job.spillPath);
          }
          // Without a spill file the output stays in memory: slower to
          // bound, but the package is still right.
          if (job.spill && (e.size == 0 || job.spill->Write(e.bytes.data(), e.bytes.size()) == e.size)) {
            job.spilling = true;
            e.spilled = true;
            spilled_ += static_cast<uint64_t>(e.size);
            std::vector<uint8_t>().swap(e.bytes);
          }
        }
        if (!e.spilled) {
          held_ += static_cast<size_t>(e.size);
          e.counted = true;
        }
      }
      job.replay.push_back(std::move(e));
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  WakeWorkers();
  return did;
}

bool CParallelCompressor::OpenNext(long* error) {
  if (next_ >= jobs_.size()) return false;
  Job& job = *jobs_[next_];
  if (!job.started) {
    StartJob(next_);
    std::lock_guard<std::mutex> lock(mutex_);
    WakeWorkers();
  }
  if (error) *error = job.openError;
  return job.opened;
}

CParallelCompressor::Outcome CParallelCompressor::WriteNext(File* out, const std::function<void(int32_t)>& step) {
  Outcome o;
  if (next_ >= jobs_.size()) return o;
  size_t index = next_;
  Job& job = *jobs_[index];
  if (!job.started) {
    StartJob(index);
    std::lock_guard<std::mutex> lock(mutex_);
    WakeWorkers();
  }
  o.opened = job.opened;
  o.openError = job.openError;
  bool spillRewound = false;
  std::vector<uint8_t> spillBuffer;
  int64_t written = 0;
  while (o.opened) {
    uint64_t seen;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      seen = progress_;
    }
    bool did = Pump();
    while (job.replayed < job.replay.size() && !o.writeFailed) {
      Event e = std::move(job.replay[job.replayed++]);
      did = true;
      const uint8_t* data = e.bytes.data();
      if (e.spilled) {
        if (!spillRewound) spillRewound = job.spill && job.spill->Seek(0, SeekFrom::kBegin) == 0;
        spillBuffer.resize(static_cast<size_t>(e.size));
        int64_t got = 0;
        while (spillRewound && got < e.size) {
          int64_t n = job.spill->Read(spillBuffer.data() + got, static_cast<size_t>(e.size - got));
          if (n <= 0) break;
          got += n;
        }
        if (got != e.size) {
          o.writeFailed = true;
          break;
        }
        data = spillBuffer.data();
      } else if (e.counted) {
        held_ -= static_cast<size_t>(e.size);
      }
      if (e.size > 0 && out->Write(data, static_cast<size_t>(e.size)) != e.size) {
        o.writeFailed = true;
        break;
      }
      written += e.size;
      if (e.step) step(e.percent);
    }
    if (o.writeFailed) break;
    if (job.replayed == job.replay.size()) {
      // A long file's events do not pile up once written.
      job.replay.clear();
      job.replayed = 0;
    }
    bool finished;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished = job.finished && job.output.empty();
      o.readFailed = job.failed;
      o.readError = job.readError;
    }
    o.changed = job.changed;
    if (finished && job.replayed == job.replay.size()) break;
    if (!did) {
      std::unique_lock<std::mutex> lock(mutex_);
      doneCv_.wait(lock, [&] { return progress_ != seen; });
    }
  }
  o.length = PackageLength(written);
  Release(job);
  Advance();
  return o;
}

void CParallelCompressor::SkipNext() {
  if (next_ >= jobs_.size()) return;
  Release(*jobs_[next_]);
  Advance();
}

void CParallelCompressor::Advance() {
  // Workers look at it only to tell whether the builder waits for them.
  std::lock_guard<std::mutex> lock(mutex_);
  ++next_;
}

void CParallelCompressor::Release(Job& job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Chunk>().swap(job.input);
    std::vector<Event>().swap(job.output);
    // A worker still compressing an abandoned file stops at its next read.
    job.released = true;
    job.finished = true;
  }
  inputCv_.notify_all();
  for (size_t i = job.replayed; i < job.replay.size(); ++i)
    if (job.replay[i].counted) held_ -= static_cast<size_t>(job.replay[i].size);
  std::vector<Event>().swap(job.replay);
  job.replayed = 0;
  job.source.reset();
  if (job.spill) {
    job.spill.reset();
    Sys().files().DeleteFile(job.spillPath);
    job.spillInterrupt.Clear();
  }
}

}  // namespace zor
