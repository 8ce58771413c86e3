// veltrine's frame loop on Wayland: one frame for all surfaces at every tick of the `delay`
// timer, paced further by the compositor's frame callbacks.
#pragma once

#include "veltrine/options.h"

// Runs frames on the surfaces of the open Wayland client until a stop signal, input, the
// toplevel's close or the frame limit. Returns the process's exit code: 1 with a message when
// the compositor went.
int RunWaylandFrames(const FrontOptions& front);
