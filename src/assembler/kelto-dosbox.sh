#!/bin/sh
# kelto-dosbox: runs DOS programs under DOSBox for VKELTO, in two ways.
#
#     kelto-dosbox SOURCE [TARGET] [SWITCHES]
#     kelto-dosbox --run [--close | --capture] [--timeout SECONDS] PROGRAM [ARGUMENTS]
#
# The first runs the DOS assembler KELTO.EXE with VKELTO's command line for the assembler.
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
#
# The second, --run, runs PROGRAM (a .COM, .EXE or .BAT file) with its folder as the current
# drive and ends with the program's errorlevel. Its DOSBox window stays open until a key is
# pressed, or closes at once with --close; --capture runs it with no window, prints what it
# wrote to DOS standard output and ends it after SECONDS (default 20). When the program did
# not run to its end (DOS could not start it, the time ran out, DOSBox failed) the last line
# on standard error starts with "kelto-dosbox: " and the exit code is 255.
set -u

me=kelto-dosbox

# Set by --run: window, close or capture.
run_mode=

# In the assembler route the reason is a message line as well, so VKELTO lists it; in the run
# route standard output is the program's alone.
fail() {
    [ -n "$run_mode" ] || printf '\r\n%s: %s\r\n\r\n' "$me" "$1"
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

# The carriage return of DOS line ends.
cr=$(printf '\r')

find_dosbox() {
    dosbox=${KELTO_DOSBOX:-dosbox}
    command -v "$dosbox" >/dev/null 2>&1 ||
        fail "DOSBox ($dosbox) was not found: install the dosbox package or set KELTO_DOSBOX"
}

# A folder of our own, removed at the end: files/ for the 8.3 copies, run/ for the batch,
# the configuration and what comes back.
make_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/$me.XXXXXX") || fail "cannot make a temporary folder"
    trap 'rm -rf "$work"' EXIT
    trap 'exit 255' HUP INT TERM
    mkdir "$work/files" "$work/run" || fail "cannot make a temporary folder"
}

# DOSBox gives no errorlevel back, so the batch keeps it in RC and writes it to F:\RC.TXT:
# ERRORLEVEL n holds for every level from n up, so each level is told from the next.
errorlevel_steps() {
    printf 'IF NOT ERRORLEVEL 1 SET RC=0\r\n'
    level=1
    while [ $level -lt 255 ]; do
        printf 'IF ERRORLEVEL %d IF NOT ERRORLEVEL %d SET RC=%d\r\n' \
            $level $((level + 1)) $level
        level=$((level + 1))
    done
    printf 'IF ERRORLEVEL 255 SET RC=255\r\nECHO %%RC%%> F:\\RC.TXT\r\n'
}

# The errorlevel the batch wrote, or nothing when DOSBox ended before it got there.
saved_level() {
    tr -dc '0-9' 2>/dev/null <"$work/run/RC.TXT"
}

# A configuration of its own, so that the user's DOSBox set-up (its autoexec above all) plays
# no part, with no sound and the fastest emulation.
write_config() {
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
}

# DOSBox's mount command takes each folder in double quotes, which one in a name would end.
check_mountable() {
    for folder in "$@"; do
        case $folder in
        *\"*) fail "DOSBox cannot mount a folder whose name holds a double quote: $folder" ;;
        esac
    done
}

# run_dosbox LIMIT WINDOW ARGUMENTS: runs DOSBox with our configuration and the arguments,
# ended after LIMIT seconds unless LIMIT is empty, and keeps its status in dosbox_status.
# With WINDOW "no" it draws into SDL's dummy video driver, so it needs no display. timeout
# stays in our process group (--foreground), so that stopping the group reaches DOSBox.
run_dosbox() {
    limit=$1 window=$2
    shift 2
    set -- "$dosbox" -conf "$work/run/dosbox.conf" -exit "$@"
    [ "$window" = yes ] || set -- env SDL_VIDEODRIVER=dummy "$@"
    if [ -n "$limit" ] && command -v timeout >/dev/null 2>&1; then
        set -- timeout --foreground "$limit" "$@"
    fi
    SDL_AUDIODRIVER=dummy "$@" >"$work/run/dosbox.log" 2>&1 </dev/null
    dosbox_status=$?
}

# kelto-dosbox --run: the DOS program's folder is drive D: and the current drive; a program
# whose name has no 8.3 form runs from a copy under such a name on E:.
run_program() {
    run_mode=window
    limit=
    while [ $# -gt 0 ]; do
        case $1 in
        --close) run_mode=close ;;
        --capture) run_mode=capture ;;
        --timeout)
            [ $# -ge 2 ] || fail "--timeout needs a number of seconds"
            limit=$2
            shift
            ;;
        --)
            shift
            break
            ;;
        -*) fail "unknown option $1" ;;
        *) break ;;
        esac
        shift
    done
    [ $# -ge 1 ] ||
        fail "usage: $me --run [--close | --capture] [--timeout SECONDS] PROGRAM [ARGUMENTS]"
    # Only a program with no window needs a limit by default: it gets no keys to wait for.
    if [ -z "$limit" ]; then
        limit=${KELTO_DOSBOX_TIMEOUT:-}
        [ -n "$limit" ] || [ "$run_mode" != capture ] || limit=20
    fi
    case $limit in
    *[!0-9]* | 0*) fail "--timeout needs a number of seconds, not $limit" ;;
    esac

    program=$1
    shift
    name=$(basename "$program")
    [ -f "$program" ] || fail "DOS could not start the program: $program does not exist"
    [ -r "$program" ] || fail "DOS could not start the program: $program cannot be read"
    # DOS starts nothing else, whatever the file holds.
    case $(upper "$(extension "$name")") in
    COM | EXE | BAT) ;;
    *) fail "DOS could not start the program: Illegal command: $name (DOS runs only .COM, .EXE and .BAT files)" ;;
    esac
    # The batch file reads "%" as the start of a variable, and DOS's command line the
    # others as redirections or line ends.
    dos_arguments=
    for argument in "$@"; do
        case $argument in
        *'<'* | *'>'* | *'|'* | *"$cr"* | *'
'*)
            fail "DOS could not start the program: DOS cannot pass on the argument $argument"
            ;;
        esac
        dos_arguments="$dos_arguments $(printf '%s' "$argument" | sed 's/%/%%/g')"
    done

    program_dir=$(folder_of "$program") ||
        fail "DOS could not start the program: cannot reach the folder of $program"
    find_dosbox
    make_work
    short_program=$(short_name "$name")
    if [ "$short_program" = "$(upper "$name")" ]; then
        dos_program="D:\\$short_program"
    else
        cp "$program" "$work/files/$short_program" || fail "cannot copy $program"
        dos_program="E:\\$short_program"
    fi

    # A batch file started plainly would never come back to ours, and DOSBox redirects no
    # output of one started with CALL.
    case $short_program in
    *.BAT)
        [ "$run_mode" != capture ] ||
            fail "the output of a batch file cannot be captured: run $name in a window"
        dos_program="CALL $dos_program"
        ;;
    esac
    redirection=
    [ "$run_mode" != capture ] || redirection=' > F:\OUT.TXT'
    {
        # What DOSBox printed while starting is no part of the program's output.
        printf '@ECHO OFF\r\nCLS\r\nD:\r\n%s%s%s\r\n' "$dos_program" "$dos_arguments" \
            "$redirection"
        errorlevel_steps
        if [ "$run_mode" = window ]; then
            # At full speed DOSBox would keep a processor busy while it waits for the key.
            printf 'CONFIG -set "cpu cycles=1000" > NUL\r\n'
            printf 'ECHO.\r\nECHO The program ended with errorlevel %%RC%%.'
            printf ' Press a key to close this window.\r\nPAUSE > NUL\r\n'
        fi
        printf 'EXIT\r\n'
    } >"$work/run/RUN.BAT"
    write_config
    check_mountable "$program_dir" "$work"

    window=yes
    [ "$run_mode" != capture ] || window=no
    run_dosbox "$limit" "$window" -c "mount d \"$program_dir\"" -c "mount e \"$work/files\"" \
        -c "mount f \"$work/run\"" -c "F:\\RUN.BAT"

    [ ! -f "$work/run/OUT.TXT" ] || sed "s/$cr\$//" "$work/run/OUT.TXT"
    level=$(saved_level)
    if [ -z "$level" ]; then
        if [ -n "$limit" ] && [ "$dosbox_status" -eq 124 ]; then
            [ "$run_mode" != capture ] ||
                fail "the program did not end within $limit seconds and was stopped: with no window it gets no keys, so one that waits for a key never ends"
            fail "the program did not end within $limit seconds and was stopped"
        fi
        tail -n 5 "$work/run/dosbox.log" >&2
        fail "DOSBox ended (status $dosbox_status) before the program did"
    fi
    exit "$level"
}

[ "${1:-}" != --run ] || {
    shift
    run_program "$@"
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

find_dosbox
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

make_work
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

{
    printf '@ECHO OFF\r\nD:\r\n'
    printf 'C:\\KELTO.EXE %s > F:\\OUT.TXT\r\n' "$dos_arguments"
    errorlevel_steps
    printf 'EXIT\r\n'
} >"$work/run/RUN.BAT"
write_config
check_mountable "$kelto_dir" "$source_dir" "$work" ${mount_include:+"$include_dir"}

set -- -c "mount c \"$kelto_dir\"" -c "mount d \"$source_dir\"" \
    -c "mount e \"$work/files\"" -c "mount f \"$work/run\""
[ -z "$mount_include" ] || set -- "$@" -c "mount g \"$include_dir\""
run_dosbox "${KELTO_DOSBOX_TIMEOUT:-}" no "$@" -c "F:\\RUN.BAT"

level=$(saved_level)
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
