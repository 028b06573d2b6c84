#ifndef TESSEL_PAGE_COMPOSE_H
#define TESSEL_PAGE_COMPOSE_H

namespace tessel {

struct Job;

// Fills the page buffer with the next page of input. 1: more input
// follows; 0: the input is exhausted and this page holds its last text.
int compose_page(Job& job);

// Ends a source page (a form feed or 66 lines): delimiter lines and fixed
// blocks. 1 when it ended the current row, else 0.
int end_source_page(Job& job);

// Reads the current file once to fit the width and margins to its text,
// then reopens it.
void measure_automargin(Job& job);

// Writes the page buffer to the printer, or passes over it by the odd/even
// rule, and counts it.
void emit_page(Job& job);

}  // namespace tessel

#endif
