"""Every signal that ends a run (SIGINT, SIGTERM, SIGHUP, SIGPIPE) in the middle of a split and
of a join stops the job as the dialog's Stop does, ends with 128 and its number, and the join is
then continued. The process is held (SIGSTOP) at a
point where the job is surely under way, given the signal, and let go."""
import hashlib
import os
import signal
import time
import unittest

from terminal import MiB, TerminalCase, big_file

# A join removes its pieces in batches of up to 64 MiB, each once its flush has ended, which
# runs beside the copy of the next batch: a stop can come two batches in, and a set this large is
# stopped twice at most with a batch still to come.
PIECES = 300
STOPS = ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129), (signal.SIGPIPE, 141))


class Signals(TerminalCase):
    def setUp(self):
        super().setUp()
        big_file(self.path("big.bin"), PIECES)
        with open(self.path("big.bin"), "rb") as f:
            self.source = f.read()

    def piece(self, ordinal):
        return self.path("big.bin.%03d.split" % ordinal)

    def stop_midway(self, process, under_way, signal_number):
        """Holds the process once under_way() is true, checks that the job is not over, and
        sends the signal."""
        deadline = time.monotonic() + 60
        while not under_way():
            if process.poll() is not None:
                self.fail("the job ended before it could be stopped: %s" % process.stderr.read().decode())
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.001)
        os.kill(process.pid, signal.SIGSTOP)
        self.assertIsNone(process.poll())
        return signal_number

    def release(self, process, signal_number):
        os.kill(process.pid, signal_number)
        os.kill(process.pid, signal.SIGCONT)
        out, err = process.communicate(timeout=120)
        return process.returncode, out.decode(), err.decode()

    def test_a_split_stopped_midway_removes_its_pieces(self):
        for signal_number, code in STOPS:
            with self.subTest(signal=signal_number):
                before = self.contents()
                process = self.start("split", "-s", "1M", "big.bin")
                self.stop_midway(process, lambda: os.path.exists(self.piece(3)), signal_number)
                self.assertFalse(os.path.exists(self.piece(PIECES)), "the split was over before the signal")
                returned, out, err = self.release(process, signal_number)
                self.assertEqual((returned, out), (code, ""))
                self.assertEqual(err, "tesselo: Stopped: the pieces are removed again.\n")
                self.assertEqual(self.contents(), before)

    def test_a_join_stopped_midway_keeps_whole_pieces_and_is_continued(self):
        # A set is stopped twice, then continued to its end, and split again for the next two
        # signals.
        for stops in (STOPS[:2], STOPS[2:]):
            self.assertEqual(self.run_piped("split", "-s", "1M", "big.bin").code, 0)
            os.remove(self.path("big.bin"))
            pieces = {name: digest for name, digest in self.contents().items()}
            for signal_number, code in stops:
                with self.subTest(signal=signal_number):
                    self.stop_join(signal_number, code, pieces)

            run = self.run_piped("combine", "-y", "big.bin.%03d.split" % PIECES)
            self.assertEqual((run.code, run.out, run.err), (0, "", ""))
            self.assertEqual(self.read("big.bin"), self.source)
            self.assertEqual(list(self.contents()), ["big.bin"])

    def stop_join(self, signal_number, code, pieces):
        remaining = sorted(n for n in os.listdir(self.work) if n.endswith(".split"))
        first = int(remaining[0].split(".")[-2])
        process = self.start("combine", "-y", remaining[0])
        self.stop_midway(process, lambda: not os.path.exists(self.piece(first + 2)), signal_number)
        self.assertTrue(os.path.exists(self.piece(PIECES)), "the join was over before the signal")
        returned, out, err = self.release(process, signal_number)
        self.assertEqual((returned, out), (code, ""))

        # The part file holds whole pieces, nothing is under the final name, the rest are there
        # as they were.
        left = sorted(n for n in os.listdir(self.work) if n.endswith(".split"))
        next_piece = int(left[0].split(".")[-2])
        self.assertGreater(next_piece, first + 2)
        self.assertEqual(left, ["big.bin.%03d.split" % n for n in range(next_piece, PIECES + 1)])
        self.assertEqual(err, "tesselo: Stopped. Pieces %d to %d remain. Combine any remaining piece to "
                         "continue.\n" % (next_piece, PIECES))
        self.assertFalse(os.path.exists(self.path("big.bin")))
        self.assertEqual(self.read("big.bin.split.part"), self.source[:(next_piece - 1) * MiB])
        now = self.contents()
        for name in left:
            self.assertEqual(now[name], pieces[name], name)

if __name__ == "__main__":
    unittest.main()
