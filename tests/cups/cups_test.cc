// The printer output through a CUPS scheduler of the test's own: a raw
// queue gets the PCL stream byte for byte, a driverless (PDF only) queue
// gets the same pages as PDF on its paper, and every queue that cannot
// take the job is refused before anything is sent.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "cups/private_cups.h"

namespace tessel::testing {
namespace {

namespace fs = std::filesystem;

// The build's program, with its fonts and tessel-render beside it.
const std::string kTessel = TESSEL_BINARY;

std::string shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

class CupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      cups_ = std::make_unique<PrivateCups>();
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
  }

  std::string path(const std::string& name) const { return cups_->dir() + "/" + name; }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }

  // The program prints the file on the queue, with the paper the system
  // would otherwise give it.
  ClientRun print(const std::string& queue, const std::vector<std::string>& args,
                  const std::string& program = kTessel, const std::string& paper = "letter",
                  const std::string& typed = "") {
    auto env = cups_->client_env();
    env["PRINTER"] = queue;
    env["LPDEST"] = "";
    env["LC_ALL"] = "C";
    env["PAPERSIZE"] = paper;
    std::vector<std::string> argv{program};
    for (const std::string& arg : args) argv.push_back(arg);
    return run_client(argv, env, cups_->dir(), typed);
  }

  // What poppler reads from a PDF: its information and its text.
  std::string pdf_info(const std::string& pdf) {
    write("doc.pdf", pdf);
    return shell("pdfinfo " + path("doc.pdf"));
  }
  std::string pdf_text(const std::string& pdf) {
    write("doc.pdf", pdf);
    return shell("pdftotext -layout " + path("doc.pdf") + " -");
  }

  std::unique_ptr<PrivateCups> cups_;
};

TEST_F(CupsTest, RawQueueGetsTheStreamByteForByte) {
  std::string text;
  for (int i = 1; i <= 250; ++i) text += "row " + std::to_string(i) + std::string(80, '.') + "\n";
  write("report.txt", text);
  // -Z- output, as a raw queue's printer must receive it; the queue names
  // no paper, so the job is made for letter whatever the system's paper.
  ClientRun expected = print("", {"-Z-", path("report.txt")});
  ASSERT_EQ(expected.status, 0) << expected.err;
  ClientRun run = print("rawq", {path("report.txt")}, kTessel, "a4");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::vector<std::string> jobs = cups_->socket_printer().wait_for(1, 60);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0] == expected.out) << jobs[0].size() << " bytes, expected " << expected.out.size();
  // The queue shows the job under the file's name (the scheduler saves
  // the job's attributes a little later).
  for (int tries = 0; tries < 300 && cups_->job_control(1).empty(); ++tries) usleep(100000);
  EXPECT_NE(cups_->job_control(1).find(path("report.txt")), std::string::npos);
}

TEST_F(CupsTest, DriverlessQueueGetsThePagesAsPdf) {
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "line " + std::to_string(i) + ".\n";
  write("f.txt", text);
  ClientRun run = print("pdfq", {path("f.txt")});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::vector<std::string> submitted = cups_->submitted_documents();
  ASSERT_EQ(submitted.size(), 1u);
  std::string info = pdf_info(submitted[0]);
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("(letter)"), std::string::npos) << info;
  std::string pages = pdf_text(submitted[0]);
  for (int i = 1; i <= 300; ++i)
    EXPECT_EQ(count(pages, "line " + std::to_string(i) + "."), 1u) << i;  // every line, once
  // The printer gets it; its file appears before the printer has written
  // all of it.
  for (int tries = 0; tries < 300 && cups_->printed_documents().empty(); ++tries) usleep(100000);
  ASSERT_EQ(cups_->printed_documents().size(), 1u);
  for (int tries = 0; tries < 300; ++tries, usleep(100000)) {
    info = shell("pdfinfo " + cups_->printed_documents()[0]);
    if (info.find("Pages:") != std::string::npos) break;
  }
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
}

// A name that leads to no file fails the run, but the files that were
// there are printed: the queue gets the job all the same.
TEST_F(CupsTest, MissingNameFailsTheRunButTheQueueGetsTheRest) {
  write("f.txt", "present\n");
  ClientRun expected = print("", {"-Z-", path("f.txt"), path("nosuch.txt")});
  ASSERT_EQ(expected.status, 1) << expected.err;
  ClientRun run = print("rawq", {path("f.txt"), path("nosuch.txt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("cannot find " + path("nosuch.txt")), std::string::npos) << run.out;
  std::vector<std::string> jobs = cups_->socket_printer().wait_for(1, 60);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0] == expected.out) << jobs[0].size() << " bytes, expected " << expected.out.size();
}

// The odd pages are a job of their own, printed before the user turns the
// paper over and answers Y; the even pages are a second, whole job.
TEST_F(CupsTest, OddAndEvenPassesReachTheQueueAsTwoJobs) {
  std::string text;
  for (int i = 1; i <= 5 * 192; ++i) text += "line " + std::to_string(i) + ".\n";
  write("f.txt", text);
  ClientRun odd = print("", {"-O", "-Z-", path("f.txt")});
  ClientRun even = print("", {"-E", "-Z-", path("f.txt")});
  ASSERT_EQ(odd.status + even.status, 0) << odd.err << even.err;
  ClientRun raw = print("rawq", {"-O", path("f.txt")}, kTessel, "letter", "y");
  EXPECT_EQ(raw.status, 0) << raw.out << raw.err;
  std::vector<std::string> jobs = cups_->socket_printer().wait_for(2, 60);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(jobs[0] == odd.out);
  // The second job sets the printer up again, just as -E does.
  EXPECT_TRUE(jobs[1] == even.out) << jobs[1].size() << " bytes, expected " << even.out.size();

  ClientRun pdf = print("pdfq", {"-O", path("f.txt")}, kTessel, "letter", "y");
  EXPECT_EQ(pdf.status, 0) << pdf.out << pdf.err;
  std::vector<std::string> submitted = cups_->submitted_documents();
  ASSERT_EQ(submitted.size(), 4u);  // the raw queue's two, then these
  EXPECT_NE(pdf_info(submitted[2]).find("Pages:           3\n"), std::string::npos);
  std::string even_pages = pdf_text(submitted[3]);
  EXPECT_NE(pdf_info(submitted[3]).find("Pages:           2\n"), std::string::npos);
  EXPECT_EQ(count(even_pages, "line 193."), 1u);  // the first line of page 2
  EXPECT_EQ(count(even_pages, "line 1."), 0u);
}

// On an A4 queue the pages are A4, and every character of the widest rows
// is on them, on a system whose own paper is letter.
TEST_F(CupsTest, A4QueueGetsA4PagesThatHoldEveryCharacter) {
  std::string row(89, 'x');
  std::string text;
  for (int i = 0; i < 192; ++i) text += row + "Z\n";
  write("wide.txt", text);
  ClientRun run = print("pdfa4", {"-W90", path("wide.txt")});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::vector<std::string> submitted = cups_->submitted_documents();
  ASSERT_EQ(submitted.size(), 1u);
  EXPECT_NE(pdf_info(submitted[0]).find("(A4)"), std::string::npos);
  EXPECT_EQ(count(pdf_text(submitted[0]), "xZ"), 192u);
}

TEST_F(CupsTest, QueuesThatCannotTakeTheJobGetNothing) {
  write("f.txt", "text\n");
  // A program without tessel-render beside it, with its fonts.
  fs::create_directory(path("bare"));
  fs::copy_file(kTessel, path("bare/tessel"));
  for (const auto& entry : fs::directory_iterator(fs::path(kTessel).parent_path()))
    if (entry.path().extension() == ".2cl")
      fs::copy_file(entry.path(), path("bare") / entry.path().filename());
  struct Case {
    std::string queue, program, message;
  };
  const Case cases[] = {
      {"rejq", kTessel, "printer queue rejq refused the job: "},
      {"textq", kTessel, "printer queue textq takes neither PCL nor PDF, only "},
      {"nosuchq", kTessel, "printer queue nosuchq is not known to CUPS\n"},
      {"pdfq", path("bare/tessel"),
       "printer queue pdfq takes PDF, not PCL, and tessel-render is not installed beside tessel\n"},
  };
  for (const Case& c : cases) {
    ClientRun run = print(c.queue, {path("f.txt")}, c.program);
    EXPECT_EQ(run.status, 1) << c.queue;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
  EXPECT_TRUE(cups_->submitted_documents().empty());
  EXPECT_TRUE(cups_->socket_printer().wait_for(1, 1).empty());
}

// With no scheduler to ask, the stream goes to lp as it always did, and
// lp's failure is the run's.
TEST(Cups, StoppedSchedulerLeavesTheJobToLp) {
  char name[] = "/tmp/tessel-cups-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  std::string dir = name;
  std::ofstream(dir + "/f.txt") << "text\n";
  ClientRun run = run_client({kTessel, dir + "/f.txt"},
                             {{"CUPS_SERVER", "localhost:" + std::to_string(free_port())},
                              {"HOME", dir},
                              {"PRINTER", "rawq"},
                              {"LC_ALL", "C"}},
                             dir);
  fs::remove_all(dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("cannot write to printer\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("lp: "), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tessel::testing
