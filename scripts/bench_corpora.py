"""The corpora that scripts/bench-build measures. Each is made at run time from a fixed seed
or gathered from files that Debian packages install; nothing of them is committed."""
import itertools
import os
import random
import shutil
import zipfile

MB = 1000 * 1000
# Every generated file gets this time (2020-01-01 00:00 UTC), so that both builders record
# the same times on every run.
FIXED_TIME = 1577836800


class CorpusMissing(Exception):
    """The files a corpus is gathered from are not on this machine."""


def _words(rng, count):
    return ["".join(rng.choice("etaoinshrdlucmfwypvbgkqjxz") for _ in range(rng.randint(2, 9)))
            for _ in range(count)]


def _write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)
    os.utime(path, (FIXED_TIME, FIXED_TIME))


# Lines of C for code-like files, filled with names and numbers.
_CODE = ["    if ({a} > {b}) {{\n", "        {a} = {b}({c}, {n});\n", "    }}\n",
         "    for (int i = 0; i < {n}; ++i) {a}[i] += {b}[i];\n",
         "static int {a}(const char* {b}, size_t {c});\n", "    return {a};\n",
         "/* {a} {b} {c} */\n", "\nint {a}_{b}(void) {{\n", "}}\n"]


def deflate_corpus(folder):
    """Four inputs of 9.4 MB: text, code-like lines, random bytes and a .zip (stored)."""
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(12)
    words = _words(rng, 3000)
    weights = [1.0 / (rank + 1) for rank in range(len(words))]

    def text(size, seed):
        r = random.Random(seed)
        lines, length = [], 0
        while length < size:
            line = " ".join(r.choices(words, weights, k=r.randint(6, 14))).capitalize() + ".\n"
            lines.append(line)
            length += len(line)
        return "".join(lines).encode()[:size]

    def code(size, seed):
        r = random.Random(seed)
        names = r.sample(words, 400)
        out, length = [], 0
        while length < size:
            line = r.choice(_CODE).format(a=r.choice(names), b=r.choice(names),
                                              c=r.choice(names), n=r.randint(0, 4096))
            out.append(line)
            length += len(line)
        return "".join(out).encode()[:size]

    files = {"text.txt": text(4 * MB, 1), "code.c": code(2 * MB, 2),
             "random.bin": random.Random(3).randbytes(3 * MB)}
    for name, content in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)
    bundle = os.path.join(folder, "bundle.zip")
    with zipfile.ZipFile(bundle, "w") as z:
        info = zipfile.ZipInfo("bundle.bin", date_time=(2020, 1, 1, 0, 0, 0))
        z.writestr(info, random.Random(4).randbytes(MB * 4 // 10), zipfile.ZIP_STORED)
    names = ["text.txt", "code.c", "random.bin", "bundle.zip"]
    for name in names:
        os.utime(os.path.join(folder, name), (FIXED_TIME, FIXED_TIME))
    return [os.path.join(folder, n) for n in names]


class _Lines:
    """Text and code-like lines drawn from fixed pools: a file is a seeded run of pool lines,
    which costs a join instead of a word-by-word loop. The pools are far larger than
    deflate's 32 KB window, so lines seldom repeat within its reach."""
    def __init__(self, rng):
        words = _words(rng, 6000)
        weights = list(itertools.accumulate(1.0 / (rank + 1) for rank in range(len(words))))
        self.text = [(" ".join(rng.choices(words, cum_weights=weights, k=rng.randint(6, 16)))
                      .capitalize()
                      + ".\n").encode() for _ in range(60000)]
        names = rng.sample(words, 900)
        templates = _CODE + ["#include \"{a}/{b}.h\"\n", "    const struct {a} *{b} = &{c}[{n}];\n"]
        self.code = [rng.choice(templates).format(a=rng.choice(names), b=rng.choice(names),
                                                  c=rng.choice(names), n=rng.randint(0, 4096)
                                                  ).encode() for _ in range(60000)]
        # Distinct names, none that Windows keeps for its devices.
        self.names = [w for w in dict.fromkeys(words) if w not in ("con", "prn", "aux", "nul")]

    def fill(self, pool, size, rng):
        lines = rng.choices(pool, k=size // 40 + 1)
        out = bytearray()
        i = 0
        while len(out) < size:
            out += b"".join(lines[i:i + 4096])
            i += 4096
            if i >= len(lines):
                lines, i = rng.choices(pool, k=size // 40 + 1), 0
        return bytes(out[:size])


# Half the entropy of random bytes: each byte one of 16 values, as in tables and images.
_NIBBLES = bytes(0x30 + (b & 0x0F) for b in range(256))

_KINDS = {"text": (".txt", ".md", ".html", ".ini"), "code": (".c", ".h", ".js", ".py", ".xml"),
          "random": (".bin", ".dat", ".dll", ".pak"), "nibbles": (".raw", ".tbl", ".map")}


def _tree_plan(rng, names, total, count):
    """(relative path, kind, size) for count files in folders three levels deep, sizes
    scaled so that they add up to total bytes exactly."""
    fresh = iter(names)
    def name():
        return next(fresh)
    areas = [name() for _ in range(8)]
    folders = []
    for area in areas:
        folders.append(area)
        for _ in range(rng.randint(3, 6)):
            group = area + "/" + name()
            folders.append(group)
            folders += [group + "/" + name() for _ in range(rng.randint(0, 3))]
    plan = []
    # A few large files (assets, archives of data) and many small ones, as in programs
    # that ship today.
    large = count // 250
    for i in range(count):
        if i < large:
            kind, size = ("random", "random", "nibbles")[i % 3], rng.uniform(30, 50) * MB
        else:
            kind = rng.choices(("text", "code", "random", "nibbles"), (20, 22, 50, 8))[0]
            size = 2 ** rng.uniform(10, 21.5)
        folder = "" if i % 97 == 5 else rng.choice(folders)
        path = (folder + "/" if folder else "") + name() + rng.choice(_KINDS[kind])
        plan.append([path, kind, size])
    scale = total / sum(size for _, _, size in plan)
    for entry in plan:
        entry[2] = max(1, int(entry[2] * scale))
    plan[0][2] += total - sum(size for _, _, size in plan)
    return plan


# A cached tree is used as it is: change this whenever the files generated change.
TREE_VERSION = 2


def tree_corpus(cache, total, count):
    """A folder Bench/ of count files and total bytes, cached under cache; returns the
    path of Bench and the list of (relative path, size)."""
    root = os.path.join(cache, "tree-%d-%d-v%d" % (total, count, TREE_VERSION))
    bench = os.path.join(root, "Bench")
    marker = os.path.join(root, "complete")
    rng = random.Random(14)
    lines = _Lines(rng)
    plan = _tree_plan(rng, lines.names, total, count)
    listing = [(path, size) for path, _, size in plan]
    if os.path.exists(marker):
        return bench, listing
    shutil.rmtree(root, ignore_errors=True)
    for path, kind, size in plan:
        r = random.Random(path)
        if kind == "text":
            content = lines.fill(lines.text, size, r)
        elif kind == "code":
            content = lines.fill(lines.code, size, r)
        elif kind == "random":
            content = r.randbytes(size)
        else:
            content = r.randbytes(size).translate(_NIBBLES)
        _write(os.path.join(bench, path), content)
    for folder, _, _ in os.walk(bench):
        os.utime(folder, (FIXED_TIME, FIXED_TIME))
    open(marker, "w").close()
    return bench, listing


WINE_DLLS = "/usr/lib/i386-linux-gnu/wine/i386-windows"
LICENSES = "/usr/share/common-licenses"
# Nine large DLLs of Wine's Windows build (Debian's wine32), by name, so that the corpus is
# the same wherever that package is installed; cmd.exe is the real console program.
REAL_DLLS = ("kernelbase.dll", "msi.dll", "msxml3.dll", "ole32.dll", "opengl32.dll",
             "shell32.dll", "user32.dll", "windowscodecs.dll", "wined3d.dll")
REAL_PROGRAM = "cmd.exe"
# The quick corpus stays under the 9,999,999 bytes a package could hold before packages
# of any size.
QUICK_DLLS = ("comdlg32.dll", "riched20.dll")


def real_corpus(cache, quick):
    """Real Windows binaries and texts, copied flat into a folder under cache (with the
    fixed time); returns their paths."""
    sources = [os.path.join(WINE_DLLS, n) for n in (QUICK_DLLS if quick else REAL_DLLS)]
    sources.append(os.path.join(WINE_DLLS, REAL_PROGRAM))
    missing = [s for s in sources if not os.path.isfile(s)]
    if missing or not os.path.isdir(LICENSES):
        raise CorpusMissing("%s is missing (Debian's wine32 and base-files install them)"
                            % (missing[0] if missing else LICENSES))
    sources += sorted(os.path.join(LICENSES, n) for n in os.listdir(LICENSES))
    folder = os.path.join(cache, "real-quick" if quick else "real")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    paths = []
    for source in sources:
        path = os.path.join(folder, os.path.basename(source))
        shutil.copyfile(source, path)
        os.utime(path, (FIXED_TIME, FIXED_TIME))
        paths.append(path)
    return paths
