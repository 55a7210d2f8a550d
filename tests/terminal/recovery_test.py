"""split -r: recovery files beside the pieces that par2 reads, from a script."""
import os
import re
import subprocess
import unittest

from terminal import TerminalCase, pattern_bytes


class Recovery(TerminalCase):
    def recovery_files(self, base):
        return sorted(n for n in os.listdir(self.work) if n.startswith(base + ".split.") and n.endswith(".par2"))

    def test_a_count_or_a_percentage_of_the_pieces(self):
        for word, count, names in [
            ("2", 2, ["a.bin.split.par2", "a.bin.split.vol0+1.par2", "a.bin.split.vol1+1.par2"]),
            ("--recovery=10%", 3, ["a.bin.split.par2", "a.bin.split.vol0+1.par2", "a.bin.split.vol1+2.par2"]),
            ("100%", 21, None),
        ]:
            with self.subTest(word=word):
                for name in os.listdir(self.work):
                    os.remove(self.path(name))
                source = pattern_bytes(20 * 1024 + 9, 4)
                self.write("a.bin", source)
                option = (word,) if word.startswith("--") else ("-r", word)
                run = self.run_piped("split", "-s", "1", *option, "a.bin")
                self.assertEqual((run.code, run.out, run.err), (0, "", ""))
                files = self.recovery_files("a.bin")
                if names:
                    self.assertEqual(files, names)
                # Every recovery file listed in the check file, which sha256sum passes.
                with open(self.path("a.bin.split.sha256")) as f:
                    listed = [line.split("  ", 1)[1].rstrip("\n") for line in f if not line.startswith("#")]
                self.assertEqual(sorted(listed[21:]), files)
                self.assertEqual(listed[21], "a.bin.split.par2")
                self.assertEqual(subprocess.run(["sha256sum", "-c", "--quiet", "a.bin.split.sha256"],
                                                cwd=self.work).returncode, 0)
                # par2 finds the recovery slices asked for, and the set whole.
                verify = subprocess.run(["par2", "verify", "a.bin.split.par2"], cwd=self.work,
                                        capture_output=True, text=True)
                self.assertEqual(verify.returncode, 0, verify.stdout[-500:])
                found = re.findall(r"including (\d+) recovery blocks", verify.stdout)
                self.assertEqual(sum(int(n) for n in found), count)

    def test_a_wrong_count_is_a_usage_error_and_writes_nothing(self):
        self.write("a.bin", pattern_bytes(3000, 1))
        before = self.contents()
        for args, message in [
            (["split", "-s", "1", "-r", "0", "a.bin"], "'0' is not a number of recovery pieces"),
            (["split", "-s", "1", "-r", "x", "a.bin"], "'x' is not a number of recovery pieces"),
            (["split", "-s", "1", "-r", "101%", "a.bin"], "'101%' is not a number of recovery pieces"),
            (["split", "-s", "1", "-r", "32769", "a.bin"], "'32769' is not a number of recovery pieces"),
            (["split", "-s", "1", "a.bin", "-r"], "option -r needs a number of pieces"),
            (["combine", "-r", "1", "a.bin.001.split"], "unknown option -r"),
        ]:
            with self.subTest(args=args):
                run = self.run_piped(*args)
                self.assertEqual(run.code, 2)
                self.assertIn(message, run.err)
                self.assertEqual(self.contents(), before)

    def test_more_pieces_than_recovery_covers_is_refused_before_writing(self):
        with open(self.path("big.bin"), "wb") as f:
            f.truncate(32768 * 1024 + 1)
        before = self.contents()
        run = self.run_piped("split", "-s", "1", "-r", "1", "big.bin")
        self.assertEqual(run.code, 1)
        self.assertEqual(run.err, "tesselo: '1' would cut this file into 32769 pieces, and recovery files cover at "
                                  "most 32768: enter at least 2 K, or split without recovery files.\n")
        self.assertEqual(self.contents(), before)


if __name__ == "__main__":
    unittest.main()
