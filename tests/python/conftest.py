"""What the Python module's tests share: the source tree, the corvane-batch
of the same build (CTest gives both), and the shipped model files."""

import os
import pathlib
import subprocess

import numpy as np
import pytest

SOURCE = pathlib.Path(os.environ.get("CORVANE_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
DATA = SOURCE / "data"
REFERENCE = SOURCE / "tests" / "reference"


def need(module, package):
    """The module imported, or the test skipped naming the Debian package
    that brings it."""
    return pytest.importorskip(module, reason=f"{module} is missing (Debian package {package})")


def program(variable, name):
    path = os.environ.get(variable)
    if not path or not os.access(path, os.X_OK):
        pytest.skip(f"{variable} does not name the {name} program")
    return path


@pytest.fixture(scope="session")
def batch():
    return program("CORVANE_BATCH", "corvane-batch")


@pytest.fixture(scope="session")
def chart_tool():
    return program("CORVANE_MAP", "corvane-map")


def magnetic_field(name, date, lat, lon, height_km):
    """GeographicLib's MagneticField on the same points: D I H X Y Z F and
    their rates (angles and their rates in degrees)."""
    lines = "".join(f"{d!r} {a!r} {o!r} {h * 1000!r}\n" for d, a, o, h in
                    zip(date.tolist(), lat.tolist(), lon.tolist(), height_km.tolist()))
    done = subprocess.run(["MagneticField", "-n", name, "-d", str(REFERENCE), "-r", "-p",
                           "9"], input=lines, capture_output=True, text=True, check=True)
    numbers = np.array([line.split() for line in done.stdout.splitlines()], dtype=float)
    return numbers[0::2], numbers[1::2]
