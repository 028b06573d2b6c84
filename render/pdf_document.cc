#include "render/pdf_document.h"

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>

#include "render/render_error.h"
#include "render/signal_cleanup.h"

namespace tessel::render {
namespace {

// On TESSEL's text, libdeflate's level 6 is as small as zlib's best and
// twice as fast as zlib's fastest (see bench/render); higher levels cost
// several times the time for 2%.
constexpr int kCompression = 6;
constexpr std::size_t kQueueLimit = 16;
constexpr std::size_t kObjectsPerStream = 100;
// Compressing workers at most: more only contend for the cores that
// drawing needs.
constexpr unsigned kMostWorkers = 4;

struct CompressorDeleter {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

Compressor new_compressor() {
  Compressor compressor(libdeflate_alloc_compressor(kCompression));
  if (!compressor) throw RenderError("cannot start the compressor");
  return compressor;
}

std::string deflate(libdeflate_compressor* compressor, std::string_view data) {
  std::string compressed(libdeflate_zlib_compress_bound(compressor, data.size()), '\0');
  const std::size_t size = libdeflate_zlib_compress(compressor, data.data(), data.size(),
                                                    compressed.data(), compressed.size());
  if (size == 0) throw RenderError("cannot compress a stream");
  compressed.resize(size);
  return compressed;
}

constexpr std::string_view kFilter = " /Filter /FlateDecode";

// Compresses the job's data if it asks for that and it comes out smaller,
// filter entry included (a glyph that draws nothing would not); it is
// then ready.
void prepare(std::string& body, bool& compress, libdeflate_compressor* compressor) {
  if (!compress) return;
  std::string packed = deflate(compressor, body);
  if (packed.size() + kFilter.size() < body.size())
    body = std::move(packed);
  else
    compress = false;
}

}  // namespace

void append_integer(std::string& to, std::int64_t value) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  to.append(digits, end);
}

void append_number(std::string& to, double value) {
  auto hundredths = static_cast<std::int64_t>(std::llround(value * 100));
  if (hundredths % 100 == 0) {
    append_integer(to, hundredths / 100);
    return;
  }
  if (hundredths < 0) {
    to += '-';
    hundredths = -hundredths;
  }
  append_integer(to, hundredths / 100);
  to += '.';
  to += static_cast<char>('0' + hundredths / 10 % 10);
  if (hundredths % 10 != 0) to += static_cast<char>('0' + hundredths % 10);
}

PdfDocument::PdfDocument(ByteWriter& out) : out_(out), offsets_(2, 0) {
  compressor_ = new_compressor().release();
  // Under a process or memory limit no thread may start; objects are then
  // compressed and written in turn, the same bytes.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
  try {
    BlockedSignals signals_stay_on_the_main_thread;
    while (workers_.size() < workers) workers_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
  }
}

PdfDocument::~PdfDocument() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  work_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  libdeflate_free_compressor(compressor_);
}

int PdfDocument::reserve() { return ++reserved_; }

void PdfDocument::enqueue(Job job) {
  if (workers_.empty()) {
    prepare(job.body, job.compress, compressor_);
    write_job(job);
    return;
  }
  job.taken = job.ready = !job.compress;
  std::unique_lock lock(mutex_);
  progress_.wait(lock, [this] { return queue_.size() < kQueueLimit || failure_; });
  if (failure_) std::rethrow_exception(failure_);
  queue_.push_back(std::move(job));
  work_.notify_one();
}

// Each worker writes the first job once it is ready, when no other worker
// is writing, and otherwise compresses the first job nobody has taken. A
// worker waits only for a new job: one that finishes compressing or
// writing looks for more work itself.
void PdfDocument::work() {
  std::unique_lock lock(mutex_);
  Compressor compressor;
  try {
    compressor = new_compressor();
  } catch (...) {
    fail();
    return;
  }
  while (!closing_ && !failure_) {
    try {
      if (!take_work(lock, compressor.get())) work_.wait(lock);
    } catch (...) {
      if (!lock.owns_lock()) lock.lock();
      fail();
    }
  }
}

// Does one piece of work, unlocking while it runs; false when there is
// none for this worker.
bool PdfDocument::take_work(std::unique_lock<std::mutex>& lock,
                            libdeflate_compressor* compressor) {
  if (!writing_ && !queue_.empty() && queue_.front().ready) {
    const Job job = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    progress_.notify_all();
    lock.unlock();
    write_job(job);
    lock.lock();
    writing_ = false;
    progress_.notify_all();
    return true;
  }
  auto job = std::find_if(queue_.begin(), queue_.end(), [](const Job& j) { return !j.taken; });
  if (job == queue_.end()) return false;
  job->taken = true;
  lock.unlock();
  prepare(job->body, job->compress, compressor);
  lock.lock();
  job->ready = true;
  return true;
}

// Stops every worker and the writer's wait; the mutex is held.
void PdfDocument::fail() {
  failure_ = std::current_exception();
  work_.notify_all();
  progress_.notify_all();
}

void PdfDocument::begin(int number) {
  if (offsets_.size() < static_cast<std::size_t>(number)) offsets_.resize(static_cast<std::size_t>(number), 0);
  if (!started_) {
    // The second line's high bytes mark the file as binary.
    out_.write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
    started_ = true;
  }
  offsets_[static_cast<std::size_t>(number - 1)] = out_.offset();
  std::string head;
  append_integer(head, number);
  head += " 0 obj\n";
  out_.write(head);
}

void PdfDocument::object(int number, std::string_view body) {
  if (packed_.size() < static_cast<std::size_t>(number)) packed_.resize(static_cast<std::size_t>(number));
  packed_[static_cast<std::size_t>(number - 1)].index = static_cast<int>(gathered_.size());
  gathered_.push_back({number, gathered_bodies_.size()});
  gathered_bodies_ += body;
  gathered_bodies_ += '\n';
  if (gathered_.size() == kObjectsPerStream) flush_objects();
}

// Writes the objects gathered so far as an object stream: pairs of an
// object's number and where its body starts, then the bodies.
void PdfDocument::flush_objects() {
  if (gathered_.empty()) return;
  const int number = reserve();
  std::string pairs;
  for (const auto& [object, start] : gathered_) {
    packed_[static_cast<std::size_t>(object - 1)].stream = number;
    append_integer(pairs, object);
    pairs += ' ';
    append_integer(pairs, static_cast<std::int64_t>(start));
    pairs += ' ';
  }
  std::string entries = " /Type /ObjStm /N ";
  append_integer(entries, static_cast<std::int64_t>(gathered_.size()));
  entries += " /First ";
  append_integer(entries, static_cast<std::int64_t>(pairs.size()));
  stream(number, entries, pairs + gathered_bodies_, true);
  gathered_.clear();
  gathered_bodies_.clear();
}

void PdfDocument::stream(int number, std::string_view entries, std::string data,
                         bool compress) {
  Job job;
  job.number = number;
  job.is_stream = true;
  job.compress = compress;
  job.entries = entries;
  job.body = std::move(data);
  enqueue(std::move(job));
}

// Writes the job, its stream compressed already where it asks for that.
void PdfDocument::write_job(const Job& job) {
  if (!job.is_stream) {
    begin(job.number);
    out_.write(job.body);
    out_.write("\nendobj\n");
    return;
  }
  const std::string& body = job.body;
  begin(job.number);
  std::string head = "<<";
  head += job.entries;
  if (job.compress) head += kFilter;
  head += " /Length ";
  append_integer(head, static_cast<std::int64_t>(body.size()));
  head += " >>\nstream\n";
  out_.write(head);
  out_.write(body);
  out_.write("\nendstream\nendobj\n");
}

void PdfDocument::finish(int info) {
  flush_objects();
  const int xref_number = reserve();
  {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [this] { return (queue_.empty() && !writing_) || failure_; });
    if (failure_) std::rethrow_exception(failure_);
  }
  const auto size = static_cast<std::size_t>(reserved_) + 1;
  offsets_.resize(size - 1, 0);
  packed_.resize(size - 1);
  const std::uint64_t xref = out_.offset();
  offsets_[static_cast<std::size_t>(xref_number - 1)] = xref;
  // Each entry: its type (0 free, 1 at an offset, 2 in an object stream),
  // then 5 bytes (offset or object stream) and 2 (generation or index).
  std::string entries;
  auto put = [&entries](int type, std::uint64_t field, unsigned index) {
    entries += static_cast<char>(type);
    for (int shift = 32; shift >= 0; shift -= 8) entries += static_cast<char>(field >> shift & 0xFF);
    entries += static_cast<char>(index >> 8 & 0xFF);
    entries += static_cast<char>(index & 0xFF);
  };
  put(0, 0, 65535);
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (packed_[i].stream != 0)
      put(2, static_cast<std::uint64_t>(packed_[i].stream), static_cast<unsigned>(packed_[i].index));
    else
      put(1, offsets_[i], 0);
  }
  std::string dictionary = " /Type /XRef /Size ";
  append_integer(dictionary, static_cast<std::int64_t>(size));
  dictionary += " /W [1 5 2] /Root 1 0 R /Info ";
  append_integer(dictionary, info);
  dictionary += " 0 R";
  Job cross_reference{xref_number, true, true, dictionary, entries};
  prepare(cross_reference.body, cross_reference.compress, compressor_);
  write_job(cross_reference);
  std::string tail = "startxref\n";
  append_integer(tail, static_cast<std::int64_t>(xref));
  tail += "\n%%EOF\n";
  out_.write(tail);
  out_.flush();
}

}  // namespace tessel::render
