"""The progress line: on a terminal, one line redrawn in place at most 10 times a second with
the piece, the percent, the bytes done of all, the rate and the time left, taken off at the
end; nothing on a standard error that is no terminal; nothing at all with -q."""
import os
import re
import unittest

from terminal import MiB, TerminalCase, big_file

SIZE = r"\d+(\.\d)? (B|KiB|MiB|GiB)"
LINE = re.compile(r"(?P<name>\S+)  (?P<percent>\d+)%  (?P<done>" + SIZE + r") / (?P<total>" + SIZE + r")  "
                  r"(" + SIZE + r"/s  \d+:\d\d(:\d\d)?|--/s  -:--)\x1b\[K")
PIECES = 256


class Progress(TerminalCase):
    def setUp(self):
        super().setUp()
        big_file(self.path("big.bin"), PIECES)

    def drawings(self, output):
        """Each drawing of the line: what follows a carriage return up to the next one."""
        parts = output.split("\r")
        self.assertEqual(parts[0], "", "something came before the first drawing")
        return parts[1:]

    def check_line(self, run, piece_names):
        self.assertEqual(run.code, 0, run.output)
        drawings = self.drawings(run.output)
        # The last one takes the line off again.
        self.assertEqual(drawings[-1], "\x1b[K")
        lines = drawings[:-1]
        self.assertTrue(lines, run.output)
        percents = []
        for line in lines:
            match = LINE.fullmatch(line)
            self.assertIsNotNone(match, repr(line))
            self.assertIn(match["name"], piece_names)
            self.assertEqual(match["total"], "%d MiB" % PIECES)
            percents.append(int(match["percent"]))
        self.assertEqual(percents, sorted(percents))
        # At most 10 drawings a second, the first one at once.
        self.assertLessEqual(len(lines), 1 + run.seconds * 10, (len(lines), run.seconds))
        return lines

    def test_split_and_combine_draw_the_line_on_a_terminal(self):
        names = ["big.bin.%03d.split" % n for n in range(1, 17)]
        run = self.run_in_pty("split", "-s", "16M", "big.bin")
        lines = self.check_line(run, names)
        print("split: %d drawings in %.2f s" % (len(lines), run.seconds))

        os.remove(self.path("big.bin"))
        run = self.run_in_pty("combine", "big.bin.001.split")
        lines = self.check_line(run, names)
        print("combine: %d drawings in %.2f s" % (len(lines), run.seconds))

    def test_a_long_name_is_cut_to_fit_the_width(self):
        """Its end is shown after "...", cut between characters: a name of characters of three
        bytes is cut inside one in most drawings unless the cut moves on to the next."""
        file = "big.bin"
        for long_name in ["a-file-with-a-rather-long-name-" + "x" * 60 + ".bin", "\u30c7\u30fc\u30bf" * 20 + ".bin"]:
            with self.subTest(long_name):
                os.rename(self.path(file), self.path(long_name))
                file = long_name
                run = self.run_in_pty("split", "-s", "64M", long_name, columns=80)
                self.assertEqual(run.code, 0, run.output)
                for line in self.drawings(run.output)[:-1]:
                    shown = line[:-len("\x1b[K")]
                    self.assertLess(len(shown.encode()), 80, shown)
                    self.assertTrue(shown.startswith("...") and ".split  " in shown, shown)
                    self.assertNotIn("\ufffd", shown)

    def test_nothing_when_standard_error_is_no_terminal_or_with_q(self):
        run = self.run_piped("split", "-s", "16M", "big.bin")
        self.assertEqual((run.code, run.out, run.err), (0, "", ""))
        os.remove(self.path("big.bin"))
        run = self.run_in_pty("combine", "-q", "big.bin.001.split")
        self.assertEqual((run.code, run.output), (0, ""))
        self.assertEqual(os.path.getsize(self.path("big.bin")), PIECES * MiB)


if __name__ == "__main__":
    unittest.main()
