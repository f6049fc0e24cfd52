#!/usr/bin/env python3
"""Formats the C++ sources, or with --check names those that need it. Files known to be in shape are skipped."""

import hashlib
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
STYLE = (ROOT / ".clang-format").read_bytes()
# One digest a line, shared by every checkout.
KNOWN_GOOD = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "tavolex" / "formatted.txt"


def digest(content):
    return hashlib.sha1(STYLE + content).hexdigest()


def formatted(path):
    return subprocess.run(["clang-format", path], stdout=subprocess.PIPE, check=True).stdout


def main():
    check_only = sys.argv[1:] == ["--check"]
    known_good = set(KNOWN_GOOD.read_text().split()) if KNOWN_GOOD.exists() else set()
    sources = {path: path.read_bytes() for folder in ("Source", "Tests", "Benchmarks")
               for path in (ROOT / folder).rglob("*") if path.suffix in (".cpp", ".h")}
    doubtful = [path for path, content in sources.items() if digest(content) not in known_good]
    with ThreadPoolExecutor() as pool:
        results = dict(zip(doubtful, pool.map(formatted, doubtful)))

    untidy = [path for path in doubtful if results[path] != sources[path]]
    KNOWN_GOOD.parent.mkdir(parents=True, exist_ok=True)
    with KNOWN_GOOD.open("a") as digests:
        digests.writelines(digest(content) + "\n" for content in results.values())
    for path in untidy:
        if check_only:
            print(f"{path.relative_to(ROOT)}: needs ./dev format")
        else:
            path.write_bytes(results[path])
    return 1 if check_only and untidy else 0


if __name__ == "__main__":
    sys.exit(main())
