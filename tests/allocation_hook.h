// Replaces the program's operator new and delete, so that a test can count the allocations
// its own thread makes and make the next ones fail.
#pragma once

// Allocations are counted into `allocations` while the allocating thread has counting on;
// other threads (a GL driver's workers, say) are not counted.
void CountAllocations(bool on);
extern long allocations;
// -1: every allocation succeeds; otherwise this many more succeed and then all fail.
extern long failAllocationsAfter;
