#!/bin/sh
# kelto-dosbox: runs the DOS assembler KELTO.EXE under DOSBox with VKELTO's command line for
# the assembler:
#
#     kelto-dosbox SOURCE [TARGET] [SWITCHES]
#
# KELTO_DIR names the folder that holds KELTO.EXE (VKELTO sets it from Make Settings).
# KELTO_DOSBOX names the DOSBox program (default: dosbox); KELTO_DOSBOX_TIMEOUT, when set,
# ends a run that takes longer than that many seconds.
#
# DOS knows only short 8.3 names, so the source is copied under such a name into a folder of
# its own, and what KELTO makes there is moved back under the long names VKELTO expects: the
# source's name with the new extension, or TARGET. The source's folder is the current drive,
# so its include files are found there. KELTO's messages come out on standard output with the
# DOS names turned back into the real paths, and KELTO's errorlevel is the exit code. A failure
# of the wrapper itself is printed as a message line in KELTO's shape (and on standard error)
# and ends with exit code 255.
set -u

me=kelto-dosbox

fail() {
    printf '\r\n%s: %s\r\n\r\n' "$me" "$1"
    printf '%s: %s\n' "$me" "$1" >&2
    exit 255
}

upper() {
    printf '%s' "$1" | tr '[:lower:]' '[:upper:]'
}

lower() {
    printf '%s' "$1" | tr '[:upper:]' '[:lower:]'
}

# The extension of a file name without its dot, or nothing.
extension() {
    case $1 in
    ?*.*) printf '%s' "${1##*.}" ;;
    esac
}

# An 8.3 name for a file name: upper case, letters, digits and "_" only.
short_name() {
    ext=$(extension "$1")
    base=${1%".$ext"}
    [ -n "$ext" ] || base=$1
    base=$(upper "$base" | tr -c 'A-Z0-9_' '_' | cut -c1-8)
    ext=$(upper "$ext" | tr -c 'A-Z0-9_' '_' | cut -c1-3)
    [ -n "$base" ] || base=SOURCE
    if [ -n "$ext" ]; then printf '%s.%s' "$base" "$ext"; else printf '%s' "$base"; fi
}

folder_of() {
    (cd "$(dirname "$1")" 2>/dev/null && pwd)
}

# KELTO's switches: /s /a /b /wa /wb /d /i{folder} /j /x /o /l /n, run together.
is_switches() {
    printf '%s\n' "$1" | grep -Eq '^(/([sSaAbBdDjJxXoOlLnN]|[wW][aAbB]|[iI]\{[^}]*\}))+$'
}

[ $# -ge 1 ] && [ $# -le 3 ] || fail "usage: $me SOURCE [TARGET] [SWITCHES]"
source=$1
target=
switches=
case $# in
2) if is_switches "$2"; then switches=$2; else target=$2; fi ;;
3) target=$2 switches=$3 ;;
esac

dosbox=${KELTO_DOSBOX:-dosbox}
command -v "$dosbox" >/dev/null 2>&1 ||
    fail "DOSBox ($dosbox) was not found: install the dosbox package or set KELTO_DOSBOX"
kelto_dir=${KELTO_DIR:-}
[ -n "$kelto_dir" ] ||
    fail "no folder of KELTO.EXE is set: choose it in Make Settings or set KELTO_DIR"
kelto_exe=
for file in "$kelto_dir"/*; do
    [ -f "$file" ] && [ "$(upper "$(basename "$file")")" = KELTO.EXE ] && kelto_exe=$file
done
[ -n "$kelto_exe" ] || fail "KELTO.EXE was not found in $kelto_dir"
[ -f "$source" ] && [ -r "$source" ] || fail "cannot read the source $source"

source_dir=$(folder_of "$source") || fail "cannot reach the folder of $source"
source_name=$(basename "$source")
short_source=$(short_name "$source_name")
short_target=
if [ -n "$target" ]; then
    folder_of "$target" >/dev/null || fail "cannot reach the folder of $target"
    short_target=$(short_name "$(basename "$target")")
    [ "$short_target" != "$short_source" ] || short_target=$(short_name "TARGET.$(extension "$short_target")")
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/$me.XXXXXX") || fail "cannot make a temporary folder"
trap 'rm -rf "$work"' EXIT
trap 'exit 255' HUP INT TERM
mkdir "$work/files" "$work/run" || fail "cannot make a temporary folder"
cp "$source" "$work/files/$short_source" || fail "cannot copy $source"

# The include folder of /i{...} becomes drive G:.
include_dir=$(printf '%s\n' "$switches" | sed -n 's/.*\/[iI]{\([^}]*\)}.*/\1/p')
mount_include=
if [ -n "$include_dir" ] && [ -d "$include_dir" ]; then
    include_dir=$(cd "$include_dir" && pwd)
    switches=$(printf '%s\n' "$switches" | sed 's/\/\([iI]\){[^}]*}/\/\1{G:\\}/')
    mount_include=yes
fi

dos_arguments="E:\\$short_source"
[ -z "$short_target" ] || dos_arguments="$dos_arguments E:\\$short_target"
[ -z "$switches" ] || dos_arguments="$dos_arguments $switches"

# DOSBox gives no errorlevel back, so the batch writes it to a file: ERRORLEVEL n holds for
# every level from n up, so each level is told from the next. The lines append, because DOS
# opens a line's output file even when its IF does not hold.
{
    printf '@ECHO OFF\r\nD:\r\n'
    printf 'C:\\KELTO.EXE %s > F:\\OUT.TXT\r\n' "$dos_arguments"
    printf 'IF NOT ERRORLEVEL 1 ECHO 0>> F:\\RC.TXT\r\n'
    level=1
    while [ $level -lt 255 ]; do
        printf 'IF ERRORLEVEL %d IF NOT ERRORLEVEL %d ECHO %d>> F:\\RC.TXT\r\n' \
            $level $((level + 1)) $level
        level=$((level + 1))
    done
    printf 'IF ERRORLEVEL 255 ECHO 255>> F:\\RC.TXT\r\nEXIT\r\n'
} >"$work/run/RUN.BAT"

# A configuration of its own, so that the user's DOSBox set-up (its autoexec above all) plays
# no part, with no sound and the fastest emulation.
cat >"$work/run/dosbox.conf" <<EOF
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
[gus]
gus=false
EOF

# DOSBox's mount command takes each folder in double quotes, which one in a name would end.
for folder in "$kelto_dir" "$source_dir" "$work" ${mount_include:+"$include_dir"}; do
    case $folder in
    *\"*) fail "DOSBox cannot mount a folder whose name holds a double quote: $folder" ;;
    esac
done

set -- -conf "$work/run/dosbox.conf" -exit \
    -c "mount c \"$kelto_dir\"" -c "mount d \"$source_dir\"" \
    -c "mount e \"$work/files\"" -c "mount f \"$work/run\""
[ -z "$mount_include" ] || set -- "$@" -c "mount g \"$include_dir\""
set -- "$@" -c "F:\\RUN.BAT"
if [ -n "${KELTO_DOSBOX_TIMEOUT:-}" ] && command -v timeout >/dev/null 2>&1; then
    set -- timeout "$KELTO_DOSBOX_TIMEOUT" "$dosbox" "$@"
else
    set -- "$dosbox" "$@"
fi
# No window: DOSBox draws into SDL's dummy video driver and plays no sound.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" >"$work/run/dosbox.log" 2>&1 </dev/null
dosbox_status=$?

level=$(tr -dc '0-9' <"$work/run/RC.TXT" 2>/dev/null)
if [ -z "$level" ]; then
    tail -n 5 "$work/run/dosbox.log" >&2
    fail "DOSBox ended (status $dosbox_status) before KELTO.EXE did"
fi

# The DOS names KELTO may print, each with the real path it stands for: the copied source
# and target first, then the files of every mounted folder.
names=$work/run/names
{
    printf 'E:\\%s\t%s\n%s\t%s\n' "$short_source" "$source" "$short_source" "$source"
    if [ -n "$short_target" ]; then
        printf 'E:\\%s\t%s\n%s\t%s\n' "$short_target" "$target" "$short_target" "$target"
    fi
    # Through the environment, as awk's -v would read backslashes as escapes.
    list() {
        ls -A "$2" 2>/dev/null | DRIVE=$1 FOLDER=$2 awk \
            '{ print ENVIRON["DRIVE"] toupper($0) "\t" ENVIRON["FOLDER"] "/" $0 }'
    }
    list 'D:\' "$source_dir"
    list '' "$source_dir"
    [ -z "$mount_include" ] || list 'G:\' "$include_dir"
    list 'C:\' "$kelto_dir"
} >"$names"

# A message line starts with a file name and "(", so that name is the one to turn back.
if [ -f "$work/run/OUT.TXT" ]; then
    NAMES=$names awk '
        BEGIN {
            names = ENVIRON["NAMES"]
            while ((getline entry < names) > 0) {
                tab = index(entry, "\t")
                key = substr(entry, 1, tab - 1)
                if (!(key in path))
                    path[key] = substr(entry, tab + 1)
            }
        }
        {
            open = index($0, "(")
            if (open > 1 && substr($0, 1, 1) != " ") {
                key = toupper(substr($0, 1, open - 1))
                if (key in path) {
                    print path[key] substr($0, open)
                    next
                }
            }
            print
        }' "$work/run/OUT.TXT"
fi

# What KELTO made beside the copied source goes back beside the real one: the target to its
# path, a file named like the source under the source's name with the new extension (in
# lower case, as VKELTO looks for it), anything else under its own name in lower case.
source_stem=$source
[ -z "$(extension "$source_name")" ] || source_stem=${source%.*}
for made in "$work/files"/*; do
    name=$(basename "$made")
    [ -f "$made" ] && [ "$name" != "$short_source" ] || continue
    if [ -n "$short_target" ] && [ "$name" = "$short_target" ]; then
        destination=$target
    elif [ "${name%.*}" = "${short_source%.*}" ] && [ -n "$(extension "$name")" ]; then
        destination=$source_stem.$(lower "$(extension "$name")")
    else
        destination=$source_dir/$(lower "$name")
    fi
    mv -f "$made" "$destination" || printf '%s: cannot move %s to %s\n' "$me" "$name" \
        "$destination" >&2
done

exit "$level"
