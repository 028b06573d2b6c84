#ifndef TESSEL_PLATFORM_PROMPT_INPUT_H
#define TESSEL_PLATFORM_PROMPT_INPUT_H

namespace tessel {

// The descriptor the console's prompts read: standard input, unless that
// is one of the files being printed; then the terminal, or none (-1) when
// there is no terminal, which the prompts take as the end of input.
int prompt_input();

// Called once standard input is known to carry text to print, so that no
// prompt takes its bytes for keys.
void keep_prompts_off_standard_input();

}  // namespace tessel

#endif
