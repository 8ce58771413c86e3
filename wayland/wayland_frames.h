// veltrine's frame loop on Wayland: one frame for all surfaces at every tick of the `delay`
// timer, paced further by the compositor's frame callbacks.
#pragma once

#include <signal.h>

#include "x11/options.h"

// Runs frames on the surfaces of the open Wayland client until a stop signal (which sets
// *stopSignal while the loop waits with `waitMask`), input, the toplevel's close or the
// frame limit. Returns the process's exit code: 1 with a message when the compositor went.
int RunWaylandFrames(const FrontOptions& front, const sigset_t& waitMask,
                     volatile sig_atomic_t* stopSignal);
