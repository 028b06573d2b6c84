/*
 * Holds the descriptor that prompts read: 0 until switched to /dev/tty, or -1 when that cannot be
 * opened.
 */
#include "platform/prompt_input.h"

#include <fcntl.h>

namespace tessel {
namespace {

int prompt_fd = 0;

}  // namespace

int prompt_input() { return prompt_fd; }

void keep_prompts_off_standard_input() {
  if (prompt_fd == 0) prompt_fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
}

}  // namespace tessel
