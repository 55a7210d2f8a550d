#!/usr/bin/env python3
"""Shows, with strace, that a combine deletes a piece only after the output's bytes up to its
end are flushed to the disk, and that a new output's folder entry is flushed before the first
piece goes; that the output is written under its part file's name, never the final one, and
takes the final name in one rename after its last flush, flushed to the folder before the last
piece goes; that a set of many small pieces is flushed in batches, not once a piece; and that a
set of large pieces is flushed on a thread of its own while the next piece is written, the first
flush beginning before the first piece is in, and each piece still deleted only after a flush
that began once its last byte was written has ended.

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
# Over the join's batch, so that each piece is flushed while the next one is copied.
LARGE_PIECE = 65 * 1024 * 1024
FLUSHES = ('fsync', 'fdatasync')
CALL = re.compile(r'^(\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)')
# A call that another thread's calls interrupt is traced in two parts.
UNFINISHED = re.compile(r'^(\d+\s+)?(\w+)\((.*) <unfinished \.\.\.>$')
RESUMED = re.compile(r'^(\d+\s+)?<\.\.\. (\w+) resumed>(.*)\)\s+=\s+(-?\d+)')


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


def calls(trace):
    """The calls of the trace as (pid, call, arguments, result, ends): each call once as it
    begins (result None) and once as it ends, so that what other threads did meanwhile falls
    between the two."""
    begun = {}
    for line in trace.splitlines():
        m = CALL.match(line)
        if m:
            pid, call, args = (m.group(1) or '').strip(), m.group(2), m.group(3)
            yield pid, call, args, None
            yield pid, call, args, int(m.group(4))
            continue
        m = UNFINISHED.match(line)
        if m:
            pid, call, args = (m.group(1) or '').strip(), m.group(2), m.group(3)
            begun[pid, call] = args
            yield pid, call, args, None
            continue
        m = RESUMED.match(line)
        if m:
            pid, call = (m.group(1) or '').strip(), m.group(2)
            yield pid, call, begun.pop((pid, call), '') + m.group(3), int(m.group(4))


class Flushes:
    """Which threads flushed data, which wrote it, how many transfers ended while another
    thread's flush was under way, and how many bytes were moved when the first flush began."""
    def __init__(self):
        self.flushing, self.writing, self.beside, self.first = set(), set(), 0, None


def violations(trace, output, pieces, sizes, flushes=None):
    """What in the trace lets a piece go before its bytes are on the disk, or lets the output
    look finished before it is. The bytes of every transfer by any process are counted in the
    order they end, as the output's bytes in the order of the pieces (sizes), so the check needs
    no knowledge of which descriptor leads where. A flush puts on the disk only the bytes whose
    transfer ended before it began, however long it takes: bytes written meanwhile, by another
    thread, wait for the next one."""
    flushes = flushes or Flushes()
    folder = os.path.dirname(output)
    part = output + '.split.part'
    ends = {path: sum(sizes[:k + 1]) for k, path in enumerate(pieces)}
    folder_fds = set()      # (pid, fd) of the output's folder opened as such
    written = 0             # bytes moved so far
    durable = 0             # of those, the bytes a flush that has ended covers
    covering = {}           # pid: the bytes moved when its flush under way began
    entry_flushed = None    # None: no part file created; else whether its folder was flushed since
    renamed = None          # None: the part file not renamed yet; else whether the folder was flushed since
    last_delete_renamed = None  # whether the part file was renamed, and flushed, at the last delete
    found = []
    for pid, call, args, result in calls(trace):
        first = args.split(',')[0].strip()
        if call in FLUSHES and first.isdigit() and (pid, int(first)) not in folder_fds:
            if result is None:
                covering[pid] = written
                if flushes.first is None:
                    flushes.first = written
            else:
                began = covering.pop(pid)
                if result == 0:
                    durable = max(durable, began)
                    flushes.flushing.add(pid)
            continue
        if result is None:
            continue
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
        elif (call in TRANSFERS and result > 0) or (call == 'ioctl' and 'FICLONERANGE' in args and result == 0):
            written += result if call in TRANSFERS else int(re.search(r'src_length=(\d+)', args).group(1))
            flushes.writing.add(pid)
            if any(other != pid for other in covering):
                flushes.beside += 1
        elif call in FLUSHES and result == 0:
            # The output's folder: its entries are on the disk.
            if entry_flushed is False:
                entry_flushed = True
            if renamed is False:
                renamed = True
        elif call in RENAMES and result == 0 and paths == [part, output]:
            if durable < written:
                found.append('the output took its final name before its last bytes were flushed')
            renamed = False
        elif call in ('unlink', 'unlinkat') and result == 0 and path in pieces:
            if durable < ends[path]:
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


def joined_in_order(command, folder, what, sizes, flushes=None):
    """Joins a fresh set of pieces of those sizes under strace; what went wrong, a line each."""
    text, output, pieces, joined = traced_combine(command + [os.path.join(folder, 'data.001.split')], folder, sizes)
    found = []
    with open(output, 'rb') as f:
        if f.read() != joined:
            found.append('%s: the output is not the pieces joined' % what)
    if any(os.path.exists(p) for p in pieces + [output + '.split.part']):
        found.append('%s: pieces or the part file left behind' % what)
    found += ['%s: %s' % (what, problem) for problem in violations(text, output, pieces, sizes, flushes)]
    return found, text


# A thread (2) flushes while another (1) writes piece 2: the flush covers piece 1 alone.
THREADS_TRACE = '''1 openat(AT_FDCWD, "data.split.part", O_RDWR|O_CREAT|O_EXCL, 0600) = 3
1 openat(AT_FDCWD, ".", O_RDONLY|O_DIRECTORY) = 4
1 fsync(4) = 0
1 write(3, "..."..., 100) = 100
2 fdatasync(3 <unfinished ...>
1 write(3, "..."..., 100) = 100
2 <... fdatasync resumed>) = 0
1 unlink("data.001.split") = 0
1 unlink("data.%03d.split") = 0
'''


def controls(work):
    """The check itself must flag a join that flushes nothing, and a piece deleted after a
    flush that began before its bytes were written."""
    found = []
    folder = os.path.join(work, 'set')
    text, output, pieces, _ = traced_combine(['sh', '-c', 'cat data.*.split > data && rm data.*.split'], folder)
    if not violations(text, output, pieces, [PIECE_SIZE] * 3 + [12345]):
        found.append('the check did not flag a join that flushes nothing')
    output = os.path.join(work, 'data')
    pieces = [output + '.001.split', output + '.002.split']
    if violations(THREADS_TRACE % 1, output, pieces, [100, 100]) != [
            'the output took no final name before the last piece was deleted']:
        found.append('the check flagged piece 1, deleted after a flush that began once it was written')
    if 'data.002.split deleted before the output was flushed' not in violations(
            THREADS_TRACE % 2, output, pieces, [100, 100]):
        found.append('the check did not flag piece 2, written while a flush went on and deleted after it')
    return found


def main():
    split_at = sys.argv.index('--')
    command, work = sys.argv[1:split_at], os.path.abspath(sys.argv[split_at + 1])
    folder = os.path.join(work, 'set')

    found, _ = joined_in_order(command, folder, 'pieces of 3 MiB', [PIECE_SIZE] * 3 + [12345])

    # Many small pieces: the same order, with a flush per batch of pieces, not per piece.
    small, text = joined_in_order(command, folder, 'small pieces', [64 * 1024] * SMALL_PIECES)
    found += small
    flushes = sum(1 for pid, call, _, result in calls(text) if call in FLUSHES and result == 0)
    if flushes > SMALL_PIECES // 10:
        found.append('%d flushes for %d pieces: not batched' % (flushes, SMALL_PIECES))

    # Pieces over a batch: each flushed on a thread of its own while the next is copied.
    threads = Flushes()
    found += joined_in_order(command, folder, 'large pieces', [LARGE_PIECE] * 2 + [12345], threads)[0]
    if not threads.flushing - threads.writing:
        found.append('large pieces: the output was flushed only by the thread that writes it')
    if threads.beside == 0:
        found.append('large pieces: nothing was written while a flush went on')
    # The disk starts early: the first flush begins by the bytes written, not once a piece is in.
    if threads.first is None or threads.first >= LARGE_PIECE:
        found.append('large pieces: the first flush began only after %s bytes were written' % threads.first)

    found += controls(work)
    for problem in found:
        print('FAIL: ' + problem)
    shutil.rmtree(work, ignore_errors=True)
    print('flush order: ' + ('wrong' if found else 'every piece deleted only after its bytes were flushed'))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
