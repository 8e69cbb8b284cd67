"""pip install --no-build-isolation of a copy of the source tree into a fresh
virtual environment, then the module imported from another directory: the
compiled engine and the shipped model files inside the package.

The copy is kept in the build tree (CORVANE_BUILD_DIR) between runs, its
unchanged files with their times, so that the package's own CMake build in
it compiles the engine once and then only what changed."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

import corvane
from conftest import SOURCE


LEFT_OUT = shutil.ignore_patterns("build*", ".git", "*.egg-info", "__pycache__")


def remove(path):
    if path.is_dir() and not path.is_symlink():
        shutil.rmtree(path)
    elif path.exists() or path.is_symlink():
        path.unlink()


def synchronise(source, copy):
    """`copy` made the same as `source` (less the build trees and what a
    build leaves), a file copied only where its size or time differ; what
    a build left in `copy` stays."""
    copy.mkdir(parents=True, exist_ok=True)
    kept = set(os.listdir(source)) - LEFT_OUT(str(source), os.listdir(source))
    for name in set(os.listdir(copy)) - kept - LEFT_OUT(str(copy), os.listdir(copy)):
        remove(copy / name)
    for name in kept:
        there, here = source / name, copy / name
        if there.is_dir() and not there.is_symlink():
            if here.is_symlink() or not here.is_dir():
                remove(here)
            synchronise(there, here)
            continue
        new = there.lstat()
        old = here.lstat() if here.exists() or here.is_symlink() else None
        if old is None or (old.st_size, old.st_mtime_ns) != (new.st_size, new.st_mtime_ns):
            remove(here)
            shutil.copy2(there, here, follow_symlinks=False)


def test_install_into_a_fresh_virtual_environment(tmp_path):
    for module, package in (("pip", "python3-pip"), ("venv", "python3-venv"),
                            ("setuptools", "python3-setuptools")):
        if subprocess.run([sys.executable, "-c", f"import {module}"]).returncode != 0:
            pytest.skip(f"{module} is missing for {sys.executable} (Debian package {package})")
    build = os.environ.get("CORVANE_BUILD_DIR")
    source = (pathlib.Path(build) if build else tmp_path) / "python-install" / "source"
    synchronise(SOURCE, source)
    env = tmp_path / "env"
    # Debian's pip, seen through the system site packages, installs into
    # the environment: no copy of pip is put into it.
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", "--without-pip",
                    str(env)], check=True)
    python = env / "bin" / "python"
    environment = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH",)}
    environment["MAKEFLAGS"] = ""
    done = subprocess.run([str(python), "-m", "pip", "install", "--no-build-isolation",
                           "--no-index", "-q", str(source)], capture_output=True, text=True,
                          env=environment)
    assert done.returncode == 0, done.stdout + done.stderr
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    script = (
        "import corvane, os\n"
        "m = corvane.Model('igrf14')\n"
        "f = m.field('2027-01-01', 40, -105.25, 0.5)\n"
        "print(os.path.dirname(corvane.__file__))\n"
        "data = os.path.join(os.path.dirname(corvane.__file__), 'data')\n"
        "print(sorted(os.path.relpath(os.path.join(d, f), data) for d, _, fs in os.walk(data)"
        " for f in fs))\n"
        "print(repr(f.D), corvane.__version__)\n"
    )
    done = subprocess.run([str(python), "-c", script], cwd=elsewhere, capture_output=True,
                          text=True, env=environment)
    assert done.returncode == 0, done.stderr
    where, files, values = done.stdout.splitlines()
    assert where.startswith(str(env)) and "site-packages" in where
    data = [f for f in os.listdir(SOURCE / "data") if f.endswith(".dat")]
    published = ["published/" + f for f in os.listdir(SOURCE / "data" / "published")]
    assert eval(files) == sorted(data + published)
    here = corvane.Model("igrf14").field("2027-01-01", 40, -105.25, 0.5)
    assert values == f"{here.D!r} {corvane.__version__}"
