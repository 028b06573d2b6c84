/*
 * Tests how a print route is chosen from a CUPS queue lookup, and how the queue device delivers a
 * job. A recording service stands in for the print system: it reads back each submitted file
 * descriptor and returns a refusal that each test can set. The device tests show that the job is
 * held until close and submitted once, dropped if never closed, and reported as failed when
 * refused. For a PDF queue it is first passed through an external renderer.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/queue_device.h"
#include "printer/print_route.h"

namespace tessel {
namespace {

using Kind = PrintRoute::Kind;
using Status = QueueLookup::Status;

// Builds a found lookup for queue q, so each case varies only the make-and-model and the formats.
QueueLookup found(const std::string& model, std::vector<std::string> formats) {
  QueueLookup lookup;
  lookup.status = Status::found;
  lookup.queue = {"q", model, std::move(formats), ""};
  return lookup;
}

TEST(PrintRoute, WhatTheQueueTakesDecides) {
  struct Case {
    QueueLookup lookup;
    Kind kind;
    std::string format;
  };
  const std::string pcl = "application/vnd.hp-PCL", pdf = "application/pdf";
  // A raw model wins over the PDF it lists and is sent raw. A listed PCL format is used as is. PDF
  // alone leads to the PDF route, and a queue with neither gets no route. Without a scheduler the
  // route falls back to piping to lp.
  const Case cases[] = {
      // A raw queue lists PDF among the formats its filters could make.
      {found("Local Raw Printer", {"application/octet-stream", pdf}), Kind::pcl,
       "application/vnd.cups-raw"},
      {found("Laser", {pdf, pcl}), Kind::pcl, pcl},
      {found("Printer - IPP Everywhere", {"application/octet-stream", pdf}), Kind::pdf, pdf},
      {found("Text Only", {"application/octet-stream", "text/plain"}), Kind::neither, ""},
      {found("", {}), Kind::neither, ""},
      {{Status::no_scheduler, {}, "", ""}, Kind::pipe_to_lp, ""},
      {{Status::unknown, {}, "nosuchq", "no such"}, Kind::unknown_queue, ""},
      {{Status::no_default, {}, "", "No default destination."}, Kind::no_queue, ""},
  };
  for (const Case& c : cases) {
    PrintRoute route = choose_route(c.lookup);
    EXPECT_EQ(route.kind, c.kind) << c.lookup.queue.make_and_model;
    EXPECT_EQ(route.format, c.format) << c.lookup.queue.make_and_model;
  }
  EXPECT_EQ(format_list(found("", {"a/b", "c/d"}).queue), "a/b, c/d");
}

// Stands in for CUPS: keeps what is submitted, or refuses it.
class RecordingService : public PrintService {
 public:
  QueueLookup find_queue() override { return {}; }
  std::string submit(const std::string& queue, int fd, const std::string& format,
                     const std::string& title) override {
    std::string bytes;
    char buffer[4096];
    // Reads from offset 0 whatever the descriptor's position, so the whole job is captured. An
    // empty refusal string lets close succeed, as the tests below rely on.
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    submitted.push_back({queue, format, title, bytes});
    return refusal;
  }
  struct Job { std::string queue, format, title, bytes; };
  std::vector<Job> submitted;
  std::string refusal;
};

TEST(QueueDevice, TheJobGoesWholeWhenTheRunClosesIt) {
  RecordingService service;
  {
    auto device = open_queue_device(service, {"q", "application/vnd.cups-raw", "a.txt b.txt", "", ""});
    ASSERT_TRUE(device->write("\x1b" "E", 2));
    ASSERT_TRUE(device->write("text", 4));
    // Nothing reaches the service while bytes are written; the job is submitted only at close.
    EXPECT_TRUE(service.submitted.empty());
    EXPECT_TRUE(device->close());
    EXPECT_TRUE(device->close());  // once only
  }
  ASSERT_EQ(service.submitted.size(), 1u);
  EXPECT_EQ(service.submitted[0].queue, "q");
  EXPECT_EQ(service.submitted[0].format, "application/vnd.cups-raw");
  EXPECT_EQ(service.submitted[0].title, "a.txt b.txt");
  EXPECT_EQ(service.submitted[0].bytes, "\x1b" "Etext");
}

TEST(QueueDevice, ARunThatEndsWithoutClosingSendsNothing) {
  RecordingService service;
  auto device = open_queue_device(service, {"q", "application/vnd.cups-raw", "t", "", ""});
  ASSERT_TRUE(device->write("half a job", 10));
  device.reset();
  EXPECT_TRUE(service.submitted.empty());
}

TEST(QueueDevice, ARefusalIsTheFailure) {
  RecordingService service;
  service.refusal = "Destination \"q\" is not accepting jobs.";
  auto device = open_queue_device(service, {"q", "application/vnd.cups-raw", "t", "", ""});
  EXPECT_FALSE(device->close());
  EXPECT_EQ(device->failure(),
            "printer queue q refused the job: Destination \"q\" is not accepting jobs.");
}

// The renderer draws the stream it reads into what it writes; a renderer
// that fails sends nothing.
TEST(QueueDevice, APdfQueueGetsWhatTheRendererMakes) {
  std::string dir = testing::TempDir() + "queue-device-renderer";
  std::filesystem::create_directories(dir);
  std::string renderer = dir + "/render", failing = dir + "/fail";
  // The renderer prints its arguments, then upper-cases standard input. The submitted bytes
  // therefore show both the paper option it was given and the PCL it read.
  std::ofstream(renderer) << "#!/bin/sh\necho \"$@\"\ntr a-z A-Z\n";
  std::ofstream(failing) << "#!/bin/sh\nexit 1\n";
  // owner_all makes both scripts executable. is_program accepts the script but not the directory
  // or a missing path.
  std::filesystem::permissions(renderer, std::filesystem::perms::owner_all);
  std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
  EXPECT_TRUE(is_program(renderer));
  EXPECT_FALSE(is_program(dir));
  EXPECT_FALSE(is_program(dir + "/missing"));
  RecordingService service;
  auto device = open_queue_device(service, {"q", "application/pdf", "t", renderer, "a4"});
  ASSERT_TRUE(device->write("pcl", 3));
  EXPECT_TRUE(device->close());
  ASSERT_EQ(service.submitted.size(), 1u);
  EXPECT_EQ(service.submitted[0].bytes, "--paper a4\nPCL");
  EXPECT_EQ(service.submitted[0].format, "application/pdf");
  device = open_queue_device(service, {"q", "application/pdf", "t", failing, "letter"});
  // The failing renderer exits 1, so close fails and the service gets no second job.
  EXPECT_FALSE(device->close());
  EXPECT_EQ(device->failure(), "tessel-render could not make the PDF for printer queue q");
  EXPECT_EQ(service.submitted.size(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessel
