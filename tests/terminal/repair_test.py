"""tesselo repair, verify and combine with recovery files that par2 create made over the pieces: what
they rebuild, and what they refuse or stop with every file as it was."""
import os
import signal
import subprocess
import time
import unittest

from terminal import TerminalCase, big_file, pattern_bytes

SOURCE = pattern_bytes(4 * 12288 + 5001, 3)
PIECES = ["r.doc.%03d.split" % n for n in range(1, 6)]


class Repair(TerminalCase):
    def make_set(self, size="12", slice_bytes=12288, recovery=2):
        self.assertEqual(self.run_piped("split", "-q", "-s", size, "r.doc").code, 0)
        os.remove(self.path("r.doc"))
        pieces = sorted(n for n in os.listdir(self.work) if n.endswith(".split"))
        subprocess.run(["par2", "create", "-q", "-q", "-s%d" % slice_bytes, "-c%d" % recovery, "-n1",
                        "r.doc.split.par2", *pieces], cwd=self.work, check=True, capture_output=True)
        return {name: self.read(name) for name in pieces}

    def damage(self, name, at):
        piece = bytearray(self.read(name))
        piece[at] ^= 0x10
        self.write(name, bytes(piece))

    def sha256sum_passes(self):
        return subprocess.run(["sha256sum", "-c", "--quiet", "r.doc.split.sha256"], cwd=self.work,
                              capture_output=True).returncode == 0

    def test_verify_tells_then_repair_rebuilds_a_missing_and_a_damaged_piece(self):
        self.write("r.doc", SOURCE)
        pieces = self.make_set()
        os.remove(self.path("r.doc.001.split"))
        self.damage("r.doc.005.split", 4000)
        damaged = self.read("r.doc.005.split")
        before = self.contents()
        verify = self.run_piped("verify", "r.doc.002.split")
        self.assertEqual(verify.code, 1)
        self.assertTrue(verify.out.endswith(
            "r.doc: 3 of 5 pieces OK, 1 DAMAGED, 1 MISSING\n"
            "The recovery files can rebuild the 2 pieces that are missing or damaged\n"), verify.out)
        self.assertEqual(self.contents(), before)

        run = self.run_piped("repair", "r.doc.split.sha256")
        self.assertEqual((run.code, run.err), (0, ""))
        self.assertEqual(run.out, "r.doc.001.split: MISSING\nr.doc.005.split: DAMAGED\n"
                                  "r.doc.001.split: REBUILT\n"
                                  "r.doc.005.split: REBUILT (the damaged copy is kept as r.doc.005.split.damaged)\n"
                                  "r.doc: all 5 pieces OK\n")
        for name, data in pieces.items():
            self.assertEqual(self.read(name), data, name)
        self.assertEqual(self.read("r.doc.005.split.damaged"), damaged)
        self.assertTrue(self.sha256sum_passes())
        par2 = subprocess.run(["par2", "verify", "-q", "-q", "r.doc.split.par2"], cwd=self.work, capture_output=True)
        self.assertEqual(par2.returncode, 0)

    def test_one_more_lost_than_recovery_is_refused_by_repair_and_combine(self):
        self.write("r.doc", SOURCE)
        self.make_set()
        for name in ("r.doc.001.split", "r.doc.003.split", "r.doc.005.split"):
            os.remove(self.path(name))
        before = self.contents()
        message = ("tesselo: 3 pieces of r.doc are missing or damaged, more than the recovery files can rebuild: "
                   "1 more recovery slice is needed; find more of the pieces or more recovery volumes, then try "
                   "again.\n")
        for command in (["repair", "r.doc.002.split"], ["combine", "-y", "r.doc.002.split"]):
            run = self.run_piped(*command)
            self.assertEqual((run.code, run.err), (1, message), command)
            self.assertEqual(self.contents(), before)
        # par2 refuses it too.
        par2 = subprocess.run(["par2", "repair", "-q", "-q", "r.doc.split.par2"], cwd=self.work, capture_output=True)
        self.assertNotEqual(par2.returncode, 0)
        self.assertEqual(self.contents(), before)

    def test_combine_asks_and_rebuilds_only_with_yes(self):
        self.write("r.doc", SOURCE)
        self.make_set()
        os.remove(self.path("r.doc.003.split"))
        self.damage("r.doc.004.split", 0)
        before = self.contents()
        run = self.run_piped("combine", "r.doc.001.split")
        self.assertEqual(run.code, 1)
        self.assertIn("1 piece of r.doc is missing and 1 is damaged; the recovery files can rebuild them. "
                      "Rebuild them and join?", run.err)
        self.assertEqual(self.contents(), before)
        run = self.run_piped("combine", "-y", "r.doc.001.split")
        self.assertEqual((run.code, run.err), (0, ""))
        self.assertEqual(sorted(os.listdir(self.work)), ["r.doc"])
        self.assertEqual(self.read("r.doc"), SOURCE)

    def test_a_repair_killed_midway_is_continued(self):
        big_file(self.path("r.doc"), 96)
        source = self.read("r.doc")
        pieces = self.make_set(size="16M", slice_bytes=16 << 20, recovery=1)
        os.remove(self.path("r.doc.002.split"))
        before = self.contents()
        process = self.start("repair", "-q", "r.doc.001.split")
        deadline = time.monotonic() + 60
        while not os.path.exists(self.path("r.doc.002.split.rebuilding")) and process.poll() is None:
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.005)
        os.kill(process.pid, signal.SIGKILL)
        process.communicate()
        if process.returncode != -signal.SIGKILL:
            self.skipTest("the repair ended before it could be killed")
        # What a killed run leaves: its unproven rebuild, and its own lock file, which keeps no
        # later run out.
        after = {name: digest for name, digest in self.contents().items()
                 if name != "r.doc.002.split.rebuilding" and not name.startswith(".tesselo.")}
        self.assertEqual(after, before)
        run = self.run_piped("repair", "-q", "r.doc.001.split")
        self.assertEqual((run.code, run.err), (0, ""))
        self.assertEqual(self.read("r.doc.002.split"), pieces["r.doc.002.split"])
        self.assertNotIn("r.doc.002.split.rebuilding", os.listdir(self.work))
        self.assertTrue(self.sha256sum_passes())
        self.assertEqual(self.run_piped("combine", "-q", "r.doc.001.split").code, 0)
        self.assertEqual(self.read("r.doc"), source)

    def test_combine_stopped_while_rebuilding_changes_nothing(self):
        big_file(self.path("r.doc"), 96)
        self.make_set(size="16M", slice_bytes=16 << 20, recovery=1)
        os.remove(self.path("r.doc.002.split"))
        before = self.contents()
        process = self.start("combine", "-y", "-q", "r.doc.001.split")
        deadline = time.monotonic() + 60
        while not os.path.exists(self.path("r.doc.002.split.rebuilding")) and process.poll() is None:
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.005)
        process.send_signal(signal.SIGINT)
        err = process.communicate()[1].decode()
        if "r.doc.002.split" in os.listdir(self.work):
            self.skipTest("the rebuild ended before it could be stopped")
        self.assertEqual(process.returncode, 130)
        self.assertIn("Stopped: no piece was changed", err)
        self.assertNotIn("remain", err)
        after = {name: digest for name, digest in self.contents().items() if not name.startswith(".tesselo.")}
        self.assertEqual(after, before)


if __name__ == "__main__":
    unittest.main()
