// The end of a program whose standard output is its result: what was written must have
// arrived, or the program fails.
#pragma once

// Writes out what standard output still holds, and gives the program's exit code: 0 when
// everything written to it arrived, otherwise 1 after one line naming `program` on standard
// error.
// The stream stays open: whoever ran the program may still own its descriptor.
int FinishStandardOutput(const char* program);
