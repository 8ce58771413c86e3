// The end of a program whose standard output is its result: what was written must have
// arrived, or the program fails.
#pragma once

// Closes standard output. Returns 0 when everything written to it arrived; otherwise writes
// one line naming `program` to standard error and returns 1.
int CloseStandardOutput(const char* program);
