/*
 * Turns a file name given for printing into the names of the files to print. A name whose last
 * component has no wildcard is checked as it stands. A pattern is matched with fnmatch against the
 * entries of its directory, which is taken literally.
 */
#include "platform/dir_search.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include "platform/fd_io.h"
#include "platform/file_identity.h"
#include "platform/file_kind.h"

namespace tessel {
namespace {

bool is_ordinary_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A standard input that was closed when the program started has nothing
// behind it: a name for it (/dev/stdin) leads nowhere.
bool is_closed_standard_input(const std::string& path) {
  // The identity check only runs when descriptor 0 was closed at start; otherwise a name leading
  // to standard input is accepted like any stream.
  if (!standard_input_was_closed()) return false;
  std::optional<FileIdentity> file = file_identity(path);
  return file && file == file_identity(0);
}

bool has_wildcard(const std::string& name) {
  return name.find_first_of("*?[") != std::string::npos;
}

}  // namespace

bool is_pattern(const std::string& name) {
  return has_wildcard(name.substr(directory_prefix_length(name)));
}

size_t directory_prefix_length(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

std::vector<std::string> find_matching_files(const std::string& pattern) {
  size_t prefix_length = directory_prefix_length(pattern);
  std::string prefix = pattern.substr(0, prefix_length);
  std::string name = pattern.substr(prefix_length);
  std::vector<std::string> matches;
  if (name.empty()) return matches;
  if (!has_wildcard(name)) {
    FileKind kind = file_kind(pattern);
    bool printable = kind == FileKind::ordinary || kind == FileKind::stream;
    if (printable && !is_closed_standard_input(pattern)) matches.push_back(name);
    return matches;
  }
  DIR* dir = opendir(prefix.empty() ? "." : prefix.c_str());
  if (!dir) return matches;
  while (struct dirent* entry = readdir(dir)) {
    std::string candidate = entry->d_name;
    // FNM_PERIOD makes "*" skip a name such as ".profile" unless the pattern itself starts with a
    // dot.
    if (fnmatch(name.c_str(), candidate.c_str(), FNM_PERIOD) != 0) continue;
    // stat follows links, so a link to a regular file matches, while directories, devices and
    // FIFOs found by a pattern are dropped.
    if (is_ordinary_file(prefix + candidate)) matches.push_back(candidate);
  }
  closedir(dir);
  // readdir returns entries in no set order, so the result is sorted.
  std::sort(matches.begin(), matches.end());
  return matches;
}

}  // namespace tessel
