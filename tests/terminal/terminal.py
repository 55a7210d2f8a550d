"""What the terminal tests share: the built program run as a user runs it, through pipes or
inside a pseudo-terminal, without a display, on real files in a temporary folder."""
import hashlib
import os
import pty
import select
import signal
import subprocess
import tempfile
import time
import unittest

PROGRAM = os.environ["TESSELO"]
MiB = 1024 * 1024


def environment(config):
    """The user's environment with no display at all, and the settings in a folder of the test."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["XDG_CONFIG_HOME"] = config
    return env


def pattern_bytes(length, seed):
    """Bytes that differ from offset to offset and from file to file."""
    block = hashlib.sha256(b"%d" % seed).digest() * 8  # 256 bytes
    out = bytearray()
    n = 0
    while len(out) < length:
        out += hashlib.sha256(block + b"%d" % n).digest() * 32
        n += 1
    return bytes(out[:length])


def big_file(path, mib, seed=1):
    """A file of whole MiB whose every MiB differs, written in steps to keep memory small."""
    base = pattern_bytes(MiB, seed)
    with open(path, "wb") as f:
        for i in range(mib):
            f.write(i.to_bytes(8, "little") + base[8:])


def folder_contents(folder):
    """Each entry by name with the SHA-256 of its bytes: two snapshots show any change."""
    out = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = hashlib.file_digest(f, "sha256").hexdigest() if hasattr(hashlib, "file_digest") \
                else hashlib.sha256(f.read()).hexdigest()
    return out


class Run:
    def __init__(self, code, out, err):
        self.code, self.out, self.err = code, out, err


class PtyRun:
    def __init__(self, code, output, chunks, seconds):
        self.code, self.output, self.chunks, self.seconds = code, output, chunks, seconds


class TerminalCase(unittest.TestCase):
    def setUp(self):
        self._folder = tempfile.TemporaryDirectory(prefix="tesselo-terminal-", dir=os.environ.get("TMPDIR"))
        self.folder = self._folder.name
        self.config = os.path.join(self.folder, ".config")
        os.mkdir(self.config)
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
        return folder_contents(self.work)

    def remember_size(self, text):
        folder = os.path.join(self.config, "Oxwald")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Tesselo.ini"), "w") as f:
            f.write("[General]\nMaxSize=%s\n" % text)

    def start(self, *args, **kwargs):
        """The program in a session of its own, without a terminal, its output through pipes."""
        return subprocess.Popen([PROGRAM, *args], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True, cwd=self.work,
                                env=environment(self.config), **kwargs)

    def run_piped(self, *args, timeout=120):
        process = self.start(*args)
        out, err = process.communicate(timeout=timeout)
        return Run(process.returncode, out.decode(), err.decode())

    def run_in_pty(self, *args, answers=(), columns=200, timeout=120):
        """The program on a pseudo-terminal of its own (its controlling terminal, and its standard
        input, output and error). Each answer is typed when the output next ends in "[y/N] "."""
        start = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(self.work)
            os.execve(PROGRAM, [PROGRAM, *args], environment(self.config))
        import fcntl, struct, termios
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        answers = list(answers)
        output = b""
        chunks = []
        deadline = start + timeout
        while True:
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                os.kill(pid, signal.SIGKILL)
                self.fail("no end within %s s: %r" % (timeout, output[-500:]))
            try:
                data = os.read(fd, 65536)
            except OSError:
                break
            if not data:
                break
            chunks.append((time.monotonic() - start, data))
            output += data
            if answers and output.rstrip().endswith(b"[y/N]"):
                os.write(fd, answers.pop(0))
        _, status = os.waitpid(pid, 0)
        seconds = time.monotonic() - start
        os.close(fd)
        code = os.waitstatus_to_exitcode(status)
        return PtyRun(code, output.decode(errors="replace"), chunks, seconds)
