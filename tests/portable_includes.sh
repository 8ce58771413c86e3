#!/usr/bin/env bash
# The portable folders (scene/, render/ and settings/ without its *_win32 files) include
# nothing of a platform: headers of the standard library, OpenGL's own header in render/,
# and the project's folders written from the root. Which project folders each may use is
# kept by the build, whose include path shows a portable library only the folders it links;
# this check makes sure no include gets around that path.
# Usage: portable_includes.sh REPOSITORY_ROOT
set -euo pipefail
root=$1
failures=0

standard=" algorithm any array atomic bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath complex condition_variable csetjmp csignal cstdarg cstddef
cstdint cstdio cstdlib cstring ctime cwchar cwctype deque exception forward_list functional
initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map memory
mutex new numeric optional ostream queue random ratio set sstream stack stdexcept streambuf
string string_view system_error tuple type_traits typeindex typeinfo unordered_map
unordered_set utility valarray variant vector assert.h ctype.h errno.h float.h inttypes.h
limits.h math.h stddef.h stdint.h stdio.h stdlib.h string.h "
standard=" $(tr '\n' ' ' <<<"$standard") "

# allowed_system FILE HEADER: whether FILE may include <HEADER>.
allowed_system() {
  case " $standard " in *" $2 "*) return 0 ;; esac
  case "$1:$2" in
    render/*:GL/gl.h) return 0 ;;
  esac
  return 1
}

cd "$root" || exit 1
files=0
for file in scene/*.h scene/*.cpp render/*.h render/*.cpp settings/*.h settings/*.cpp; do
  [[ $file == *_win32.* ]] && continue
  files=$((files + 1))
  while IFS= read -r line; do
    number=${line%%:*}
    text=${line#*:}
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^\>]*)\> ]]; then
      header=${BASH_REMATCH[1]}
      allowed_system "$file" "$header" && continue
      echo "FAIL: $file:$number includes <$header>, which is not portable"
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]]; then
      header=${BASH_REMATCH[1]}
      folder=${header%%/*}
      if [[ $header != */* || $header == *..* || ! -d $folder || $folder == .* ]]; then
        echo "FAIL: $file:$number includes \"$header\"; a portable folder includes the project's headers as \"folder/file.h\" from the root only"
      else
        continue
      fi
    else
      echo "FAIL: $file:$number has an include this check cannot read: $text"
    fi
    failures=$((failures + 1))
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
done

[ "$failures" -eq 0 ] && echo "portable folders: $files files, nothing of a platform included"
exit $((failures > 0))
