"""Each question of the combine asked on the terminal as [y/N]: answered y, n, Ctrl+C, -y, and
refused where there is no terminal to ask on. Every file is checked byte for byte."""
import os
import unittest

from terminal import TerminalCase, pattern_bytes

SOURCE = pattern_bytes(10 * 1024 + 100, 11)


class Questions(TerminalCase):
    def split_set(self):
        self.write("a.bin", SOURCE)
        self.assertEqual(self.run_piped("split", "-s", "2", "a.bin").code, 0)

    def existing_file(self):
        """The set of a.bin, with another file under its name."""
        self.split_set()
        self.write("a.bin", b"another file of the same name")

    def stopped_join(self, output="a.bin.split.part"):
        """The set of a.bin as a join that stopped leaves it: pieces 1 and 2 in its part file, 3
        to 6 left."""
        self.split_set()
        os.remove(self.path("a.bin"))
        self.write(output, SOURCE[:4096])
        for ordinal in (1, 2):
            os.remove(self.path("a.bin.%03d.split" % ordinal))

    def stopped_join_of_an_earlier_version(self):
        """The same, as an earlier version left it: pieces 1 and 2 in a.bin itself."""
        self.stopped_join("a.bin")

    def test_replace_an_existing_file(self):
        question = self.path("a.bin") + " already exists. Replace it with the joined pieces?"
        self.check_question(self.existing_file, question, "a.bin.001.split")

    def test_continue_a_stopped_join(self):
        question = "a.bin.split.part holds pieces 1 to 2 of 6. Continue the join with the rest?"
        self.check_question(self.stopped_join, question, "a.bin.004.split")

    def test_continue_a_join_stopped_by_an_earlier_version(self):
        question = "a.bin holds pieces 1 to 2 of 6. Continue the join with the rest?"
        self.check_question(self.stopped_join_of_an_earlier_version, question, "a.bin.004.split")

    def test_continue_a_join_that_no_check_file_proves_only_when_a_person_says_so(self):
        """Without a check file, a file as long as the first pieces may be any file: -y does not
        answer for the user, only a person at the terminal does, and No is the default. So for a
        join in its part file and for one an earlier version stopped under the final name."""
        for output in ("a.bin.split.part", "a.bin"):
            question = ("%s is as long as pieces 1 to 2 of 6, but without a check file it cannot be proven to hold "
                        "them. Continue the join with the rest?" % output)
            for how, options, answer in (("y", (), b"y\n"), ("Enter", (), b"\n"), ("-y, then y", ("-y",), b"y\n"),
                                         ("-y, then n", ("-y",), b"n\n"), ("-y, no terminal", ("-y",), None)):
                with self.subTest(output=output, how=how):
                    for name in os.listdir(self.work):
                        os.remove(self.path(name))
                    self.stopped_join(output)
                    os.remove(self.path("a.bin.split.sha256"))
                    before = self.contents()
                    if answer is None:
                        run = self.run_piped("combine", *options, "a.bin.004.split")
                        self.assertEqual((run.code, run.out), (1, ""))
                        self.assertEqual(run.err, "tesselo: " + question +
                                         " No terminal to answer on: run again at a terminal to answer it.\n")
                        self.assertEqual(self.contents(), before)
                        continue
                    run = self.run_in_pty("combine", *options, "a.bin.004.split", answers=[answer])
                    self.assertIn("tesselo: " + question + " [y/N] ", run.output)
                    if answer == b"y\n":
                        self.assertEqual(run.code, 0, run.output)
                        self.assertEqual(self.contents(), {"a.bin": self.digest(SOURCE)})
                    else:
                        self.assertEqual(run.code, 1, run.output)
                        self.assertEqual(self.contents(), before)

    def test_a_file_that_does_not_end_in_the_start_of_the_next_piece_is_refused_unasked(self):
        for output in ("a.bin.split.part", "a.bin"):
            with self.subTest(output=output):
                for name in os.listdir(self.work):
                    os.remove(self.path(name))
                self.stopped_join(output)
                os.remove(self.path("a.bin.split.sha256"))
                self.write(output, SOURCE[:4096] + b"junk")
                before = self.contents()
                run = self.run_in_pty("combine", "-y", "a.bin.004.split", answers=[b"y\n"])
                self.assertEqual(run.code, 1, run.output)
                self.assertNotIn("[y/N]", run.output)
                self.assertIn("tesselo: The set is incomplete: a.bin.001.split to a.bin.002.split are missing, and %s "
                              "does not hold them." % output, run.output)
                self.assertEqual(self.contents(), before)

    def test_replace_an_earlier_set_in_a_split(self):
        question = "a.bin.001.split to a.bin.006.split already exist. Replace them with the new pieces?"
        self.check_question(self.split_set, question, "a.bin", command=("split", "-s", "1"),
                            done={"a.bin": self.digest(SOURCE), **{
                                "a.bin.%03d.split" % n: self.digest(SOURCE[(n - 1) * 1024:n * 1024])
                                for n in range(1, 12)}})

    def check_question(self, prepare, question, piece, command=("combine",), done=None):
        done = done or {"a.bin": self.digest(SOURCE)}
        for how in ("y", "n", "Ctrl+C", "no terminal", "-y without a terminal"):
            with self.subTest(how=how):
                for name in os.listdir(self.work):
                    os.remove(self.path(name))
                prepare()
                before = self.contents()
                if how == "no terminal":
                    run = self.run_piped(*command, piece)
                    self.assertEqual((run.code, run.out), (1, ""))
                    self.assertEqual(run.err, "tesselo: " + question +
                                     " No terminal to answer on: run again with -y to answer yes.\n")
                    self.assertEqual(self.contents(), before)
                    continue
                if how == "-y without a terminal":
                    run = self.run_piped(*command, "-y", piece)
                    self.assertEqual((run.code, run.out, run.err), (0, "", ""))
                    self.assertEqual(self.without_check_file(), done)
                    continue
                answer = {"y": b"y\n", "n": b"n\n", "Ctrl+C": b"\x03"}[how]
                run = self.run_in_pty(*command, piece, answers=[answer])
                self.assertIn("tesselo: " + question + " [y/N] ", run.output)
                if how == "y":
                    self.assertEqual(run.code, 0, run.output)
                    self.assertEqual(self.without_check_file(), done)
                else:
                    self.assertEqual(run.code, 1 if how == "n" else 130, run.output)
                    self.assertEqual(self.contents(), before)

    def without_check_file(self):
        return {n: d for n, d in self.contents().items() if not n.endswith(".sha256")}

    def digest(self, data):
        import hashlib
        return hashlib.sha256(data).hexdigest()


if __name__ == "__main__":
    unittest.main()
