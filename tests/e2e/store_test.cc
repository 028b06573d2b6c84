// Defaults stored in the program's own file, on copies of the real program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/expected_listing.h"
#include "e2e/sandbox.h"

namespace fs = std::filesystem;

namespace tessel::testing {
namespace {

// The store block must lie well inside the first kSearched bytes of the program, as the next test
// checks.
constexpr size_t kSearched = 32000;

std::string read_file(const std::string& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

// The block's marker is the first "bug" in the program bytes.
size_t marker_of(const std::string& program) { return program.find("bug"); }

// The bytes a store may change, for a block whose marker is at m.
std::set<size_t> store_slots(size_t m) {
  // These are offsets from the marker of the bytes a store may change; of each two-byte slot only
  // the low byte is listed, except that 58 and 59 are both listed.
  std::set<size_t> slots;
  for (int offset : {4, 10, 12, 14, 16, 20, 22, 26, 38, 48, 52, 58, 59, 60, 62, 64, 66, 70})
    slots.insert(m + static_cast<size_t>(offset));
  // The 25-byte output-name field, starting 86 bytes before the marker.
  for (size_t i = 0; i < 25; ++i) slots.insert(m - 86 + i);
  return slots;
}

// Every file in the sandbox except the fonts; a store that left a copy or a temporary file beside
// the program would show up here.
std::vector<std::string> sandbox_programs(const Sandbox& box) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(box.dir())) {
    std::string name = entry.path().filename();
    if (!name.ends_with(".2cl")) names.push_back(name);
  }
  return names;
}

TEST(StoredDefaults, BlockLiesEarlyInTheBuiltProgram) {
  const std::string program = read_file(TESSEL_BINARY);
  ASSERT_GT(program.size(), kSearched);
  size_t m = marker_of(program);
  ASSERT_NE(m, std::string::npos);
  // There must be 86 bytes before the marker for the name field, and the block must end 1200 bytes
  // short of kSearched.
  EXPECT_GE(m, 86u);
  EXPECT_LT(m + 2, kSearched - 1200);
  // The factory values: "prn", the marker and its zero, each slot's value
  // with a zero high byte.
  EXPECT_EQ(program.substr(m - 86, 25), std::string("prn") + std::string(22, '\0'));
  EXPECT_EQ(program.substr(m, 4), std::string("bug\0", 4));
  const std::pair<int, int> factory[] = {{4, 96}, {10, 2}, {12, 0}, {14, 1}, {16, 0}, {20, 80},
                                         {22, 0}, {26, 0}, {38, 0}, {48, 4}, {52, 9}, {58, 0},
                                         {60, 0}, {62, 0}, {64, 0}, {66, 0}, {70, 0}};
  for (auto [offset, value] : factory) {
    EXPECT_EQ(static_cast<unsigned char>(program[m + offset]), value) << offset;
    EXPECT_EQ(program[m + offset + 1], '\0') << offset;
  }
}

// Each case gets a fresh sandbox. Listing exits 1 and leaves the program bytes as they were. -B3
// after -Y1 shows in the listing, -Y7 also lists, and -Y1 after -Z- lists on standard error. With
// -B5 -Y2 -Y1 the last -Y wins, and -B5, given before it, is not shown.
TEST(StoredDefaults, ListingOnly) {
  Listed biased;
  biased.biasfont = 3;
  struct Case { std::vector<std::string> args; Listed shown; bool on_stderr; };
  const Case cases[] = {
      {{"-Y1"}, {}, false},
      {{"-Y7", "a.txt"}, {}, false},
      {{"-Y1", "-B3"}, biased, false},
      {{"-Zother", "a.txt", "-Y1"}, {}, false},
      {{"-Y1", "-Z-"}, {}, true},
      {{"-B5", "-Y2", "-Y1"}, {}, false},
  };
  for (const Case& c : cases) {
    Sandbox box;
    const std::string before = box.read("tessel");
    RunResult r = box.run(c.args);
    EXPECT_EQ(c.on_stderr ? r.err : r.out, listing(c.shown) + kPrompt) << c.args[0];
    EXPECT_EQ(c.on_stderr ? r.out : r.err, "") << c.args[0];
    EXPECT_EQ(r.exit_code, 1) << c.args[0];
    EXPECT_TRUE(box.read("tessel") == before) << c.args[0] << ": program changed";
  }
}

TEST(StoredDefaults, StoreRewritesOnlyTheBlockAndTheNextRunStartsFromIt) {
  const std::string name24 = "abcdefghijklmnopqrstuvwx";
  Listed margin;
  margin.left = 44;
  Listed right;
  right.right = 255;
  Listed bias;
  bias.biasfont = -2;
  Listed lines;
  lines.lines = 120;
  Listed name;
  name.output = name24;
  Listed many;
  many.odd_even = 0, many.blank = 3, many.top = 2, many.automargin = 7, many.fixpage = 1;
  many.width = 60, many.delimit = 1, many.numbers = 1, many.append = 1, many.ask = 1;
  many.pause = 1, many.truncate = 1, many.thin = 1;
  struct Case { std::vector<std::string> args; Listed stored; };
  // -M300 stores 44, the low byte of 300 - 256, and -R-1 stores 255. Options given before -Y2 are
  // not stored, and neither is -S. A 24-character output name fits the field.
  const Case cases[] = {
      {{"-Y2", "-M300"}, margin},
      {{"-Y2", "-R-1"}, right},
      {{"-Y2", "-B-2"}, bias},
      {{"-L120", "-Y2"}, {}},
      {{"-Y2", "-L120"}, lines},
      {{"-Y2", "-S5"}, {}},
      {{"-Y2", "-Z" + name24, "a.txt"}, name},
      {{"-Y2", "-O", "-C3", "-F2", "-U7", "-X1", "-W60", "-D", "-N", "-A", "-?", "-P", "-T", "-H"},
       many},
  };
  for (const Case& c : cases) {
    std::string label = c.args[0] + " " + c.args[1];
    Sandbox box;
    const std::string before = box.read("tessel");
    const auto mode = fs::status(box.program()).permissions();
    RunResult r = box.run(c.args);
    EXPECT_EQ(r.out, listing(c.stored) + kPrompt) << label;
    EXPECT_EQ(r.exit_code, 1) << label;

    const std::string after = box.read("tessel");
    ASSERT_EQ(after.size(), before.size()) << label;
    std::set<size_t> slots = store_slots(marker_of(before));
    // Any changed byte outside store_slots fails the case, so only the block may change.
    for (size_t i = 0; i < after.size(); ++i) {
      if (after[i] != before[i]) {
        ASSERT_TRUE(slots.count(i)) << label << ": byte " << i << " changed";
      }
    }
    // The program keeps its mode, and the store leaves no other file beside it.
    EXPECT_EQ(fs::status(box.program()).permissions(), mode) << label;
    EXPECT_EQ(sandbox_programs(box), std::vector<std::string>{"tessel"}) << label;

    // The next run starts from what was stored: biasfont, listed from
    // memory, shows it.
    RunResult next = box.run({"-Y1"});
    EXPECT_EQ(next.out, listing(c.stored) + kPrompt) << label;
  }
}

TEST(StoredDefaults, PrintingRunStartsFromTheStore) {
  Sandbox box;
  box.write("a.txt", "hello\n");
  // The store run only lists, hence exit 1. The printing run then finds 5font.2cl, the default 7
  // moved by the stored bias of -2, and uses the stored left margin of 30.
  ASSERT_EQ(box.run({"-Y2", "-M30", "-B-2", "-S5", "-N"}).exit_code, 1);
  RunResult r = box.run({"-Z-", "a.txt"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "using font: " + box.path("5font.2cl") + "\nprinting a.txt\n");
  EXPECT_NE(r.out.find("\x1b&a30L"), std::string::npos);
  // Not skipped, and numbered.
  EXPECT_NE(r.out.find("hello"), std::string::npos);
  EXPECT_NE(r.out.find("a.txt"), std::string::npos);
}

TEST(StoredDefaults, ProgramThatCannotBeChanged) {
  const fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  struct Case { const char* name; bool read_only_dir; std::vector<std::string> args; };
  const Case cases[] = {
      {"read-only program, listing", false, {"-Y1"}},
      {"read-only program, store", false, {"-Y2", "-M20"}},
      {"read-only directory, listing", true, {"-Y1"}},
      {"read-only directory, store", true, {"-Y2", "-M20"}},
  };
  for (const Case& c : cases) {
    Sandbox box;
    const std::string before = box.read("tessel");
    // Either the program file or its directory is made read-only; listing fails as well as
    // storing, and the program bytes stay the same.
    fs::permissions(c.read_only_dir ? box.dir() : box.program(), read_only);
    RunResult r = box.run(c.args);
    EXPECT_EQ(r.out, "can't access default settings" + kPrompt) << c.name;
    EXPECT_EQ(r.exit_code, 1) << c.name;
    EXPECT_TRUE(box.read("tessel") == before) << c.name;
  }
}

TEST(StoredDefaults, AlteredMarkerIsTakenForAPackedProgram) {
  Sandbox box;
  std::string program = box.read("tessel");
  // Changing the marker's third byte makes the program report a packed file for both listing and
  // storing, and it writes nothing.
  program[marker_of(program) + 2] = 'G';
  box.write("tessel", program);
  for (const char* mode : {"-Y1", "-Y2"}) {
    RunResult r = box.run({mode});
    EXPECT_EQ(r.out, "\ncannot access defaults on compressed .EXE\n" + kPrompt) << mode;
    EXPECT_EQ(r.exit_code, 1) << mode;
  }
  EXPECT_TRUE(box.read("tessel") == program);
}

TEST(StoredDefaults, OutputNameTooLongIsRefusedBeforeAnythingIsWritten) {
  Sandbox box;
  const std::string before = box.read("tessel");
  // 25 characters, one more than the 24 the name field takes; the refusal comes before the program
  // is touched or any file is created.
  RunResult r = box.run({"-Y2", "-M20", "-Zabcdefghijklmnopqrstuvwxy"});
  EXPECT_EQ(r.out, "output name too long to store (24 characters at most)\n" + kPrompt);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(box.read("tessel") == before);
  EXPECT_EQ(sandbox_programs(box), std::vector<std::string>{"tessel"});
}

// Root storing defaults in a copy that belongs to someone else must leave
// it theirs, or they could no longer store defaults in it themselves.
TEST(StoredDefaults, StoreKeepsTheOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the program to another user";
  Sandbox box;
  // Another user and group; after the store, both of them and the mode 0751 must be unchanged, and
  // -Y1 must list the stored 80 lines.
  const uid_t owner = 65534;
  const gid_t group = 65534;
  ASSERT_EQ(chown(box.program().c_str(), owner, group), 0);
  ASSERT_EQ(chmod(box.program().c_str(), 0751), 0);
  RunResult r = box.run({"-Y2", "-L80"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out.find("cannot store"), std::string::npos);
  struct stat after;
  ASSERT_EQ(stat(box.program().c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(after.st_gid, group);
  EXPECT_EQ(after.st_mode & 07777, 0751u);
  EXPECT_NE(box.run({"-Y1"}).out.find("lines/page(-L) = 80"), std::string::npos);
}

// A file size limit below the program's size makes the rewrite fail
// midway, as a full disk would.
class FileSizeLimit {
 public:
  // Lowers the soft limit of this process, which a program started under it inherits, and restores
  // the old limit when destroyed.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
};

TEST(StoredDefaults, FailedStoreLeavesTheProgramIntact) {
  Sandbox box;
  const std::string before = box.read("tessel");
  const auto mode = fs::status(box.program()).permissions();
  Listed unchanged;
  unchanged.biasfont = 4;  // shown from memory, as always
  // A limit of 0 fails the first write, 1000 fails early, and kSearched + 5000 lies past the
  // searched region. Each run must report the failure before the listing and leave the program's
  // bytes, mode and directory unchanged.
  for (rlim_t limit : {rlim_t{0}, rlim_t{1000}, rlim_t{kSearched + 5000}}) {
    RunResult r;
    {
      FileSizeLimit small(limit);
      // The braces end the limit before the program bytes are read back for the checks.
      r = box.run({"-Y2", "-M20", "-B4"});
    }
    EXPECT_EQ(r.out, "cannot store default settings\n" + listing(unchanged) + kPrompt) << limit;
    EXPECT_EQ(r.exit_code, 1) << limit;
    EXPECT_TRUE(box.read("tessel") == before) << limit;
    EXPECT_EQ(fs::status(box.program()).permissions(), mode) << limit;
    EXPECT_EQ(sandbox_programs(box), std::vector<std::string>{"tessel"}) << limit;
  }
  // Still a working program, with the old defaults.
  RunResult again = box.run({"-Y1"});
  EXPECT_EQ(again.out, listing({}) + kPrompt);
}

}  // namespace
}  // namespace tessel::testing
