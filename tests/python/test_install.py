"""pip install --no-build-isolation of a copy of the source tree into a fresh
virtual environment, then the module imported from another directory: the
compiled engine and the shipped model files inside the package."""

import os
import shutil
import subprocess
import sys

import pytest

import corvane
from conftest import SOURCE


def test_install_into_a_fresh_virtual_environment(tmp_path):
    for module, package in (("pip", "python3-pip"), ("venv", "python3-venv"),
                            ("setuptools", "python3-setuptools")):
        if subprocess.run([sys.executable, "-c", f"import {module}"]).returncode != 0:
            pytest.skip(f"{module} is missing for {sys.executable} (Debian package {package})")
    source = tmp_path / "source"
    shutil.copytree(SOURCE, source, symlinks=True,
                    ignore=shutil.ignore_patterns("build*", ".git", "*.egg-info", "__pycache__"))
    env = tmp_path / "env"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(env)], check=True)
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
