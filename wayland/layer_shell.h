// The layer shell's generated header, made fit for C++: one of its requests names a
// parameter `namespace`, a C++ keyword.
#pragma once

#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
