#ifndef TESSEL_PLATFORM_DIR_SEARCH_H
#define TESSEL_PLATFORM_DIR_SEARCH_H

#include <string>
#include <vector>

namespace tessel {

// The ordinary files (regular files, or links to one) that a name matches.
// A name without wildcards may also be a stream: a FIFO or a character
// device such as /dev/stdin. A last path component with "*", "?" or "[" is a pattern, matched with the
// shell's rules; leading dots must be matched explicitly. The names come
// back without their directory, in byte order.
std::vector<std::string> find_matching_files(const std::string& pattern);

// True when the last component of a name holds a wildcard.
bool is_pattern(const std::string& name);

// Index just past the last "/" of a path; 0 when it has none.
size_t directory_prefix_length(const std::string& path);

}  // namespace tessel

#endif
