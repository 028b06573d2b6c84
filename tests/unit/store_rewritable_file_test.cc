// Replacing the start of a file on disk: all or nothing, mode kept.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rewritable_file.h"

namespace fs = std::filesystem;

namespace tessel::testing {
namespace {

// Wraps a fresh directory from mkdtemp, which is removed with everything in it when the object
// goes.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/tessel-store-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    dir_ = tmpl;
  }
  ~TempDir() {
    std::error_code ignored;
    // Owner rights are added back first, because one test makes the directory read-only and
    // remove_all could not delete its entries otherwise. Errors are ignored so cleanup never
    // throws.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }

  void write(const std::string& name, const std::string& bytes, fs::perms mode) const {
    // The stream is a temporary, closed at the end of this statement and so before the mode is
    // set.
    std::ofstream(path(name), std::ios::binary) << bytes;
    fs::permissions(path(name), mode);
  }
  std::string read(const std::string& name) const {
    std::ostringstream bytes;
    bytes << std::ifstream(path(name), std::ios::binary).rdbuf();
    return bytes.str();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    // Lets tests see that no temporary file was left beside prog.
    for (const auto& entry : fs::directory_iterator(dir_)) all.push_back(entry.path().filename());
    return all;
  }

 private:
  std::string dir_;
};

// The 200000 bytes run far past the 32000-byte start, so the rest of the file must be carried
// over. The value changes with the offset (i * 7 % 251), so a shifted or dropped span shows.
std::string program_bytes() {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7 % 251);
  return bytes;
}

const fs::perms kMode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_exec;

std::string start_of(DiskFile& file, size_t size) {
  std::string start(size, '\0');
  ssize_t n = file.read_start(reinterpret_cast<unsigned char*>(start.data()), size);
  // A negative result, a failed read, gives an empty string.
  start.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return start;
}

bool replace(DiskFile& file, const std::string& start) {
  return file.replace_start(reinterpret_cast<const unsigned char*>(start.data()), start.size());
}

// The byte changed in the start appears in the file and everything after 32000 is kept. The mode
// stays kMode, and no other entry remains.
TEST(DiskFile, ReplacesTheStartKeepingTheRestAndTheMode) {
  TempDir dir;
  const std::string original = program_bytes();
  dir.write("prog", original, kMode);
  DiskFile file(dir.path("prog"));
  ASSERT_TRUE(file.open());
  std::string start = start_of(file, 32000);
  ASSERT_EQ(start, original.substr(0, 32000));
  start[100] = 'X';
  ASSERT_TRUE(replace(file, start));
  std::string expected = original;
  expected[100] = 'X';
  EXPECT_EQ(dir.read("prog"), expected);
  EXPECT_EQ(fs::status(dir.path("prog")).permissions(), kMode);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"prog"});
}

// A file shorter than the size asked for yields just its own bytes.
TEST(DiskFile, ShortFileIsReadWhole) {
  TempDir dir;
  dir.write("prog", "tiny", kMode);
  DiskFile file(dir.path("prog"));
  ASSERT_TRUE(file.open());
  EXPECT_EQ(start_of(file, 32000), "tiny");
}

// Any request over one byte writes only half. A caller that keeps going after short writes ends
// with a one-byte request, which fails with ENOSPC after part of the data is written.
ssize_t write_half_then_fail(int fd, const void* data, size_t size) {
  if (size > 1) return ::write(fd, data, size / 2);
  errno = ENOSPC;
  return -1;
}
ssize_t write_fails(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}
// Fails once the file holds more than the replaced start.
ssize_t write_fails_in_the_rest(int fd, const void* data, size_t size) {
  // The descriptor's current offset, so the writes of the first 32000 bytes pass and the first
  // write beyond them fails with EIO.
  if (lseek(fd, 0, SEEK_CUR) >= 32000) {
    errno = EIO;
    return -1;
  }
  return ::write(fd, data, size);
}
int fchmod_fails(int, mode_t) {
  errno = EPERM;
  return -1;
}
int fchown_fails(int, uid_t, gid_t) {
  errno = EPERM;
  return -1;
}
int fsync_fails(int) {
  errno = EIO;
  return -1;
}
int rename_fails(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

// ReplaceCalls takes write, fchmod, fsync and rename in that order, with fchown as a fifth that
// may be left out. In each case one stub fails its step, and whichever fails, the content, mode
// and directory listing stay as they were.
TEST(DiskFile, AnyFailedStepLeavesTheFileAsItWas) {
  struct Case { const char* name; ReplaceCalls calls; };
  const Case cases[] = {
      {"first write", {write_fails, ::fchmod, ::fsync, ::rename}},
      {"write midway", {write_half_then_fail, ::fchmod, ::fsync, ::rename}},
      {"copying the rest", {write_fails_in_the_rest, ::fchmod, ::fsync, ::rename}},
      {"mode", {::write, fchmod_fails, ::fsync, ::rename}},
      {"sync", {::write, ::fchmod, fsync_fails, ::rename}},
      {"rename", {::write, ::fchmod, ::fsync, rename_fails}},
      {"owner", {::write, ::fchmod, ::fsync, ::rename, fchown_fails}},
  };
  const std::string original = program_bytes();
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("prog", original, kMode);
    DiskFile file(dir.path("prog"), c.calls);
    ASSERT_TRUE(file.open()) << c.name;
    std::string start = start_of(file, 32000);
    start[5] = 'X';
    EXPECT_FALSE(replace(file, start)) << c.name;
    // Compared with == so that a failure does not print two 200000-byte strings.
    EXPECT_TRUE(dir.read("prog") == original) << c.name;
    EXPECT_EQ(fs::status(dir.path("prog")).permissions(), kMode) << c.name;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"prog"}) << c.name << ": stray file left";
  }
}

// open() fails on a read-only file, in a read-only directory even when the file itself is
// writable, and on a missing file.
TEST(DiskFile, ReadOnlyFileOrDirectoryIsNotOpened) {
  struct Case { const char* name; fs::perms file_mode; fs::perms dir_mode; bool create; bool opens; };
  const fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::others_read;
  const Case cases[] = {
      {"writable", kMode, fs::perms::owner_all, true, true},
      {"read-only file", read_only, fs::perms::owner_all, true, false},
      {"read-only directory", kMode, read_only, true, false},
      {"missing file", kMode, fs::perms::owner_all, false, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.create) dir.write("prog", "bytes", c.file_mode);
    // Set after the file is written, so the read-only directory still holds prog.
    fs::permissions(dir.dir(), c.dir_mode);
    DiskFile file(dir.path("prog"));
    EXPECT_EQ(file.open(), c.opens) << c.name;
  }
}

}  // namespace
}  // namespace tessel::testing
