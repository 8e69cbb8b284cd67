"""What the Python module's tests share: the source tree, the corvane-batch
of the same build (CTest gives both), and the shipped model files."""

import os
import pathlib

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
