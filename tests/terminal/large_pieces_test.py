"""Pieces of 2 GiB and more, cut and joined by the program in a script (a test of its own: it
writes gigabytes)."""
import os
import subprocess
import unittest

from terminal import TerminalCase


class LargePieces(TerminalCase):
    def test_pieces_of_2_gib_and_more_round_trip_and_sha256sum_reads_their_check_file(self):
        # A sparse source, two pieces: 2 GiB (a size refused once) and 3 bytes, marked at the edges.
        piece = 2 << 30
        marks = {0: b"a", piece - 1: b"b", piece: b"c", piece + 2: b"d"}
        with open(self.path("disc.img"), "wb") as f:
            f.truncate(piece + 3)
            for at, mark in marks.items():
                f.seek(at)
                f.write(mark)
        run = self.run_piped("split", "-s", "2G", "disc.img", timeout=600)
        self.assertEqual((run.code, run.out, run.err), (0, "", ""))
        self.assertEqual(os.path.getsize(self.path("disc.img.001.split")), piece)
        self.assertEqual(self.read("disc.img.002.split"), b"c\0d")
        check = subprocess.run(["sha256sum", "-c", "--quiet", "disc.img.split.sha256"], cwd=self.work,
                               capture_output=True, text=True)
        self.assertEqual((check.returncode, check.stdout, check.stderr), (0, "", ""))

        os.rename(self.path("disc.img"), self.path("disc.img.before"))
        run = self.run_piped("combine", "disc.img.001.split", timeout=600)
        self.assertEqual((run.code, run.out, run.err), (0, "", ""))
        self.assertEqual(sorted(os.listdir(self.work)), ["disc.img", "disc.img.before"])
        subprocess.run(["cmp", self.path("disc.img"), self.path("disc.img.before")], check=True)


if __name__ == "__main__":
    unittest.main()
