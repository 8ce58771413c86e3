# shellcheck shell=bash
# Sourced by the packaging tests that look at the program they install.

# stripped FILE: true when an ELF file holds neither a symbol table nor debug sections, nor
# the compilers' notes that Debian strips too.
stripped() {
  nm "$1" 2>&1 | grep -q ': no symbols$' && ! objdump -h "$1" | grep -qE ' \.(z?debug_|comment )'
}
