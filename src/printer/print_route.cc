#include "printer/print_route.h"

#include <algorithm>

namespace tessel {
namespace {

// What CUPS calls a queue that passes jobs to the device untouched.
constexpr const char* kRawModel = "Local Raw Printer";

bool takes(const PrintQueue& queue, const std::string& format) {
  return std::find(queue.formats.begin(), queue.formats.end(), format) != queue.formats.end();
}

}  // namespace

PrintRoute choose_route(const QueueLookup& lookup) {
  using Kind = PrintRoute::Kind;
  switch (lookup.status) {
    case QueueLookup::Status::no_scheduler: return {Kind::pipe_to_lp, ""};
    case QueueLookup::Status::unknown: return {Kind::unknown_queue, ""};
    case QueueLookup::Status::no_default: return {Kind::no_queue, ""};
    case QueueLookup::Status::found: break;
  }
  const PrintQueue& queue = lookup.queue;
  // A raw queue lists what its filters could convert, but passes the bytes on as sent.
  if (queue.make_and_model == kRawModel) return {Kind::pcl, "application/vnd.cups-raw"};
  if (takes(queue, "application/vnd.hp-PCL")) return {Kind::pcl, "application/vnd.hp-PCL"};
  if (takes(queue, "application/pdf")) return {Kind::pdf, "application/pdf"};
  return {Kind::neither, ""};
}

std::string format_list(const PrintQueue& queue) {
  std::string list;
  for (const std::string& format : queue.formats) list += (list.empty() ? "" : ", ") + format;
  return list.empty() ? "nothing" : list;
}

}  // namespace tessel
