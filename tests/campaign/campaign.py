#!/usr/bin/env python3
"""Bad-input campaign: runs the command-line tools on hostile input, surface by
surface, each run under a time limit, and prints one table row per surface:

  surface, runs, ran (exit 0), refused (exit 1 or 2 with one clear line),
  crash (killed by a signal or another status), hang (time limit reached),
  damaged (a file lost or cut, a temporary left behind after the next save,
  a refusal that is not one line of at most 500 bytes, or a success that left
  a broken file).

usage: campaign.py BUILD DATA [--short] [--seed N]
Exit status 0 when the last three columns are all zero, else 1.
"""
import os
import random
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

TIME_LIMIT = int(os.environ.get("CAMPAIGN_TIME_LIMIT", "30"))  # seconds before a run counts as a hang


class Surface:
    def __init__(self, name):
        self.name = name
        self.runs = self.ran = self.refused = self.crash = self.hang = self.damaged = 0
        self.notes = []

    def note(self, text):
        if len(self.notes) < 5:
            self.notes.append(text)


def clean_error_line(err):
    """One line, at most 500 bytes, no control bytes but its line end."""
    if not err.endswith(b"\n") or err.count(b"\n") != 1 or len(err) > 500:
        return False
    return all(b >= 0x20 and b != 0x7F for b in err[:-1])


def run(surface, argv, cwd, env=None, limit_bytes=None, expect_clean=True, stdin=subprocess.DEVNULL):
    """Runs one tool; counts it; returns (status, stdout, stderr) or None on a hang."""
    surface.runs += 1

    def limits():
        if limit_bytes is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit_bytes, resource.RLIM_INFINITY))

    e = dict(os.environ)
    e["QT_QPA_PLATFORM"] = "offscreen"
    e["XDG_RUNTIME_DIR"] = cwd
    if env:
        e.update(env)
    try:
        p = subprocess.run(argv, cwd=cwd, env=e, stdin=stdin, capture_output=True, timeout=TIME_LIMIT,
                           preexec_fn=limits)
    except subprocess.TimeoutExpired:
        surface.hang += 1
        surface.note("hang: " + " ".join(a[:40] for a in argv[:6]))
        return None
    if p.returncode == 0:
        surface.ran += 1
    elif p.returncode in (1, 2):
        surface.refused += 1
        if expect_clean and not clean_error_line(p.stderr):
            surface.damaged += 1
            surface.note("error line: %r" % p.stderr[:120])
    else:
        surface.crash += 1
        surface.note("status %d: %s" % (p.returncode, " ".join(a[:40] for a in argv[:6])))
    return p.returncode, p.stdout, p.stderr


def random_bytes(rng, n):
    return bytes(rng.getrandbits(8) for _ in range(n))


def damaged_copies(rng, good, count):
    """Random bytes, cuts and flipped bytes of a good file."""
    out = []
    for k in range(count):
        kind = k % 4
        if kind == 0:
            out.append(random_bytes(rng, rng.choice([0, 1, 100, len(good), len(good) + 50])))
        elif kind == 1:
            out.append(good[:rng.randrange(0, len(good) + 1)])
        else:
            b = bytearray(good)
            for _ in range(rng.choice([1, 5, 50])):
                if b:
                    b[rng.randrange(len(b))] = rng.getrandbits(8)
            if kind == 3 and len(b) > 2:  # a good identifier, so the record is read
                b[0:2] = good[0:2]
            out.append(bytes(b))
    return out


def tools(build):
    t = os.path.join(build, "tools")
    return {name: os.path.join(t, name) for name in
            ["caelvista-settings", "caelvista-ephem", "caelvista-render", "caelvista-render-pdf",
             "caelvista-info", "caelvista-scope"]}


def chart_runs(exe, data, work, settings):
    """The chart tools on one settings file."""
    utc = ["--utc", "2024-03-01T18:00"]
    return [
        [exe["caelvista-settings"], "dump", settings],
        [exe["caelvista-ephem"], *utc, "--settings", settings, "--data", data],
        [exe["caelvista-render"], *utc, "--settings", settings, "--data", data, "--out",
         os.path.join(work, "o.png"), "--size", "320x240"],
        [exe["caelvista-render-pdf"], *utc, "--settings", settings, "--data", data, "--pdf",
         os.path.join(work, "o.pdf"), "--dpi", "50"],
        [exe["caelvista-info"], "identify", "160", "120", *utc, "--settings", settings, "--data", data,
         "--size", "320x240"],
    ]


def surface_settings(rng, exe, data, work, n):
    s = Surface("settings records")
    good_path = os.path.join(work, "good.cfg")
    subprocess.run([exe["caelvista-settings"], "defaults", good_path], check=True)
    good = open(good_path, "rb").read()
    path = os.path.join(work, "bad.cfg")
    for blob in damaged_copies(rng, good, n):
        for argv in chart_runs(exe, data, work, path):
            with open(path, "wb") as f:
                f.write(blob)
            run(s, argv, work)
            if open(path, "rb").read() != blob:
                s.damaged += 1
                s.note("a tool changed the settings file it read")
    # Files that are not regular files.
    fifo = os.path.join(work, "fifo.cfg")
    os.mkfifo(fifo)
    for special in [fifo, "/dev/zero", "/dev/null", work]:
        for argv in chart_runs(exe, data, work, special):
            run(s, argv, work)
    os.unlink(fifo)
    return s


def surface_catalogues(rng, exe, data, work, n):
    s = Surface("catalogues")
    names = sorted(f for f in os.listdir(data) if f.endswith(".CVA"))
    copy = os.path.join(work, "data")
    shutil.copytree(data, copy)
    for k in range(n):
        name = names[k % len(names)]
        target = os.path.join(copy, name)
        good = open(os.path.join(data, name), "rb").read()
        blob = damaged_copies(rng, good[:200000], 4)[k % 4] if len(good) > 200000 else \
            damaged_copies(rng, good, 4)[k % 4]
        with open(target, "wb") as f:
            f.write(blob)
        for argv in chart_runs(exe, copy, work, os.path.join(work, "good.cfg"))[1:]:
            run(s, argv, work)
        shutil.copyfile(os.path.join(data, name), target)
    for name in names[:4]:  # a FIFO in place of a catalogue
        target = os.path.join(copy, name)
        os.unlink(target)
        os.mkfifo(target)
        for argv in chart_runs(exe, copy, work, os.path.join(work, "good.cfg"))[1:]:
            run(s, argv, work)
        os.unlink(target)
        shutil.copyfile(os.path.join(data, name), target)
    shutil.rmtree(copy)
    return s


GOOD_ORBIT = ("Halley\r\nE C 2000 1986.0000 2 9.4590 0.58720 0.96730 111.8660 58.8600 162.2400 5.50 4.00\r\n"
              "Ceres\r\nE A 2000 2000.0000 1 1.0000 6.5000 2.76600 0.07900 73.9000 80.4000 10.6000 3.34 0.12\r\n")


def surface_orbits(rng, exe, data, work, n):
    s = Surface("orbit files")
    path = os.path.join(work, "x.orb")
    base = [exe["caelvista-ephem"], "--utc", "2024-03-01T18:00", "--lat", "45", "--lon-west", "0",
            "--data", data, "--orbits"]
    for blob in damaged_copies(rng, GOOD_ORBIT.encode(), n):
        with open(path, "wb") as f:
            f.write(blob)
        run(s, base + [path], work)
    big = os.path.join(work, "big.orb")
    with open(big, "wb") as f:
        f.write(GOOD_ORBIT.encode() + b" " * (3 << 20))
    fifo = os.path.join(work, "fifo.orb")
    os.mkfifo(fifo)
    for special in [fifo, "/dev/zero", "/dev/urandom", big, work]:
        run(s, base + [special], work)
    os.unlink(fifo)
    return s


class Device(threading.Thread):
    """A misbehaving serial device on a pseudo-terminal."""

    def __init__(self, behaviour):
        super().__init__(daemon=True)
        self.master, self.slave = os.openpty()
        self.path = os.ttyname(self.slave)
        self.behaviour = behaviour
        self.stop = False

    def run(self):
        import select
        while not self.stop:
            r, _, _ = select.select([self.master], [], [], 0.1)
            if not r:
                continue
            try:
                got = os.read(self.master, 256)
            except OSError:
                return
            b = self.behaviour
            try:
                if b == "silent":
                    pass
                elif b == "nul":
                    os.write(self.master, b"\0" * len(got))
                elif b == "echo":
                    os.write(self.master, got)
                elif b == "trickle":
                    for _ in range(20):
                        if self.stop:
                            return
                        os.write(self.master, b"x")
                        time.sleep(0.9)
                elif b == "garbage":
                    os.write(self.master, bytes(random.getrandbits(8) for _ in range(len(got) * 3)))
                elif b == "zero":
                    os.write(self.master, b"0" * len(got))
            except OSError:
                return

    def close(self):
        self.stop = True
        self.join(timeout=2)
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


def surface_serial(rng, exe, work, short):
    s = Surface("serial device")
    commands = [["detect"], ["where"], ["goto", "18.6", "38.8"], ["sync", "18.6", "38.8"], ["set-time"],
                ["set-site", "44.6", "63.6", "4"], ["encoder-read"]]
    behaviours = ["silent", "nul", "echo", "trickle", "garbage", "zero"]
    if short:
        commands = commands[:5]
    for b in behaviours:
        for c in commands:
            d = Device(b)
            d.start()
            start = time.time()
            r = run(s, [exe["caelvista-scope"], "--port", d.path, *c], work)
            took = time.time() - start
            d.close()
            if r is not None and r[0] == 0:
                s.damaged += 1  # a device that is no telescope "accepted" a command
                s.note("%s accepted %s" % (b, c[0]))
            if took > 12:
                s.hang += 1
                s.note("%s %s took %.0f s" % (b, c[0], took))
    return s


def surface_kill(rng, exe, work, n):
    s = Surface("kill -9 during saves")
    folder = os.path.join(work, "kill")
    os.makedirs(folder)
    path = os.path.join(folder, "k.cfg")
    subprocess.run([exe["caelvista-settings"], "defaults", path], check=True)
    for k in range(n):
        s.runs += 1
        p = subprocess.Popen([exe["caelvista-settings"], "set", path, "latitude=%d" % (k % 90), "showGrid=1"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.random() * 0.004)
        p.send_signal(signal.SIGKILL)
        p.wait()
        s.refused += 1  # killed on purpose: it neither ran nor crashed
        r = subprocess.run([exe["caelvista-settings"], "dump", path], capture_output=True)
        if r.returncode != 0:
            s.damaged += 1
            s.note("the target was damaged")
    # The next successful save clears what the killed writers left.
    run(s, [exe["caelvista-settings"], "set", path, "showGrid=0"], folder)
    left = [f for f in os.listdir(folder) if ".tmp-" in f]
    if left:
        s.damaged += 1
        s.note("%d temporaries left after the next save" % len(left))
    return s


def whole(path, data):
    """Whether a written file is complete by its own format's end."""
    if path.endswith(".pdf"):
        return data.rstrip().endswith(b"%%EOF")
    if path.endswith(".png"):
        return data.endswith(b"IEND\xaeB`\x82")
    return len(data) == 6045


def surface_full_disk(rng, exe, data, work, n):
    s = Surface("full disk (RLIMIT_FSIZE)")
    folder = os.path.join(work, "full")
    os.makedirs(folder)
    pdf = os.path.join(folder, "c.pdf")
    cfg = os.path.join(folder, "c.cfg")
    png = os.path.join(folder, "c.png")
    orb_args = ["--utc", "2024-03-01T18:00", "--data", data]
    subprocess.run([exe["caelvista-render-pdf"], *orb_args, "--pdf", pdf], check=True,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), capture_output=True)
    subprocess.run([exe["caelvista-settings"], "defaults", cfg], check=True)
    subprocess.run([exe["caelvista-render"], *orb_args, "--out", png, "--size", "400x300"], check=True)
    writers = [
        (pdf, [exe["caelvista-render-pdf"], *orb_args, "--pdf", pdf, "--lat", "10"]),
        (cfg, [exe["caelvista-settings"], "set", cfg, "latitude=12.5"]),
        (png, [exe["caelvista-render"], *orb_args, "--out", png, "--size", "400x300", "--lat", "10"]),
    ]
    for k in range(n):
        target, argv = writers[k % len(writers)]
        before = open(target, "rb").read()
        room = rng.randrange(0, len(before))
        r = run(s, argv, folder, limit_bytes=room)
        after = open(target, "rb").read()
        if r is not None and r[0] == 0 and not whole(target, after):
            s.damaged += 1
            s.note("exit 0 but %s is cut short" % os.path.basename(target))
        if r is not None and r[0] != 0 and after != before:
            s.damaged += 1
            s.note("a failed write changed %s" % os.path.basename(target))
        if any(".tmp-" in f for f in os.listdir(folder)):
            s.damaged += 1
            s.note("a temporary left behind")
    return s


def surface_command_lines(rng, exe, data, work, n):
    s = Surface("odd command lines")
    words = ["--utc", "--local", "--lat", "--lon-west", "--tz", "--dst", "--settings", "--data", "--out",
             "--pdf", "--size", "--orbits", "--star", "--port", "--steps", "--frames", "--dpi", "--paper",
             "", "-", "--", "=", "nan", "inf", "-0", "1e308", "-1e308", "99999999999999999999", "0x10",
             "2024-02-29T12:00", "2023-02-29T12:00", "1582-10-10T00:00", "-4713-01-01T12:00", "10000-01-01T00:00",
             "\x1b[31mX", "a\nb", "\x7f", "Ü", "x" * 5000, "9" * 100000, "/dev/zero", "/dev/full", "/",
             "dump", "set", "defaults", "search", "identify", "detect", "where", "M31", "0", "1", "-1",
             "44.6", "63.6", "0x0", "100000x100000", "1x1", "A4", "Foolscap"]
    names = ["caelvista-settings", "caelvista-ephem", "caelvista-render", "caelvista-render-pdf",
             "caelvista-info", "caelvista-scope"]
    cwd = os.path.join(work, "cli")
    os.makedirs(cwd)
    for k in range(n):
        tool = names[k % len(names)]
        args = [rng.choice(words) for _ in range(rng.randrange(0, 7))]
        if "/dev/full" in args:  # never aim a writer at a device of the machine
            args = [a for a in args if a != "/dev/full"]
        run(s, [exe[tool], *args], cwd, expect_clean=True)
        if os.path.exists("/dev/full") and not stat.S_ISCHR(os.stat("/dev/full").st_mode):
            s.damaged += 1
            s.note("/dev/full was replaced")
    return s


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        print(__doc__)
        return 2
    build, data = os.path.abspath(args[0]), os.path.abspath(args[1])
    short = "--short" in args
    seed = int(args[args.index("--seed") + 1]) if "--seed" in args else 20261216
    rng = random.Random(seed)
    random.seed(seed)
    exe = tools(build)
    missing = [p for p in exe.values() if not os.access(p, os.X_OK)]
    if missing or not os.path.isfile(os.path.join(data, "YBSC1.CVA")):
        print("campaign: needs the built tools in %s/tools and a data folder (%s)" % (build, data))
        return 77
    scale = 1 if short else 10
    work = tempfile.mkdtemp(prefix="cv-campaign-")
    surfaces = []
    try:
        for make in [
            lambda: surface_settings(rng, exe, data, work, 4 * scale),
            lambda: surface_catalogues(rng, exe, data, work, 3 * scale),
            lambda: surface_orbits(rng, exe, data, work, 10 * scale),
            lambda: surface_serial(rng, exe, work, short),
            lambda: surface_kill(rng, exe, work, 20 * scale),
            lambda: surface_full_disk(rng, exe, data, work, 3 * scale),
            lambda: surface_command_lines(rng, exe, data, work, 30 * scale),
        ]:
            surfaces.append(make())
            sys.stderr.write("done: %s\n" % surfaces[-1].name)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("| surface | runs | ran | refused | crash | hang | damaged |")
    print("|---|---|---|---|---|---|---|")
    total = Surface("all")
    for s in surfaces:
        print("| %s | %d | %d | %d | %d | %d | %d |" % (s.name, s.runs, s.ran, s.refused, s.crash, s.hang,
                                                      s.damaged))
        for f in ("runs", "ran", "refused", "crash", "hang", "damaged"):
            setattr(total, f, getattr(total, f) + getattr(s, f))
        for note in s.notes:
            print("  %s: %s" % (s.name, note))
    print("| all | %d | %d | %d | %d | %d | %d |" % (total.runs, total.ran, total.refused, total.crash,
                                                    total.hang, total.damaged))
    return 0 if total.crash == total.hang == total.damaged == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
