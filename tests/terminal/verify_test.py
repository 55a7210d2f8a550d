"""tesselo verify: each piece held against the check file, one line per piece as sha256sum -c
prints them, and a summary; intact, damaged, missing and foreign sets, with every file as it was."""
import os
import subprocess
import unittest

from terminal import PROGRAM, TerminalCase, environment, pattern_bytes

SOURCE = pattern_bytes(5 * 1024 + 300, 5)


def names(*ordinals):
    return ["r.doc.%03d.split" % n for n in ordinals]


class Verify(TerminalCase):
    def setUp(self):
        super().setUp()
        self.write("r.doc", SOURCE)
        self.assertEqual(self.run_piped("split", "-s", "1", "r.doc").code, 0)

    def verify(self, name, code, verdicts, summary):
        """Checks the lines of verify, and of verify -q: as sha256sum --quiet, only the pieces not OK,
        and the summary only of a set that is not whole."""
        before = self.contents()
        run = self.run_piped("verify", name)
        expected = "".join("%s: %s\n" % pair for pair in verdicts) + summary + "\n"
        self.assertEqual((run.code, run.out, run.err), (code, expected, ""))
        quiet = self.run_piped("verify", "-q", name)
        expected = "".join("%s: %s\n" % pair for pair in verdicts if pair[1] != "OK") + (summary + "\n" if code else "")
        self.assertEqual((quiet.code, quiet.out, quiet.err), (code, expected, ""))
        self.assertEqual(self.contents(), before)

    def test_an_intact_set_from_a_piece_or_the_check_file_as_sha256sum_sees_it(self):
        for name in ("r.doc.003.split", "r.doc.split.sha256", self.path("r.doc.006.split")):
            with self.subTest(name=name):
                self.verify(name, 0, [(n, "OK") for n in names(1, 2, 3, 4, 5, 6)], "r.doc: all 6 pieces OK")
        peer = subprocess.run(["sha256sum", "-c", "--strict", "r.doc.split.sha256"], cwd=self.work,
                              capture_output=True, text=True)
        self.assertEqual(peer.returncode, 0)
        self.assertEqual(peer.stdout, "".join("%s: OK\n" % n for n in names(1, 2, 3, 4, 5, 6)))

    def test_damaged_missing_and_foreign_pieces_are_named(self):
        piece = bytearray(self.read("r.doc.002.split"))
        piece[500] ^= 1
        self.write("r.doc.002.split", bytes(piece))
        self.write("r.doc.004.split", self.read("r.doc.004.split")[:-1])
        os.remove(self.path("r.doc.006.split"))
        self.write("r.doc.007.split", b"x" * 300)
        self.verify("r.doc.001.split", 1,
                    [("r.doc.001.split", "OK"), ("r.doc.002.split", "DAMAGED"), ("r.doc.003.split", "OK"),
                     ("r.doc.004.split", "DAMAGED"), ("r.doc.005.split", "OK"), ("r.doc.006.split", "MISSING"),
                     ("r.doc.007.split", "NOT IN THE CHECK FILE")],
                    "r.doc: 3 of 6 pieces OK, 2 DAMAGED, 1 MISSING, 1 NOT IN THE CHECK FILE")

    def test_a_piece_of_another_file_of_the_same_length_is_damaged(self):
        self.write("r.doc.003.split", pattern_bytes(1024, 99))
        self.verify("r.doc.003.split", 1, [(n, "DAMAGED" if n.endswith("003.split") else "OK")
                                           for n in names(1, 2, 3, 4, 5, 6)],
                    "r.doc: 5 of 6 pieces OK, 1 DAMAGED")

    def test_a_set_is_found_from_its_original_name_and_from_any_piece_past_999(self):
        self.write("e.bin", pattern_bytes(1000 * 1024 + 10, 6))
        self.write("abcdef.split", pattern_bytes(3000, 7))
        for source in ("e.bin", "abcdef.split"):
            self.assertEqual(self.run_piped("split", "-s", "1", source).code, 0)
        everything = ["e.bin.%03d.split" % n for n in range(1, 1002)]
        for name, verdicts, summary in [
            ("e.bin.1000.split", everything, "e.bin: all 1001 pieces OK"),
            ("e.bin.1001.split", everything, "e.bin: all 1001 pieces OK"),
            ("e.bin", everything, "e.bin: all 1001 pieces OK"),
            ("r.doc", names(1, 2, 3, 4, 5, 6), "r.doc: all 6 pieces OK"),
            # No piece's name, so the original's, though it ends as a piece's does.
            ("abcdef.split", ["abcdef.split.%03d.split" % n for n in (1, 2, 3)], "abcdef.split: all 3 pieces OK"),
        ]:
            with self.subTest(name=name):
                self.verify(name, 0, [(n, "OK") for n in verdicts], summary)
        # Without the original or any piece beside it, the check file named is the original's.
        os.remove(self.path("r.doc"))
        for name in names(1, 2, 3, 4, 5, 6):
            os.remove(self.path(name))
        self.verify("r.doc", 1, [(n, "MISSING") for n in names(1, 2, 3, 4, 5, 6)],
                    "r.doc: 0 of 6 pieces OK, 6 MISSING")
        run = self.run_piped("verify", "clip.mkv")
        self.assertEqual((run.code, run.out, run.err), (1, "", "tesselo: clip.mkv.split.sha256 is not there: the set "
                                                               "of clip.mkv has no check file to verify it against.\n"))

    def test_a_name_that_ends_in_its_folder_is_named_as_given(self):
        before = self.contents()
        for name in ("r.doc/", "/"):
            with self.subTest(name=name):
                run = self.run_piped("verify", name)
                self.assertEqual((run.code, run.out, run.err),
                                 (1, "", "tesselo: %s is not a piece: the name of a piece ends in a number and "
                                         ".split, as in report.doc.001.split.\n" % name))
        self.assertEqual(self.contents(), before)

    def test_a_pipe_whose_reader_is_gone_stops_the_verify_as_sigpipe(self):
        self.write("s.bin", b"one piece")
        self.assertEqual(self.run_piped("split", "-s", "1", "s.bin").code, 0)
        before = self.contents()
        for name in ("r.doc.001.split", "s.bin.001.split"):
            with self.subTest(name=name):
                reader, writer = os.pipe()
                os.close(reader)
                try:
                    process = subprocess.Popen([PROGRAM, "verify", name], stdin=subprocess.DEVNULL, stdout=writer,
                                               stderr=subprocess.PIPE, cwd=self.work, env=environment(self.config))
                finally:
                    os.close(writer)
                _, err = process.communicate(timeout=60)
                self.assertEqual((process.returncode, err.decode()), (141, "tesselo: Stopped.\n"))
        self.assertEqual(self.contents(), before)

    def test_a_piece_that_cannot_be_read_is_unreadable(self):
        before = self.contents()
        os.chmod(self.path("r.doc.003.split"), 0)
        command = [PROGRAM, "verify", "r.doc.001.split"]
        # Root reads a file whatever its mode: the verify runs as a user who may not.
        if os.geteuid() == 0:
            for folder in (self.folder, self.work):
                os.chmod(folder, 0o755)
            command = ["setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups", *command]
        run = subprocess.run(command, cwd=self.work, env=environment(self.config), capture_output=True, text=True,
                             stdin=subprocess.DEVNULL)
        os.chmod(self.path("r.doc.003.split"), 0o644)
        self.assertEqual((run.returncode, run.stdout),
                         (1, "".join("%s: %s\n" % (n, "UNREADABLE" if n.endswith("003.split") else "OK")
                                     for n in names(1, 2, 3, 4, 5, 6)) + "r.doc: 5 of 6 pieces OK, 1 UNREADABLE\n"))
        self.assertTrue(run.stderr.startswith("tesselo: ") and "r.doc.003.split" in run.stderr, run.stderr)
        self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
        self.assertEqual(self.contents(), before)

    def test_no_check_file_an_unfinished_one_or_one_that_is_none(self):
        check = self.read("r.doc.split.sha256")
        os.remove(self.path("r.doc.split.sha256"))
        cases = [
            (None, "tesselo: r.doc.split.sha256 is not there: the set of r.doc has no check file to verify it "
                   "against.\n"),
            (b"".join(line for line in check.splitlines(True) if line.startswith(b"#")),
             "tesselo: The split of r.doc did not finish: split it again.\n"),
            (b"\x00\x01binary\xff\n", "tesselo: r.doc.split.sha256 cannot be read as the check file of these "
                                       "pieces: remove it to join them without checking.\n"),
            ("elsewhere.sha256", "tesselo: r.doc.split.sha256 is a link: it is not followed, so that no file "
                                 "elsewhere is read or written.\n"),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                if isinstance(text, str):
                    # A link to a true check file of the set is still only a link.
                    self.write(text, check)
                    os.remove(self.path("r.doc.split.sha256"))
                    os.symlink(text, self.path("r.doc.split.sha256"))
                elif text is not None:
                    self.write("r.doc.split.sha256", text)
                before = self.contents()
                run = self.run_piped("verify", "r.doc.001.split")
                self.assertEqual((run.code, run.out, run.err), (1, "", message))
                self.assertEqual(self.contents(), before)


if __name__ == "__main__":
    unittest.main()
