#!/usr/bin/env bash
# The check file a split writes is one that GNU sha256sum checks: `sha256sum -c --strict` in the
# pieces' folder passes for a set as the split left it, and fails once a byte of a piece changed.
# Names that sha256sum escapes are written and read as it does; a file planted under the name
# the check file is first written to is never written, here or in a shared sticky folder.
#   check-file.sh BENCH_PROGRAM WORK_FOLDER
set -euo pipefail
bench=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
shared=
trap 'rm -rf "$work" $shared' EXIT
cd "$work"

head -c $((5 * 1024 * 1024 + 123)) /dev/urandom > data.bin
cp data.bin original
"$bench" split data.bin 1024
ls data.bin.*.split > /dev/null
sha256sum -c --strict data.bin.split.sha256

# One byte changed in the middle piece: sha256sum names it.
printf '\x00' | dd of=data.bin.003.split bs=1 seek=4242 conv=notrunc status=none
if sha256sum -c --strict data.bin.split.sha256 > report 2>&1; then
    echo "sha256sum passed a damaged piece" >&2
    exit 1
fi
grep -qx 'data.bin.003.split: FAILED' report
echo "check-file: sha256sum reads the check file, and finds the damaged piece"

# A backslash, a line feed, a carriage return in the name: sha256sum -c reads the check file; the
# lines are those sha256sum writes (which escapes a carriage return too, where this program
# writes it as it is); and the lines sha256sum writes itself are read back by the combine.
for name in 'c\d.bin' $'a\nb.bin' $'e\rf.bin' 'g\\nh.bin'; do
    rm -rf names
    mkdir names
    head -c 2600 /dev/urandom > "names/$name"
    cp "names/$name" names/original
    (
        cd names
        "$bench" split "$name" 1
        sha256sum -c --strict "$name.split.sha256" > /dev/null
        if [[ $name != *$'\r'* ]]; then
            diff <(grep -v '^#' "$name.split.sha256") <(sha256sum "$name".*.split)
        fi
        { grep '^#' "$name.split.sha256"; sha256sum "$name".*.split; } > lines
        mv lines "$name.split.sha256"
        rm "$name"
        "$bench" combine "$name.001.split"
        cmp "$name" original
        left=(*)
        ((${#left[@]} == 2))
    )
done
# An escape that sha256sum does not know is refused, and the set left as it was.
rm -rf names
mkdir names
head -c 2600 /dev/urandom > 'names/c\d.bin'
(
    cd names
    "$bench" split 'c\d.bin' 1
    rm 'c\d.bin'
    sed -i 's/c\\\\d\.bin\.002/c\\qd.bin.002/' 'c\d.bin.split.sha256'
    grep -q 'c\\qd' 'c\d.bin.split.sha256'
    sha256sum 'c\d.bin'.*.split 'c\d.bin.split.sha256' > before
    if "$bench" combine 'c\d.bin.001.split' 2> report; then
        echo "an unknown escape was read" >&2
        exit 1
    fi
    grep -qF 'c\d.bin.split.sha256 cannot be read as the check file' report
    sha256sum -c --strict --quiet before
    [[ ! -e 'c\d.bin' ]]
)

# A second name of a file elsewhere under the check file's first name: that file keeps its bytes.
rm -rf links
mkdir links
echo victim > victim.txt
cp victim.txt victim.original
head -c 3000 /dev/urandom > links/data.bin
ln victim.txt links/data.bin.split.new
"$bench" split links/data.bin 1
cmp victim.txt victim.original
[[ links/data.bin.split.new -ef victim.txt ]]
(cd links && sha256sum -c --strict data.bin.split.sha256 > /dev/null)

# A shared sticky folder, where a second user planted a writable file under the first name and
# a file of notes under the check file's name of another source: the split of the one goes on
# under a name of its own, the other is refused, and both planted files keep their bytes.
if [[ $(id -u) == 0 ]] && command -v setpriv > /dev/null; then
    shared=$(mktemp -d /tmp/check-file.XXXXXX)
    chmod 1777 "$shared"
    as() {
        local user=$1
        shift
        setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups "$@"
    }
    as daemon sh -c "cd '$shared' && printf planted > data.bin.split.new && printf notes > other.bin.split.sha256 &&
        chmod 666 data.bin.split.new other.bin.split.sha256"
    as nobody sh -c "cd '$shared' && head -c 3000 /dev/urandom > data.bin && cp data.bin other.bin"
    (cd "$shared" && as nobody "$bench" split data.bin 1 && sha256sum -c --strict data.bin.split.sha256 > /dev/null)
    if (cd "$shared" && as nobody "$bench" split other.bin 1 2> "$work/report"); then
        echo "a file of notes under the check file's name was replaced" >&2
        exit 1
    fi
    grep -qF 'other.bin.split.sha256 is not a check file of other.bin' "$work/report"
    [[ $(cat "$shared/data.bin.split.new") == planted && $(cat "$shared/other.bin.split.sha256") == notes ]]
    [[ $(stat -c %U "$shared/data.bin.split.sha256") == nobody ]]
    if compgen -G "$shared/other.bin.*.split" > /dev/null; then
        echo "the refused split wrote pieces" >&2
        exit 1
    fi
fi
echo "check-file: escaped names read both ways, planted files never written"
