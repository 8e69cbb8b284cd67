#!/bin/sh
# The layers of the sources, lowest first, and what each folder may
# include: a folder includes its own headers and those of the folders
# listed for it, never a front end's. Front ends (the programs, the
# bindings) sit beside each other at the top and never include one
# another. Run with the source tree as its argument; prints every include
# that breaks the rule and fails if there is one.
set -eu
root=${1:?usage: layering.sh SOURCE_TREE}

allowed() {
  case $1 in
    base) echo "" ;;
    text) echo "base" ;;
    console) echo "base text" ;;
    modelfile) echo "base text" ;;
    field) echo "base text modelfile" ;;
    engine) echo "base text modelfile field" ;;
    capi) echo "base engine" ;;
    report) echo "base text console modelfile field" ;;
    chart) echo "base text modelfile field engine" ;;
    commands) echo "base text modelfile field engine chart" ;;
    dialog) echo "base text console modelfile field report" ;;
    batch | map | model_tool | python | wasm)
      echo "base text modelfile field engine report chart commands" ;;
    *) echo "?" ;;
  esac
}

status=0
check() {
  folder=$1
  dir=$2
  permitted=$(allowed "$folder")
  if [ "$permitted" = "?" ]; then
    echo "layering: $dir is a folder of no known layer: add it to tests/layering.sh"
    status=1
    return
  fi
  for file in $(find "$dir" -name '*.cpp' -o -name '*.h' | sort); do
    for used in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' "$file" | sort -u); do
      [ "$used" = "$folder" ] && continue
      case " $permitted " in
        *" $used "*) ;;
        *)
          echo "layering: ${file#"$root"/} includes $used/, which $folder/ may not"
          status=1
          ;;
      esac
    done
  done
}

# The one file that defines another folder's functions: the wasm build's
# threads, one block on the calling thread, in place of base/threads.cpp.
definesFor() {
  case $1 in
    web/wasm/one_thread.cpp) echo base ;;
    *) echo "" ;;
  esac
}

# Every "namespace corvane..." a file opens names its own folder.
checkNamespaces() {
  folder=$1
  dir=$2
  for file in $(find "$dir" -name '*.cpp' -o -name '*.h' | sort); do
    name=${file#"$root"/}
    own=$(definesFor "$name")
    # A subfolder is a namespace nested in its folder's.
    sub=${file#"$dir"}
    sub=${sub%/*}
    [ -n "$own" ] || own=$folder$(echo "$sub" | sed 's|/|::|g')
    for opened in $(sed -n 's/^[[:space:]]*namespace[[:space:]]*\(corvane[a-z_:]*\)[[:space:]]*{.*/\1/p' "$file" | sort -u); do
      case $opened in
        "corvane::$own" | "corvane::$own::"*) ;;
        *)
          echo "layering: $name opens namespace $opened, not corvane::$own"
          status=1
          ;;
      esac
    done
  done
}

for dir in "$root"/src/*/; do
  dir=${dir%/}
  check "$(basename "$dir")" "$dir"
  checkNamespaces "$(basename "$dir")" "$dir"
done
check wasm "$root/web/wasm"
checkNamespaces wasm "$root/web/wasm"
exit $status
