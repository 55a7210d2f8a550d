#!/usr/bin/env python3
"""The reports of bench/run.sh, printed from hyperfine's JSON exports.

    report.py ratios JSON [COMMAND [NAME]]   the table of a run, as ratios to cp or to COMMAND
    report.py timings JSON                   the combine against its peers, the round trip
    report.py terminal JSON                  the terminal commands against the dialogs' jobs
    report.py check JSON                     what the check file costs
    report.py fs-run JSON                    one run of the fs mode: the ratios to the peers
    report.py fs-summary RUNS                every run of the fs mode listed in RUNS, one line each
    report.py durable JSON...                the proven join against its durable peer, with the spread
                                             and the CPU time; the runs of several exports merged
    report.py sharing SOURCE PIECE OFFSET    whether PIECE has the blocks of SOURCE from OFFSET on
    report.py memory ROWS IDLE               the peak memory: the rows run.sh measured (tab-separated)

The commands are looked up by the names run.sh gives them (hyperfine -n). Ratios are taken on
the median and the fastest run; the mean and its spread are shown but not compared, since a few
slow runs move the mean most.
"""
import argparse
import json
import re
import statistics
import subprocess

# The peer of the combine in the fs mode: the pieces joined by cat, the output synced, the
# pieces removed, so that it is as durable as the combine.
FS_CAT_PEER = "cat pieces > f, sync f, rm pieces"

FS_TARGETS = """
Ratios of medians from one hyperfine run each. Split and combine are with the check file unless said.
Targets: ext4: split <= 1.1 x max(cp, dgst) (stretch: <= 0.7 x dgst); combine <= 1.0 x the cat
peer at 102400 K and 1440 K, <= 1.1 x at 1 K. btrfs and XFS, pieces that fall on the 4 KiB
blocks (102400 K, 1440 K): split and combine <= 1.1 x dgst; combine without a check file
<= 1.1 x the cat peer."""


def results(path):
    with open(path) as export:
        return json.load(export)["results"]


def medians(path):
    return {r["command"]: r["median"] for r in results(path)}


def ratios(path, reference="cp", name="cp"):
    runs = results(path)
    ref = next(r for r in runs if r["command"] == reference)
    width = max(30, *(len(r["command"]) for r in runs))
    to_median, to_min = f"x {name} (median)", f"x {name} (min)"
    print(f"| {'command':<{width}} |  mean ± σ (s) | median (s) | min (s) | {to_median} | {to_min} |")
    print(f"|{'-' * (width + 2)}|--------------:|-----------:|--------:|{'-' * (len(to_median) + 1)}:"
          f"|{'-' * (len(to_min) + 1)}:|")
    for r in runs:
        print(f"| {r['command']:<{width}} | {r['mean']:.3f} ± {r['stddev'] or 0:.3f} | {r['median']:>10.3f} "
              f"| {r['min']:>7.3f} | {r['median'] / ref['median']:>{len(to_median)}.2f} "
              f"| {r['min'] / ref['min']:>{len(to_min)}.2f} |")


def timings(path):
    m = medians(path)
    combine, durable = m["Tesselo combine"], m["cat pieces > file, sync file, rm pieces"]
    unflushed = m["Tesselo combine, not flushed"]
    print(f"\ncombine (medians): {combine:.3f} s, x{combine / durable:.2f} its durable peer"
          f" (cat pieces > file, sync file, rm pieces); not flushed {unflushed:.3f} s,"
          f" so the flushes cost x{combine / unflushed:.2f}")
    ours, theirs = m["Tesselo split"] + combine, m["split, cat, rm pieces"]
    print(f"\nround trip (medians): Tesselo split + combine {ours:.3f} s, split, cat, rm pieces {theirs:.3f} s,"
          f" ratio {ours / theirs:.2f}")


def terminal(path):
    m = medians(path)
    for job in ("split", "combine"):
        dialog, quiet = m[f"{job}: the dialog job"], m[f"tesselo {job} -q"]
        pty, drawn = m[f"tesselo {job} -q, in a pty"], m[f"tesselo {job}, progress in a pty"]
        print(f"{job} (medians): tesselo x{quiet / dialog:.3f} the dialog job; the progress line x{drawn / pty:.3f}")


def check(path):
    m = medians(path)
    dgst = m["openssl dgst -sha256"]
    split, slower = m["Tesselo split, with its check file"], max(m["cp"], dgst)
    combine, bare = m["Tesselo combine, with the check file"], m["Tesselo combine, without it"]
    print(f"\nsplit with its check file (medians): x{split / slower:.2f} the slower of cp and openssl dgst -sha256,"
          f" x{split / dgst:.2f} openssl dgst -sha256")
    print(f"combine with the check file (medians): x{combine / bare:.2f} the same combine without it")


def fs_run(path):
    """Each row's median and fastest run, and for Tesselo's jobs the ratio of the median to the
    target's peer (split: the slower of cp and openssl dgst; combine: the durable cat) and to
    openssl dgst -sha256 of the same bytes."""
    runs = results(path)
    m = {r["command"]: r["median"] for r in runs}
    dgst = m["openssl dgst -sha256"]
    peers = {"split": ("max(cp, dgst)", max(m["cp"], dgst)), "combine": ("cat peer", m[FS_CAT_PEER])}
    print("| command                              | median (s) | min (s) | x peer | peer          | x dgst |")
    print("|--------------------------------------|-----------:|--------:|-------:|---------------|-------:|")
    for r in runs:
        ratio, peer, to_dgst = "", "", ""
        if r["command"].startswith("Tesselo"):
            peer, time = peers[r["command"].split()[1].rstrip(",")]
            ratio, to_dgst = f"{r['median'] / time:.2f}", f"{r['median'] / dgst:.2f}"
        print(f"| {r['command']:<36} | {r['median']:>10.3f} | {r['min']:>7.3f} | {ratio:>6} | {peer:<13} "
              f"| {to_dgst:>6} |")


def durable(paths):
    """Each command's median and the spread of its runs, its CPU time (user and system, the
    median of the runs' means), and the ratio of its median to the durable cat peer's. The runs
    of every export given are taken together: one export of a hyperfine run, or one per round
    of the interleaved runs."""
    times, cpu = {}, {}
    for path in paths:
        for r in results(path):
            times.setdefault(r["command"], []).extend(r["times"])
            cpu.setdefault(r["command"], []).append(r["user"] + r["system"])
    medians = {command: statistics.median(runs) for command, runs in times.items()}
    peer = medians[FS_CAT_PEER]
    width = max(len(command) for command in times)
    print(f"| {'command':<{width}} | runs | median (s) | min (s) | max (s) |   σ (s) | CPU (s) | x peer (median) |")
    print(f"|{'-' * (width + 2)}|-----:|-----------:|--------:|--------:|--------:|--------:|----------------:|")
    for command in sorted(times, key=lambda command: (command == FS_CAT_PEER, command)):
        runs = times[command]
        spread = statistics.stdev(runs) if len(runs) > 1 else 0
        print(f"| {command:<{width}} | {len(runs):>4} | {medians[command]:>10.3f} | {min(runs):>7.3f} "
              f"| {max(runs):>7.3f} | {spread:>7.3f} | {statistics.median(cpu[command]):>7.3f} "
              f"| {medians[command] / peer:>15.2f} |")


def fs_summary(runs_list):
    """One line per run of the fs mode: the ratios of the medians that the targets speak of."""
    print("| file system | pieces   | split x max(cp, dgst) | split x dgst | combine x cat peer "
          "| combine, no check file x cat peer | combine x dgst |")
    print("|-------------|----------|----------------------:|-------------:|-------------------:"
          "|----------------------------------:|---------------:|")
    with open(runs_list) as lines:
        for line in lines:
            name, piece_k, path = line.split()
            m = medians(path)
            dgst, cat = m["openssl dgst -sha256"], m[FS_CAT_PEER]
            split = m["Tesselo split, with its check file"]
            combine, bare = m["Tesselo combine, with the check file"], m["Tesselo combine, without it"]
            print(f"| {name:<11} | {piece_k + ' K':<8} | {split / max(m['cp'], dgst):>21.2f} | {split / dgst:>12.2f} "
                  f"| {combine / cat:>18.2f} | {bare / cat:>33.2f} | {combine / dgst:>14.2f} |")
    print(FS_TARGETS)


def extents(path):
    """The size of a block and the extents of the file: (first block, blocks, physical block)."""
    out = subprocess.run(["filefrag", "-v", path], check=True, capture_output=True, text=True).stdout
    block = int(re.search(r"blocks of (\d+) bytes", out).group(1))
    found = re.finditer(r"^\s*\d+:\s*(\d+)\.\.\s*(\d+):\s*(\d+)\.\.\s*\d+:", out, re.M)
    return block, [(int(m[1]), int(m[2]) - int(m[1]) + 1, int(m[3])) for m in found]


def sharing(source_path, piece_path, offset):
    """Whether the blocks of the piece are those of the source from offset bytes on (shared, not
    shared or partly shared), by the physical blocks that filefrag gives for both."""
    block, source = extents(source_path)
    piece_block, piece = extents(piece_path)
    assert block == piece_block
    total = sum(count for _, count, _ in piece)
    same = 0
    if offset % block == 0:
        shift = offset // block
        for start, count, physical in piece:
            for source_start, source_count, source_physical in source:
                low = max(start + shift, source_start)
                high = min(start + shift + count, source_start + source_count)
                if low < high and physical - (start + shift) == source_physical - source_start:
                    same += high - low
    verdict = "shared" if total and same == total else "partly shared" if same else "not shared"
    print(f"{verdict} ({same} of {total} blocks of {block} bytes)")


def memory(rows, idle):
    """The peak resident memory (KiB) of each split and combine that run.sh measured."""
    print("| source                       | pieces | split peak RSS (KiB) | combine peak RSS (KiB) |")
    print("|------------------------------|-------:|---------------------:|-----------------------:|")
    with open(rows) as lines:
        for line in lines:
            label, pieces, split, combine = line.rstrip("\n").split("\t")
            print(f"| {label:<28} | {pieces:>6} | {split:>20} | {combine:>22} |")
    print(f"\ntarget: under 16 MiB (16384 KiB) in every row; the driver itself, opening no file: {idle} KiB")


def main():
    parser = argparse.ArgumentParser(description="The reports of bench/run.sh.")
    reports = parser.add_subparsers(dest="report", required=True)
    table = reports.add_parser("ratios")
    table.add_argument("json")
    table.add_argument("reference", nargs="?", default="cp")
    table.add_argument("name", nargs="?", default="cp")
    for name in ("timings", "terminal", "check", "fs-run"):
        reports.add_parser(name).add_argument("json")
    reports.add_parser("durable").add_argument("json", nargs="+")
    reports.add_parser("fs-summary").add_argument("runs")
    shared = reports.add_parser("sharing")
    shared.add_argument("source")
    shared.add_argument("piece")
    shared.add_argument("offset", type=int)
    peaks = reports.add_parser("memory")
    peaks.add_argument("rows")
    peaks.add_argument("idle")
    args = parser.parse_args()

    if args.report == "ratios":
        ratios(args.json, args.reference, args.name)
    elif args.report == "timings":
        timings(args.json)
    elif args.report == "terminal":
        terminal(args.json)
    elif args.report == "check":
        check(args.json)
    elif args.report == "fs-run":
        fs_run(args.json)
    elif args.report == "durable":
        durable(args.json)
    elif args.report == "fs-summary":
        fs_summary(args.runs)
    elif args.report == "sharing":
        sharing(args.source, args.piece, args.offset)
    else:
        memory(args.rows, args.idle)


if __name__ == "__main__":
    main()
