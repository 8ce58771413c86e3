// The end of a program whose standard output is its result: what was written must have
// arrived, or the program fails.
#pragma once

// Writes out what standard output still holds. Returns 0 when everything written to it
// arrived; otherwise writes one line naming `program` to standard error and returns 1.
// The stream stays open: whoever ran the program may still own its descriptor.
int FinishStandardOutput(const char* program);
