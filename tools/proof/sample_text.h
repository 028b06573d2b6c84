#ifndef TESSEL_TOOLS_PROOF_SAMPLE_TEXT_H
#define TESSEL_TOOLS_PROOF_SAMPLE_TEXT_H

#include <string>
#include <vector>

namespace tessel::softfont {

// `count` rows of code page 437 text, none longer than `width`: prose with
// accents, program text, figures and a box-drawn table, over and over.
std::vector<std::string> sample_rows(int count, int width);

}  // namespace tessel::softfont

#endif
