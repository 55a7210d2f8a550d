"""split and combine from a script: pipes, no display, exit codes and messages."""
import hashlib
import os
import subprocess
import unittest

from terminal import TerminalCase, pattern_bytes


class Commands(TerminalCase):
    def test_split_and_combine_round_trip_quietly_without_a_display(self):
        source = pattern_bytes(5000, 7)
        self.write("report.doc", source)
        run = self.run_piped("split", "-s", "1K", "report.doc")
        self.assertEqual((run.code, run.out, run.err), (0, "", ""))
        for ordinal in range(1, 6):
            piece = self.read("report.doc.%03d.split" % ordinal)
            self.assertEqual(piece, source[(ordinal - 1) * 1024:ordinal * 1024])
        self.assertFalse(os.path.exists(self.path("report.doc.006.split")))

        os.remove(self.path("report.doc"))
        run = self.run_piped("combine", "report.doc.003.split")
        self.assertEqual((run.code, run.out, run.err), (0, "", ""))
        self.assertEqual(self.read("report.doc"), source)
        self.assertFalse([n for n in os.listdir(self.work) if n.endswith(".split")])

    def test_split_without_a_size_takes_the_remembered_one_and_a_size_given_is_not_remembered(self):
        self.remember_size("2")
        ini = os.path.join(self.config, "Oxwald", "Tesselo.ini")
        with open(ini, "rb") as f:
            settings = f.read()
        source = pattern_bytes(5000, 3)
        self.write("a.bin", source)
        self.assertEqual(self.run_piped("split", "a.bin").code, 0)
        self.assertEqual(self.read("a.bin.001.split"), source[:2048])
        self.assertEqual(self.read("a.bin.003.split"), source[4096:])

        self.write("b.bin", source)
        self.assertEqual(self.run_piped("split", "--size=1", "b.bin").code, 0)
        self.assertEqual(self.read("b.bin.005.split"), source[4096:])
        with open(ini, "rb") as f:
            self.assertEqual(f.read(), settings)

    def test_split_without_a_size_and_none_remembered_is_a_usage_error(self):
        self.write("a.bin", b"abc")
        before = self.contents()
        run = self.run_piped("split", "a.bin")
        self.assertEqual(run.code, 2)
        self.assertEqual(run.err, "tesselo: No piece size is remembered yet: give one with -s SIZE.\n")
        self.assertEqual(self.contents(), before)

    def test_usage_errors_end_with_2_and_touch_nothing(self):
        self.write("a.bin", b"abc")
        before = self.contents()
        for args, message in [
            (["split"], "tesselo: split: no file named.\n"),
            (["combine"], "tesselo: combine: no file named.\n"),
            (["split", "-s", "1", "a.bin", "b.bin"], "tesselo: split: one file only, not b.bin.\n"),
            (["split", "-x", "a.bin"], "tesselo: unknown option -x.\n"),
            (["split", "a.bin", "-s"], "tesselo: option -s needs a size.\n"),
            (["combine", "-s", "1", "a.bin.001.split"], "tesselo: unknown option -s.\n"),
            (["combine", "--size=1", "a.bin.001.split"], "tesselo: unknown option --size=1.\n"),
            (["split", "--frobnicate", "a.bin"], "tesselo: unknown option --frobnicate.\n"),
            (["split", "-s", "0", "a.bin"], "tesselo: '0' is not a valid piece size: enter 1 to 2147483647 K.\n"),
            (["split", "-s", "12a", "a.bin"], "tesselo: '12a' is not a valid integer value.\n"),
            (["split", "-s", "2T", "a.bin"], "tesselo: '2T' is not a valid piece size: enter 1 to 2147483647 K.\n"),
            (["split", "-s", "1", ""], "tesselo: split: no file named.\n"),
            (["combine", ""], "tesselo: combine: no file named.\n"),
            (["verify", ""], "tesselo: verify: no file named.\n"),
        ]:
            with self.subTest(args=args):
                run = self.run_piped(*args)
                self.assertEqual(run.code, 2)
                self.assertEqual(run.out, "")
                self.assertEqual(run.err, message + "Try 'tesselo --help' for more information.\n")
                self.assertEqual(self.contents(), before)

    def test_failures_end_with_1_and_say_what_the_box_says(self):
        self.write("a.bin", pattern_bytes(3000, 1))
        run = self.run_piped("split", "-s", "1", "missing.bin")
        self.assertEqual(run.code, 1)
        self.assertTrue(run.err.startswith("tesselo: ") and "missing.bin" in run.err, run.err)

        self.assertEqual(self.run_piped("split", "-s", "1", "a.bin").code, 0)
        os.remove(self.path("a.bin.002.split"))
        os.remove(self.path("a.bin"))
        before = self.contents()
        run = self.run_piped("combine", "a.bin.001.split")
        self.assertEqual(run.code, 1)
        self.assertIn("a.bin.002.split", run.err)
        self.assertTrue(run.err.startswith("tesselo: "), run.err)
        self.assertEqual(self.contents(), before)

    def test_a_damaged_piece_stops_the_join_and_names_the_piece_to_get_again(self):
        source = pattern_bytes(5000, 9)
        self.write("a.bin", source)
        self.assertEqual(self.run_piped("split", "-s", "1", "a.bin").code, 0)
        os.remove(self.path("a.bin"))
        piece = bytearray(self.read("a.bin.003.split"))
        piece[10] ^= 0x40
        self.write("a.bin.003.split", bytes(piece))
        before = self.contents()
        damaged = ("tesselo: a.bin.003.split is damaged: its contents are not those it had when the file was split. "
                   "Get a good copy of a.bin.003.split, then combine again.\n")
        run = self.run_piped("combine", "a.bin.001.split")
        self.assertEqual((run.code, run.out, run.err), (1, "", damaged))
        self.assertEqual(self.read("a.bin.split.part"), source[:2048])
        after = self.contents()
        self.assertNotIn("a.bin", after)
        for name in ("a.bin.003.split", "a.bin.004.split", "a.bin.005.split", "a.bin.split.sha256"):
            self.assertEqual(after[name], before[name], name)
        self.assertNotIn("a.bin.001.split", after)
        # Until the piece is replaced, combining again fails the same way and changes nothing.
        after = self.contents()
        run = self.run_piped("combine", "-y", "a.bin.004.split")
        self.assertEqual((run.code, run.out, run.err), (1, "", damaged))
        self.assertEqual(self.contents(), after)
        self.write("a.bin.003.split", source[2048:3072])
        run = self.run_piped("combine", "-y", "a.bin.004.split")
        self.assertEqual((run.code, run.out, run.err), (0, "", ""))
        self.assertEqual(self.contents(), {"a.bin": hashlib.sha256(source).hexdigest()})

    def test_a_join_whose_pieces_stay_says_which_and_ends_with_3(self):
        source = pattern_bytes(5000, 4)
        self.write("a.bin", source)
        self.assertEqual(self.run_piped("split", "-s", "1", "a.bin").code, 0)
        os.remove(self.path("a.bin"))
        # Root deletes a file whatever its mode: these pieces are made immutable instead.
        kept = [self.path("a.bin.002.split"), self.path("a.bin.003.split")]
        made = subprocess.run(["chattr", "+i", *kept], capture_output=True, text=True)
        if made.returncode != 0:
            self.skipTest("no immutable files here (chattr +i takes root and a file system that has them): " +
                          made.stderr.strip())
        try:
            run = self.run_piped("combine", "a.bin.001.split")
        finally:
            subprocess.run(["chattr", "-i", *kept], check=True)
        self.assertEqual((run.code, run.out), (3, ""))
        self.assertEqual(run.err, "tesselo: a.bin is joined, but pieces of it could not be deleted; delete them "
                         "yourself:\na.bin.002.split to a.bin.003.split: Operation not permitted.\n")
        self.assertEqual(self.read("a.bin"), source)
        self.assertEqual(sorted(os.listdir(self.work)), ["a.bin", "a.bin.002.split", "a.bin.003.split"])

    def test_help_lists_the_commands_and_options(self):
        for args in (["--help"], ["split", "--help"], ["combine", "--help"]):
            with self.subTest(args=args):
                run = self.run_piped(*args)
                self.assertEqual((run.code, run.err), (0, ""))
                for word in ("tesselo split [-s SIZE]", "tesselo combine [-y]", "tesselo verify", "--quiet", "--yes", "--size",
                             "3 joined, but pieces could not be deleted", "130", "1 K to 2147483647 K",
                             "fat32 (4194303 K", "cd (716800 K)", "dvd (4587520 K)", "bd (23592960 K)"):
                    self.assertIn(word, run.out)


if __name__ == "__main__":
    unittest.main()
