/*
 * Talks to the CUPS scheduler through the lazily loaded libcups functions, to find the default
 * queue and to submit a spooled job. Each find_queue or submit call opens its own connection. The
 * handles it gets back are held in unique_ptrs whose deleters are the matching libcups free
 * functions, so every early return releases them. submit creates the job first, then streams the
 * file into it, and cancels the job when sending fails.
 */
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/cups_library.h"
#include "platform/fd_io.h"
#include "platform/print_service.h"

namespace tessel {
namespace {

using Http = std::unique_ptr<http_t, void (*)(http_t*)>;
using Dest = std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)>;
using DestInfo = std::unique_ptr<cups_dinfo_t, void (*)(cups_dinfo_t*)>;

// Thirty seconds, in the milliseconds httpConnect2 takes; the 1 passed beside it asks for a
// blocking connection.
constexpr int kConnectTimeoutMs = 30000;

// Only called once the library has loaded.
const CupsLibrary& cups() { return *cups_library(); }

// The deleter for Dest: a single destination, freed as a list of one.
void free_dest(cups_dest_t* dest) { cups().cupsFreeDests(1, dest); }

// The scheduler lp would talk to; none when nothing answers there, or when
// libcups is not installed (then lp, if any, is all there is).
Http connect_scheduler() {
  // This check must come first, because cups() dereferences the library pointer without checking
  // it.
  if (!cups_library()) return Http(nullptr, nullptr);
  return Http(cups().httpConnect2(cups().cupsServer(), cups().ippPort(), nullptr, AF_UNSPEC,
                                  cups().cupsEncryption(), 1, kConnectTimeoutMs, nullptr),
              cups().httpClose);
}

// The name the environment gives the default queue, as lp reads it.
std::string named_by_environment() {
  // LPDEST wins over PRINTER. A PRINTER of "lp" counts as naming nothing, so it yields no_default
  // rather than an unknown queue called "lp".
  if (const char* lpdest = std::getenv("LPDEST"); lpdest && *lpdest) return lpdest;
  const char* printer = std::getenv("PRINTER");
  if (printer && *printer && std::string(printer) != "lp") return printer;
  return "";
}

std::vector<std::string> strings_of(ipp_attribute_t* attribute) {
  std::vector<std::string> values;
  // A null attribute, meaning the queue reports no such option, gives an empty list; values
  // without a string form are skipped.
  for (int i = 0; attribute && i < cups().ippGetCount(attribute); ++i)
    if (const char* value = cups().ippGetString(attribute, i, nullptr)) values.push_back(value);
  return values;
}

PrintQueue describe(http_t* http, cups_dest_t* dest) {
  PrintQueue queue;
  queue.name = dest->name;
  if (const char* model =
          cups().cupsGetOption("printer-make-and-model", dest->num_options, dest->options))
    queue.make_and_model = model;
  // Without destination info, the queue is still described by name and model, only without formats
  // or media.
  DestInfo info(cups().cupsCopyDestInfo(http, dest), cups().cupsFreeDestInfo);
  if (!info) return queue;
  queue.formats =
      strings_of(cups().cupsFindDestSupported(http, dest, info.get(), "document-format"));
  std::vector<std::string> media =
      strings_of(cups().cupsFindDestDefault(http, dest, info.get(), "media"));
  // Only the first default media value is kept.
  if (!media.empty()) queue.media = media.front();
  return queue;
}

// IPP status codes up to IPP_STATUS_OK_CONFLICTING are successes; any higher code counts as a
// failure.
bool failed(ipp_status_t status) { return status > IPP_STATUS_OK_CONFLICTING; }

class CupsService : public PrintService {
 public:
  QueueLookup find_queue() override {
    QueueLookup lookup;
    Http http = connect_scheduler();
    if (!http) return lookup;
    // A null name asks libcups for the default destination.
    Dest dest(cups().cupsGetNamedDest(http.get(), nullptr, nullptr), &free_dest);
    if (!dest) {
      // With no default found, a name from the environment means that queue is unknown to the
      // scheduler; no name means there is no default at all.
      lookup.name = named_by_environment();
      lookup.status = lookup.name.empty() ? QueueLookup::Status::no_default
                                          : QueueLookup::Status::unknown;
      lookup.reason = cups().cupsLastErrorString();
      return lookup;
    }
    lookup.status = QueueLookup::Status::found;
    lookup.queue = describe(http.get(), dest.get());
    return lookup;
  }

  std::string submit(const std::string& queue, int fd, const std::string& format,
                     const std::string& title) override {
    Http http = connect_scheduler();
    if (!http) return "the CUPS scheduler does not answer";
    Dest dest(cups().cupsGetNamedDest(http.get(), queue.c_str(), nullptr), &free_dest);
    if (!dest) return cups().cupsLastErrorString();
    DestInfo info(cups().cupsCopyDestInfo(http.get(), dest.get()), cups().cupsFreeDestInfo);
    int job_id = 0;
    if (failed(cups().cupsCreateDestJob(http.get(), dest.get(), info.get(), &job_id, title.c_str(),
                                        0, nullptr)))
      return cups().cupsLastErrorString();
    std::string reason =
        send_document(http.get(), dest.get(), info.get(), job_id, fd, format, title);
    // A job that was created but could not be completed is cancelled, so it does not stay in the
    // queue unfinished.
    if (!reason.empty()) cups().cupsCancelDestJob(http.get(), dest.get(), job_id);
    return reason;
  }

 private:
  static std::string send_document(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, int job_id,
                                   int fd, const std::string& format, const std::string& title) {
    if (cups().cupsStartDestDocument(http, dest, info, job_id, title.c_str(), format.c_str(), 0,
                                     nullptr, 1) != HTTP_STATUS_CONTINUE)
      return cups().cupsLastErrorString();
    // The spooled file is read from its start, whatever offset the writer left it at.
    if (lseek(fd, 0, SEEK_SET) != 0) return "the spooled job cannot be read";
    char buffer[1 << 16];
    for (;;) {
      ssize_t got = read_some(fd, buffer, sizeof buffer);
      if (got < 0) return "the spooled job cannot be read";
      if (got == 0) break;
      if (cups().cupsWriteRequestData(http, buffer, static_cast<size_t>(got)) !=
          HTTP_STATUS_CONTINUE)
        break;  // the answer below says why
    }
    if (failed(cups().cupsFinishDestDocument(http, dest, info)))
      return cups().cupsLastErrorString();
    return "";
  }
};

}  // namespace

std::unique_ptr<PrintService> cups_print_service() { return std::make_unique<CupsService>(); }

}  // namespace tessel
