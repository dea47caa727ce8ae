#!/usr/bin/env bash
# No include runs back up a layer: each folder of the product includes only
# itself and the folders below it. Usage: layers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# Each layer and what it may include besides itself.
declare -A may_include=(
  [platform]=""
  [platform/terminal]="platform"
  [platform/runner]="platform platform/terminal"
  [qorv/screen]="platform"
  [qorv/shell]="platform qorv/screen"
  [qorv/dialogs]="platform qorv/screen qorv/shell"
  [qorv/views]="platform qorv/screen qorv/shell"
  [qorv/bufops]="platform qorv/screen qorv/shell qorv/dialogs qorv/views"
  [qorv/transfer]="platform qorv/screen qorv/shell qorv/dialogs qorv/views"
  [qorv/pages]="platform qorv/screen qorv/shell qorv/dialogs qorv/views"
  [qorv/app]="platform platform/runner qorv/screen qorv/shell qorv/dialogs qorv/views qorv/bufops
    qorv/transfer qorv/pages"
  [qorv3]="platform platform/runner"
)

# The layer of a file or an include path; the console is part of the
# platform's own library.
layer_of() {
  case $1 in
    platform/terminal/*) echo platform/terminal ;;
    platform/runner/*) echo platform/runner ;;
    platform/*) echo platform ;;
    qorv3/*) echo qorv3 ;;
    qorv/*/*) echo "${1%/*}" ;;
    *) echo "" ;;
  esac
}

files=0
bad=0
while IFS= read -r file; do
  files=$((files + 1))
  from=$(layer_of "$file")
  [ -n "${may_include[$from]+set}" ] || { echo "$file: in no known layer"; bad=$((bad + 1)); continue; }
  while IFS= read -r inc; do
    to=$(layer_of "$inc")
    [ -z "$to" ] || [ "$to" = "$from" ] && continue
    case " ${may_include[$from]//$'\n'/ } " in
      *" $to "*) ;;
      *) echo "$file includes $inc: $from may not include $to"; bad=$((bad + 1)) ;;
    esac
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find platform qorv qorv3 -name '*.cpp' -o -name '*.hpp' | sort)

[ "$files" -gt 0 ] || { echo "no sources found"; exit 1; }
[ "$bad" -eq 0 ] || exit 1
echo "layers: every include of $files files runs down"
