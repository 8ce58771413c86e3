// Import redirection by rewriting the program's own import address table.
#include "tests/win32/import_hook.h"

#include <cstring>

// Looks up the function's address, walks the import descriptors of the running program to the
// DLL's own, and overwrites the first slot that holds this address. Slots are matched by address,
// so one that is already redirected is not found again. Calls that other modules make through
// their own tables are unaffected.
void* HookImport(const char* dll, const char* name, void* replacement) {
    HMODULE module = GetModuleHandleA(nullptr);
    HMODULE target = GetModuleHandleA(dll);
    if (target == nullptr) return nullptr;
    void* wanted = reinterpret_cast<void*>(GetProcAddress(target, name));
    if (wanted == nullptr) return nullptr;

    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    // Both the descriptors and the slots of each one end with a zero entry.
    for (; import->Name != 0; ++import) {
        if (_stricmp(reinterpret_cast<const char*>(base + import->Name), dll) != 0) continue;
        auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; slot->u1.Function != 0; ++slot) {
            if (reinterpret_cast<void*>(slot->u1.Function) != wanted) continue;
            DWORD protection = 0;
            // The slot may lie in read-only memory, so it is made writable for the one store and
            // then given its old protection back.
            VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), PAGE_READWRITE,
                           &protection);
            void* previous = reinterpret_cast<void*>(slot->u1.Function);
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), protection, &protection);
            return previous;
        }
    }
    return nullptr;
}
