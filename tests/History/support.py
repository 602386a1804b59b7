"""What the tests of the history share: stores, runs to keep, and calls of the program."""
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests/EndToEnd"))
import free_port  # noqa: E402

PROGRAMS = pathlib.Path(os.environ.get("SARVEX_PROGRAMS", ROOT / "build/linux/bin")).resolve()
BENCH = PROGRAMS / "SarvexToolBench"
HEADER = "Band,Chains,Channel,Chain-A Power, Chain B Power\n"
TIMEOUT = 120


def get_disks_of_its_own():
    """Starts this script again where it may mount disks that nobody else sees."""
    mark = "SARVEX_DISKS_OF_ITS_OWN"
    if mark in os.environ:
        return
    options = ["--mount"] if os.geteuid() == 0 else ["--map-root-user", "--mount"]
    command = ["unshare", *options, sys.executable, "-B", *sys.argv]
    os.execvpe(command[0], command, {**os.environ, mark: "1"})


class FileStores:
    """Stores in files of a folder."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.count = 0

    def new(self):
        """The name of a store that is not there yet."""
        self.count += 1
        return str(self.folder / f"history-{self.count}.db")


class ServerStores:
    """Databases on a PostgreSQL server of their own on 127.0.0.1, which no account with rights runs."""

    NOBODY = 65534
    PASSWORD = "s3cret"

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.data = self.folder / "data"
        self.port = free_port.reserve()
        self.count = 0
        secret = self.folder / "password"
        secret.write_text(self.PASSWORD)
        if os.geteuid() == 0:
            for path in (self.folder, secret):
                os.chown(path, self.NOBODY, self.NOBODY)
        subprocess.run(
            [*self.program("initdb"), "-D", self.data, "-U", "lab", "-A", "scram-sha-256", "--pwfile", secret, "-E",
             "UTF8", "--no-locale", "--no-sync"], check=True, stdout=subprocess.DEVNULL, cwd="/")
        self.start()

    @classmethod
    def program(cls, name):
        path = sorted(pathlib.Path("/usr/lib/postgresql").glob("*/bin"))[-1] / name
        account = str(cls.NOBODY)
        return ([] if os.geteuid() != 0 else
                ["setpriv", "--reuid", account, "--regid", account, "--clear-groups", "--pdeathsig", "INT"]) + [path]

    def start(self):
        self.log = (self.folder / "server.log").open("wb")
        self.server = subprocess.Popen(
            [*self.program("postgres"), "-D", self.data, "-p", str(self.port), "-c", "listen_addresses=127.0.0.1",
             "-c", "unix_socket_directories=", "-c", "fsync=off", "-c", "log_statement=all"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log, cwd="/")
        end = time.monotonic() + TIMEOUT
        while b"ready to accept connections" not in (self.folder / "server.log").read_bytes():
            assert self.server.poll() is None and time.monotonic() < end, "the server does not start"
            time.sleep(0.02)

    def end(self):
        """With this signal it ends those who are connected too."""
        self.server.send_signal(signal.SIGINT)
        self.server.wait(TIMEOUT)
        self.log.close()

    def new(self):
        """The URL of a database without tables."""
        self.count += 1
        statement = f"CREATE DATABASE history_{self.count}"
        psql = self.program("psql")[-1]
        subprocess.run([psql, "-h", "127.0.0.1", "-p", str(self.port), "-U", "lab", "-d", "postgres", "-q", "-c", statement],
                       check=True, env={**environment(), "PGPASSWORD": self.PASSWORD})
        return f"postgresql://lab:{self.PASSWORD}@127.0.0.1:{self.port}/history_{self.count}"


def environment():
    """That of the test, without a store or a folder of its user's."""
    kept = {name: value for name, value in os.environ.items()
            if not name.startswith(("PG", "SARVEXTOOL", "XDG"))}
    return {**kept, "HOME": "/nowhere"}


class HistoryTest(unittest.TestCase):
    """Calls the program, with a folder for its files."""

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="sarvex-history-"))
        self.addCleanup(shutil.rmtree, self.folder)

    def stores(self, kind):
        """New stores of that kind, which go with the test."""
        # The server's account cannot look into the test's own folder.
        folder = tempfile.mkdtemp(prefix="sarvex-stores-")
        self.addCleanup(shutil.rmtree, folder)
        stores = kind(folder)
        if kind is ServerStores:
            self.addCleanup(stores.end)
        return stores

    def history(self, store, *arguments, expected=0, text=""):
        """What history prints; its exit code is the expected one."""
        ended = subprocess.run(
            [BENCH, "history", *map(str, arguments), "--store", store], input=text.encode(), capture_output=True,
            timeout=TIMEOUT, env=environment())
        out, err = (stream.decode("utf-8", "surrogateescape") for stream in (ended.stdout, ended.stderr))
        self.assertEqual(expected, ended.returncode, f"{arguments}\n{out}{err}")
        return out if expected == 0 else out + err

    def runs(self, store, *filters):
        return json.loads(self.history(store, "list", "--json", "-", *filters))["runs"]

    def make_result(self, name, lines, seed=0):
        """A result of the client in a folder of its own, unlike that of any other seed."""
        folder = self.folder / name
        folder.mkdir()
        rows = "".join(f"5,AB,{line},{10 + seed % 7}.{line % 97:02},{9 + seed % 5}.{seed:06}\n" for line in range(lines))
        (folder / "result.csv").write_text(HEADER + rows)
        return folder

    def require_whole(self, store):
        """Fails when a file or power in the store is not as it was kept."""
        self.assertIn("files and powers are as they were kept", self.history(store, "check"))
