// Redirects one function this program imports from a DLL, so a test can count the calls
// that statically linked code makes to Windows.
#pragma once

#include <windows.h>

// Points the program's import of `dll`!`name` at `replacement`; returns the previous target,
// or null when the program does not import that function.
void* HookImport(const char* dll, const char* name, void* replacement);
