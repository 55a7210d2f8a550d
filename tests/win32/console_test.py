"""Tesselo.com, the console companion, as a Windows user runs it: "tesselo" typed in cmd (found on
the PATH, where the .com comes before Tesselo.exe), under Wine, through `wine cmd /c` with its
output redirected into files; every file checked byte for byte after each run."""
import fcntl
import hashlib
import os
import pty
import select
import signal
import struct
import subprocess
import termios
import tempfile
import time
import unittest
import uuid

PROGRAM = os.environ["TESSELO_COM"]
WINE_RUN = os.environ["TESSELO_WINE_RUN"]
MiB = 1024 * 1024


def pattern_bytes(length, seed):
    """Bytes that differ from offset to offset and from file to file."""
    out = bytearray()
    n = 0
    while len(out) < length:
        out += hashlib.sha256(b"%d-%d" % (seed, n)).digest()
        n += 1
    return bytes(out[:length])


def windows_path(path):
    """The path as a Windows program under Wine names it: drive Z: is the root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def digest(data):
    return hashlib.sha256(data).hexdigest()


def interrupt(command):
    """Ctrl+C as Wine hands it to a program: SIGINT to Wine's process of the program itself (not
    to the cmd that started it), found by its command line. How many processes it reached."""
    found = subprocess.run(["pgrep", "-f", "wine tesselo " + command], capture_output=True, text=True).stdout.split()
    for pid in found:
        os.kill(int(pid), signal.SIGINT)
    return len(found)


class Run:
    def __init__(self, code, out, err):
        self.code, self.out, self.err = code, out, err


class ConsoleCase(unittest.TestCase):
    def setUp(self):
        self._folder = tempfile.TemporaryDirectory(prefix="tesselo-console-", dir=os.environ.get("TMPDIR"))
        self.folder = self._folder.name
        self.work = os.path.join(self.folder, "work")
        os.mkdir(self.work)

    def tearDown(self):
        self._folder.cleanup()

    def path(self, name):
        return os.path.join(self.work, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def contents(self):
        """Each file of the work folder by name with the SHA-256 of its bytes."""
        return {name: digest(self.read(name)) for name in sorted(os.listdir(self.work))}

    def start(self, *args):
        """cmd /c "cd /d WORK && tesselo ARGS > out 2> err", without a console (no terminal). Wine
        puts a backslash before every quote of the line it hands to cmd; the quotes around a word
        with blanks come from the variable Q instead, which cmd expands before it reads the line."""
        words = " ".join("%Q%" + a + "%Q%" if (" " in a or not a) else a for a in args)
        line = 'cd /d %s && tesselo %s > %s 2> %s' % (windows_path(self.work), words,
                                                     windows_path(os.path.join(self.folder, "out.txt")),
                                                     windows_path(os.path.join(self.folder, "err.txt")))
        env = dict(os.environ, WINEPATH=windows_path(os.path.dirname(PROGRAM)), Q='"')
        return subprocess.Popen(["bash", WINE_RUN, "cmd", "/c", line], stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, start_new_session=True)

    def finish(self, process, timeout=300):
        process.wait(timeout=timeout)
        texts = []
        for name in ("out.txt", "err.txt"):
            with open(os.path.join(self.folder, name), "rb") as f:
                texts.append(f.read().decode("utf-8"))
        return Run(process.returncode, *texts)

    def run_console(self, *args):
        return self.finish(self.start(*args))

    def run_on_console(self, *args, answer, timeout=300):
        """cmd /c "cd /d WORK && tesselo ARGS" on a console: Wine's, on a pseudo-terminal of its
        own. Once the question is up, the answer is typed, or for None Ctrl+C is pressed, as Wine
        hands it to the program (SIGINT becomes the console's Ctrl+C event; the key itself would
        reach cmd and the shell too). The exit code and all that was shown."""
        line = "cd /d %s && tesselo %s" % (windows_path(self.work), " ".join(args))
        env = dict(os.environ, WINEPATH=windows_path(os.path.dirname(PROGRAM)))
        pid, fd = pty.fork()
        if pid == 0:
            os.execve("/bin/bash", ["bash", WINE_RUN, "cmd", "/c", line], env)
        # Wide enough that the question is not wrapped.
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 200, 0, 0))
        shown = b""
        deadline = time.monotonic() + timeout
        while True:
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                os.kill(pid, signal.SIGKILL)
                self.fail("no end within %s s: %r" % (timeout, shown[-500:]))
            try:
                data = os.read(fd, 65536)
            except OSError:
                break
            if not data:
                break
            shown += data
            if answer != b"" and b"[y/N]" in shown:
                time.sleep(0.5)
                if answer is None:
                    interrupt(" ".join(args))
                else:
                    os.write(fd, answer)
                answer = b""
        _, status = os.waitpid(pid, 0)
        os.close(fd)
        return os.waitstatus_to_exitcode(status), shown.decode("utf-8", errors="replace")


class Commands(ConsoleCase):
    def test_split_verify_and_combine_round_trip(self):
        source = pattern_bytes(5000, 7)
        self.write("report.doc", source)
        run = self.run_console("split", "-s", "1K", "report.doc")
        self.assertEqual((run.code, run.out, run.err), (0, "", ""))
        for ordinal in range(1, 6):
            self.assertEqual(self.read("report.doc.%03d.split" % ordinal), source[(ordinal - 1) * 1024:ordinal * 1024])
        self.assertEqual(sorted(os.listdir(self.work)), ["report.doc"] + ["report.doc.%03d.split" % n for n in
                                                                         range(1, 6)] + ["report.doc.split.sha256"])
        # The check file as sha256sum reads it.
        peer = subprocess.run(["sha256sum", "-c", "--strict", "report.doc.split.sha256"], cwd=self.work,
                              capture_output=True, text=True)
        self.assertEqual(peer.returncode, 0, peer.stdout + peer.stderr)

        before = self.contents()
        run = self.run_console("verify", "report.doc.002.split")
        lines = "".join("report.doc.%03d.split: OK\r\n" % n for n in range(1, 6))
        self.assertEqual((run.code, run.out, run.err), (0, lines + "report.doc: all 5 pieces OK\r\n", ""))
        self.assertEqual(self.contents(), before)

        os.remove(self.path("report.doc"))
        run = self.run_console("combine", "report.doc.003.split")
        self.assertEqual((run.code, run.out, run.err), (0, "", ""))
        self.assertEqual(self.contents(), {"report.doc": digest(source)})

    def test_a_damaged_piece_is_named_and_ends_with_1(self):
        source = pattern_bytes(5000, 9)
        self.write("a.bin", source)
        self.assertEqual(self.run_console("split", "-s", "1", "a.bin").code, 0)
        os.remove(self.path("a.bin"))
        piece = bytearray(self.read("a.bin.003.split"))
        piece[10] ^= 0x40
        self.write("a.bin.003.split", bytes(piece))
        before = self.contents()

        run = self.run_console("verify", "a.bin.001.split")
        self.assertEqual((run.code, run.err), (1, ""))
        self.assertIn("a.bin.003.split: DAMAGED\r\n", run.out)
        self.assertTrue(run.out.endswith("a.bin: 4 of 5 pieces OK, 1 DAMAGED\r\n"), run.out)
        self.assertEqual(self.contents(), before)

        run = self.run_console("combine", "a.bin.001.split")
        self.assertEqual((run.code, run.out), (1, ""))
        self.assertEqual(run.err, "tesselo: a.bin.003.split is damaged: its contents are not those it had when the "
                         "file was split. Get a good copy of a.bin.003.split, then combine again.\r\n")
        after = self.contents()
        self.assertEqual(self.read("a.bin.split.part"), source[:2048])
        self.assertNotIn("a.bin", after)
        for name in ("a.bin.003.split", "a.bin.004.split", "a.bin.005.split", "a.bin.split.sha256"):
            self.assertEqual(after[name], before[name], name)

        self.write("a.bin.003.split", source[2048:3072])
        run = self.run_console("combine", "-y", "a.bin.004.split")
        self.assertEqual((run.code, run.out, run.err), (0, "", ""))
        self.assertEqual(self.contents(), {"a.bin": digest(source)})

    def test_a_question_without_a_console_is_refused_and_answered_by_y(self):
        source = pattern_bytes(3000, 2)
        self.write("a.bin", source)
        self.assertEqual(self.run_console("split", "-s", "1", "a.bin").code, 0)
        self.write("a.bin", b"another file of the same name")
        before = self.contents()
        run = self.run_console("combine", "a.bin.001.split")
        self.assertEqual((run.code, run.out), (1, ""))
        self.assertEqual(run.err, "tesselo: %s already exists. Replace it with the joined pieces? No terminal to "
                         "answer on: run again with -y to answer yes.\r\n" % windows_path(self.path("a.bin")))
        self.assertEqual(self.contents(), before)

        run = self.run_console("combine", "-y", "a.bin.001.split")
        self.assertEqual((run.code, run.out, run.err), (0, "", ""))
        self.assertEqual(self.contents(), {"a.bin": digest(source)})

    def test_a_question_is_answered_on_the_console(self):
        """n, Ctrl+C, then y; a name no other run has, by which Ctrl+C finds the program."""
        name = "q-%s.bin" % uuid.uuid4().hex[:12]
        source = pattern_bytes(3000, 5)
        self.write(name, source)
        self.assertEqual(self.run_console("split", "-s", "1", name).code, 0)
        self.write(name, b"another file of the same name")
        before = self.contents()
        question = "tesselo: %s already exists. Replace it with the joined pieces? [y/N]" % windows_path(
            self.path(name))
        for answer, expected in ((b"n\r", 1), (None, 130)):
            with self.subTest(answer=answer):
                code, shown = self.run_on_console("combine", name + ".001.split", answer=answer)
                self.assertIn(question, shown)
                self.assertEqual(code, expected, shown)
                self.assertEqual(self.contents(), before)
        code, shown = self.run_on_console("combine", name + ".001.split", answer=b"y\r")
        self.assertIn(question, shown)
        self.assertEqual(code, 0, shown)
        # The progress line is drawn on a console (and never into redirected output).
        self.assertRegex(shown, r"%s\.00\d\.split +\d+%%  " % name)
        self.assertEqual(self.contents(), {name: digest(source)})

    def test_japanese_and_polish_names(self):
        for name in ("報告書.doc", "żółć gęślą.txt"):
            with self.subTest(name=name):
                for old in os.listdir(self.work):
                    os.remove(self.path(old))
                source = pattern_bytes(2500, len(name))
                self.write(name, source)
                run = self.run_console("split", "-s", "1K", name)
                self.assertEqual((run.code, run.out, run.err), (0, "", ""))
                for ordinal in range(1, 4):
                    self.assertEqual(self.read("%s.%03d.split" % (name, ordinal)),
                                     source[(ordinal - 1) * 1024:ordinal * 1024])
                run = self.run_console("verify", "%s.001.split" % name)
                self.assertEqual((run.code, run.err), (0, ""))
                self.assertIn("%s.003.split: OK\r\n" % name, run.out)
                os.remove(self.path(name))
                run = self.run_console("combine", "%s.002.split" % name)
                self.assertEqual((run.code, run.out, run.err), (0, "", ""))
                self.assertEqual(self.contents(), {name: digest(source)})

    def test_usage_errors_end_with_2_and_help_and_version_with_0(self):
        self.write("a.bin", b"abc")
        before = self.contents()
        for args, message in [
            (["split"], "tesselo: split: no file named.\r\n"),
            (["split", "-s", "0", "a.bin"], "tesselo: '0' is not a valid piece size: enter 1 to 2147483647 K.\r\n"),
            (["verify", "-y", "a.bin"], "tesselo: unknown option -y.\r\n"),
        ]:
            with self.subTest(args=args):
                run = self.run_console(*args)
                self.assertEqual((run.code, run.out), (2, ""))
                self.assertEqual(run.err, message + "Try 'tesselo --help' for more information.\r\n")
                self.assertEqual(self.contents(), before)
        run = self.run_console("--help")
        self.assertEqual((run.code, run.err), (0, ""))
        for words in ("tesselo split [-s SIZE]", "Ctrl+C and Ctrl+Break", "130"):
            self.assertIn(words, run.out)
        run = self.run_console("--version")
        self.assertEqual((run.code, run.out, run.err), (0, "Tesselo %s\r\n" % os.environ["TESSELO_VERSION"], ""))


class Stops(ConsoleCase):
    """Ctrl+C as Wine hands it to the program (SIGINT becomes the console's Ctrl+C event), in the
    middle of a split and of a join."""
    PIECES = 120

    def setUp(self):
        super().setUp()
        # A name no other run has, by which the program's process is found.
        self.name = "big-%s.bin" % uuid.uuid4().hex[:12]
        self.source = os.urandom(self.PIECES * MiB)
        self.write(self.name, self.source)

    def interrupt_when(self, process, under_way, command):
        deadline = time.monotonic() + 120
        while not under_way():
            self.assertIsNone(process.poll(), "the job ended before it could be stopped")
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.05)
        self.assertEqual(interrupt(command), 1, "no process of the job, or more than one")
        return self.finish(process)

    def pieces(self):
        return [n for n in os.listdir(self.work) if n.endswith(".split")]

    def test_a_split_stopped_removes_its_pieces_and_a_join_stopped_is_continued(self):
        before = self.contents()
        run = self.interrupt_when(self.start("split", "-s", "1M", self.name), lambda: len(self.pieces()) >= 5,
                                  "split -s 1M " + self.name)
        self.assertEqual((run.code, run.out, run.err), (130, "", "tesselo: Stopped: the pieces are removed again.\r\n"))
        self.assertEqual(self.contents(), before)

        self.assertEqual(self.run_console("split", "-s", "1M", self.name).code, 0)
        os.remove(self.path(self.name))
        run = self.interrupt_when(self.start("combine", self.name + ".001.split"),
                                  lambda: len(self.pieces()) <= self.PIECES - 5,
                                  "combine %s.001.split" % self.name)
        self.assertEqual((run.code, run.out), (130, ""))
        self.assertRegex(run.err, r"^tesselo: Stopped\. Pieces \d+ to %d remain\. .*\r\n$" % self.PIECES)
        joined = self.read(self.name + ".split.part")
        self.assertGreater(len(joined), 0)
        self.assertEqual(joined, self.source[:len(joined)])
        self.assertEqual(len(self.pieces()), self.PIECES - len(joined) // MiB)

        run = self.run_console("combine", "-y", self.name + ".%03d.split" % self.PIECES)
        self.assertEqual((run.code, run.out, run.err), (0, "", ""))
        self.assertEqual(self.contents(), {self.name: digest(self.source)})


if __name__ == "__main__":
    unittest.main()
