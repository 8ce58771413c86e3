// When pointer motion ends the saver: beyond the same few pixels that the Windows saver
// forgives, measured from where the pointer first showed up on a surface.
#pragma once

// The Windows saver's allowance (scrnsave/def_screen_saver_proc.cpp): a report that far
// from the first, on either axis, is a move of the user's.
constexpr double kPointerJitter = 4.0;

struct PointerJitter {
    int seen; // a reference position is known
    double x, y;
};

// The pointer entered a surface at (x, y) in that surface's coordinates: the new reference,
// as positions on different surfaces cannot be compared.
void StartPointerJitter(PointerJitter* j, double x, double y);
// Non-zero when (x, y) lies farther than kPointerJitter from the reference on either axis.
// Without a reference the position becomes it.
int PointerMovedFar(PointerJitter* j, double x, double y);
