#ifndef TESSEL_TESTS_COMMON_PROMPTS_H
#define TESSEL_TESTS_COMMON_PROMPTS_H

#include <string>

namespace tessel::testing {

// The program's prompts, written out here so that tests check them too.
inline const std::string kPrompt = "\npress any key to continue";
inline const std::string kPausePrompt = "press any key when ready to print\n";
inline const std::string kEvenPassQuestion =
    "\nYou have just printed the odd# pages. When you are ready to print"
    "\nthe even# pages press Y. If you want to exit TESSEL,instead,press X:\n";
inline const std::string kTypedNamesPrompt =
    "\nEnter path\\filenames to print (separated by spaces).Wildcards OK:\n";

}  // namespace tessel::testing

#endif
