#!/usr/bin/env bash
# No include runs back up a layer: every quoted include of the product
# (platform, qorv, qorv3) stays in its own layer or goes to one that its
# layer may include. The layers are the table in docs/architecture.md
# (between "layers: begin" and "layers: end"): a row's library, its files (a
# folder, meaning the files directly in it, or a file pattern) and the
# layers it may include, besides those marked *bottom*, which every layer
# may include. Usage: layers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

table=docs/architecture.md
declare -A uses=()       # layer -> the layers it names
declare -A folder_of=()  # folder -> its layer
declare -A pattern_of=() # file pattern -> its layer
bottom=()
layers=()
while IFS='|' read -r _ library files _ may; do
  library=$(tr -d '` ' <<<"$library")
  files=$(tr -d '` ' <<<"$files")
  may=$(tr -d '`' <<<"$may" | xargs)
  [ -n "$library" ] && [ "$library" != library ] && [ "${library#-}" = "$library" ] || continue
  layers+=("$library")
  if [ "$may" = "*bottom*" ]; then
    bottom+=("$library")
    may=""
  fi
  uses[$library]=$may
  case $files in
    */) folder_of[${files%/}]=$library ;;
    *) pattern_of[$files]=$library ;;
  esac
done < <(sed -n '/<!-- layers: begin -->/,/<!-- layers: end -->/p' "$table" | grep '^|')
[ ${#layers[@]} -gt 0 ] || { echo "$table: no table of layers"; exit 1; }

# What each layer may include: what it names, what those may include, and
# the bottom layers.
declare -A reach=()
reach_of() {
  local layer=$1 seen=" $1 " todo=(${uses[$1]:-}) next
  while [ ${#todo[@]} -gt 0 ]; do
    next=${todo[0]}
    todo=("${todo[@]:1}")
    [ -n "${uses[$next]+set}" ] || { echo "$table: $layer names an unknown layer $next" >&2; exit 1; }
    case $seen in *" $next "*) continue ;; esac
    seen+="$next "
    todo+=(${uses[$next]})
  done
  echo "$seen ${bottom[*]} "
}
for layer in "${layers[@]}"; do reach[$layer]=$(reach_of "$layer"); done

# In `layer`, the layer of a file or an include path; nothing for a file in
# no row. (No subshells: the test looks at a couple of thousand includes.)
layer_of() {
  local pattern
  for pattern in "${!pattern_of[@]}"; do
    # shellcheck disable=SC2053 # the pattern is a glob
    if [[ $1 == $pattern ]]; then
      layer=${pattern_of[$pattern]}
      return
    fi
  done
  layer=${folder_of[${1%/*}]:-}
}

files=0
bad=0
declare -A file_layer=()
mapfile -t sources < <(find platform qorv qorv3 -name '*.cpp' -o -name '*.hpp' | sort)
for file in "${sources[@]}"; do
  files=$((files + 1))
  layer_of "$file"
  file_layer[$file]=$layer
  [ -n "$layer" ] || { echo "$file: in no layer of $table"; bad=$((bad + 1)); }
done
# Every quoted include, as FILE:PATH, read in one pass.
while IFS=: read -r file inc; do
  from=${file_layer[$file]}
  [ -n "$from" ] || continue
  layer_of "$inc"
  to=$layer
  [ "$to" = "$from" ] && continue
  if [ -z "$to" ]; then
    echo "$file includes $inc: in no layer of $table"
    bad=$((bad + 1))
    continue
  fi
  case ${reach[$from]} in
    *" $to "*) ;;
    *) echo "$file includes $inc: $from may not include $to"; bad=$((bad + 1)) ;;
  esac
done < <(grep -H -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' "${sources[@]}" |
           sed 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)"$/:\1/')

[ "$files" -gt 0 ] || { echo "no sources found"; exit 1; }
[ "$bad" -eq 0 ] || exit 1
echo "layers: every include of $files files runs down the ${#layers[@]} layers of $table"
