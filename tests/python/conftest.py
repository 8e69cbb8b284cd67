"""What the Python module's tests share: the source tree, the corvane-batch
of the same build (CTest gives both), and the shipped model files."""

import os
import pathlib

import pytest

SOURCE = pathlib.Path(os.environ.get("CORVANE_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
DATA = SOURCE / "data"
SHARED = SOURCE.parent / "shared"


@pytest.fixture(scope="session")
def batch():
    path = os.environ.get("CORVANE_BATCH")
    if not path or not os.access(path, os.X_OK):
        pytest.skip("CORVANE_BATCH does not name the corvane-batch program")
    return path


@pytest.fixture(scope="session")
def chart_tool():
    path = os.environ.get("CORVANE_MAP")
    if not path or not os.access(path, os.X_OK):
        pytest.skip("CORVANE_MAP does not name the corvane-map program")
    return path
