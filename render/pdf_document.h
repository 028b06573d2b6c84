#ifndef TESSEL_RENDER_PDF_DOCUMENT_H
#define TESSEL_RENDER_PDF_DOCUMENT_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "render/output_files.h"

struct libdeflate_compressor;

namespace tessel::render {

// The object level of a PDF file written front to back: numbered objects,
// streams (deflated where asked), the cross-reference stream. Objects that
// are not streams (pages, fonts, the catalog) are gathered into compressed
// object streams, a hundred to a stream, and the cross-reference is a
// compressed stream too: a page then costs a few bytes beside its content.
// Object 1 is the catalog and 2 the page tree, by convention of this writer.
// Streams are compressed on worker threads, several at once, and the
// workers write the objects in the order they were given, one at a time:
// compressing pages then keeps up with drawing them. A few objects wait at
// most.
class PdfDocument {
 public:
  static constexpr int kCatalog = 1;
  static constexpr int kPages = 2;

  explicit PdfDocument(ByteWriter& out);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  int reserve();
  // A whole object whose body is given.
  void object(int number, std::string_view body);
  // A stream object: its dictionary entries (without << >> and /Length).
  void stream(int number, std::string_view entries, std::string data, bool compress);
  // The cross-reference stream, naming the document information object;
  // the catalog and page tree must have been written.
  void finish(int info);

 private:
  struct Job {
    int number = 0;
    bool is_stream = false;
    bool compress = false;
    std::string entries;  // a stream's dictionary entries
    std::string body;     // an object's body or a stream's data, compressed once ready
    bool taken = false;   // a worker is compressing it, or has
    bool ready = false;   // all that is left is to write it
  };

  // Where an object gathered into an object stream is.
  struct Packed {
    int stream = 0;  // 0: not packed
    int index = 0;
  };

  void flush_objects();
  void enqueue(Job job);
  void work();
  void fail();
  bool take_work(std::unique_lock<std::mutex>& lock, libdeflate_compressor* compressor);
  void write_job(const Job& job);
  void begin(int number);

  ByteWriter& out_;
  bool started_ = false;
  int reserved_ = 2;
  std::vector<std::uint64_t> offsets_;  // by object number - 1; 0 until written
  std::vector<Packed> packed_;          // by object number - 1
  std::vector<std::pair<int, std::size_t>> gathered_;  // the next object stream's objects,
                                                       // and where their bodies start
  std::string gathered_bodies_;
  libdeflate_compressor* compressor_ = nullptr;  // the calling thread's

  std::mutex mutex_;
  std::condition_variable work_;      // workers wait for a job
  std::condition_variable progress_;  // the caller waits for room, or for all to be written
  std::deque<Job> queue_;  // a job's place holds while a worker compresses it
  bool writing_ = false;   // a worker is writing a job it took off the queue
  bool closing_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
};

// A number as PDF writes it: at most two decimals, no trailing zeros.
void append_number(std::string& to, double value);
void append_integer(std::string& to, std::int64_t value);

}  // namespace tessel::render

#endif
