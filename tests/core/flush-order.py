#!/usr/bin/env python3
"""Shows, with strace, that a combine deletes a piece only after the output's bytes up to its
end are flushed to the disk, and that a new output's folder entry is flushed before the first
piece goes; that the output is written under its part file's name, never the final one, and
takes the final name in one rename after its last flush, flushed to the folder before the last
piece goes; and that a set of many small pieces is flushed in batches, not once a piece.

    flush-order.py COMBINE_COMMAND... -- WORK_FOLDER

COMBINE_COMMAND is run with the path of piece 001 appended. As a control, the same check must
flag `cat pieces > file; rm pieces`, which flushes nothing.
"""
import os
import re
import shutil
import subprocess
import sys

PIECE_SIZE = 3 * 1024 * 1024
TRANSFERS = ('write', 'pwrite64', 'writev', 'copy_file_range', 'sendfile', 'splice')
RENAMES = ('rename', 'renameat', 'renameat2')
WRITING = re.compile(r'O_CREAT|O_WRONLY|O_RDWR|O_TRUNC')
SMALL_PIECES = 300
CALL = re.compile(r'^(\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)')


def make_set(folder, sizes):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    pieces, joined = [], b''
    for k, size in enumerate(sizes, start=1):
        data = os.urandom(size)
        name = os.path.join(folder, 'data.%03d.split' % k)
        with open(name, 'wb') as f:
            f.write(data)
        pieces.append(name)
        joined += data
    return pieces, joined


def violations(trace, output, pieces):
    """What in the trace lets a piece go before its bytes are on the disk, or lets the output
    look finished before it is. Any transfer of bytes by any process counts as unflushed until a
    flush follows, so the check needs no knowledge of which descriptor leads where."""
    folder = os.path.dirname(output)
    part = output + '.split.part'
    folder_fds = set()      # (pid, fd) of the output's folder opened as such
    dirty = False           # bytes moved since the last flush
    entry_flushed = None    # None: no part file created; else whether its folder was flushed since
    renamed = None          # None: the part file not renamed yet; else whether the folder was flushed since
    last_delete_renamed = None  # whether the part file was renamed, and flushed, at the last delete
    found = []
    for line in trace.splitlines():
        m = CALL.match(line)
        if not m:
            continue
        pid, call, args, result = (m.group(1) or '').strip(), m.group(2), m.group(3), int(m.group(4))
        first = args.split(',')[0].strip()
        paths = [os.path.normpath(os.path.join(folder, p)) for p in re.findall(r'"([^"]*)"', args)]
        path = paths[0] if paths else None
        if call in ('openat', 'open') and result >= 0:
            if path == part and 'O_CREAT' in args:
                entry_flushed = False
            elif path == output and WRITING.search(args):
                found.append('the output was opened for writing under its final name')
            elif path == folder and 'O_DIRECTORY' in args:
                folder_fds.add((pid, result))
        elif call == 'close' and first.isdigit():
            folder_fds.discard((pid, int(first)))
        elif (call in TRANSFERS and result > 0) or (call == 'ioctl' and 'FICLONE' in args and result == 0):
            dirty = True
        elif call in ('fsync', 'fdatasync') and result == 0:
            dirty = False
            if (pid, int(first)) in folder_fds:
                if entry_flushed is False:
                    entry_flushed = True
                if renamed is False:
                    renamed = True
        elif call in RENAMES and result == 0 and paths == [part, output]:
            if dirty:
                found.append('the output took its final name before its last bytes were flushed')
            renamed = False
        elif call in ('unlink', 'unlinkat') and result == 0 and path in pieces:
            if dirty:
                found.append('%s deleted before the output was flushed' % os.path.basename(path))
            if entry_flushed is False:
                found.append("%s deleted before the new output's folder entry was flushed" % os.path.basename(path))
            last_delete_renamed = renamed
    if entry_flushed is None:
        found.append('the output was not written under its part file')
    if last_delete_renamed is None:
        found.append('the output took no final name before the last piece was deleted')
    elif last_delete_renamed is False:
        found.append('the last piece was deleted before the rename to the final name was flushed')
    return found


def traced_combine(command, folder, sizes=(PIECE_SIZE, PIECE_SIZE, PIECE_SIZE, 12345)):
    pieces, joined = make_set(folder, sizes)
    output = os.path.join(folder, 'data')
    trace = os.path.join(folder, '..', 'trace.txt')
    subprocess.run(['strace', '-f', '-qq', '-o', trace,
                    '-e', 'trace=open,openat,close,fsync,fdatasync,unlink,unlinkat,ioctl,'
                    + ','.join(TRANSFERS + RENAMES)]
                   + command, check=True, cwd=folder)
    with open(trace) as f:
        text = f.read()
    return text, output, pieces, joined


def main():
    split_at = sys.argv.index('--')
    command, work = sys.argv[1:split_at], os.path.abspath(sys.argv[split_at + 1])
    folder = os.path.join(work, 'set')
    failed = False

    text, output, pieces, joined = traced_combine(command + [os.path.join(folder, 'data.001.split')], folder)
    with open(output, 'rb') as f:
        if f.read() != joined:
            print('FAIL: the output is not the pieces joined')
            failed = True
    if any(os.path.exists(p) for p in pieces + [output + '.split.part']):
        print('FAIL: pieces or the part file left behind')
        failed = True
    for problem in violations(text, output, pieces):
        print('FAIL: ' + problem)
        failed = True

    # Many small pieces: the same order, with a flush per batch of pieces, not per piece.
    text, output, pieces, joined = traced_combine(command + [os.path.join(folder, 'data.001.split')], folder,
                                                  [64 * 1024] * SMALL_PIECES)
    with open(output, 'rb') as f:
        if f.read() != joined or any(os.path.exists(p) for p in pieces + [output + '.split.part']):
            print('FAIL: the set of small pieces was not joined')
            failed = True
    for problem in violations(text, output, pieces):
        print('FAIL: ' + problem)
        failed = True
    flushes = sum(1 for line in text.splitlines() if re.match(r'^(\d+\s+)?f(data)?sync\(.*\)\s+=\s+0', line))
    if flushes > SMALL_PIECES // 10:
        print('FAIL: %d flushes for %d pieces: not batched' % (flushes, SMALL_PIECES))
        failed = True

    text, output, pieces, _ = traced_combine(
        ['sh', '-c', 'cat data.*.split > data && rm data.*.split'], folder)
    if not violations(text, output, pieces):
        print('FAIL: the check did not flag a join that flushes nothing')
        failed = True

    shutil.rmtree(work, ignore_errors=True)
    print('flush order: ' + ('wrong' if failed else 'every piece deleted only after its bytes were flushed'))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
