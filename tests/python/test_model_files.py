"""Opening model files from Python: damaged and cut files refused with
their line in bounded memory, what is not a regular file refused at once,
a shipped name taken for the shipped file unless a regular file of that
name is here, and each model's epochs and the date its prediction starts."""

import os
import subprocess
import sys
import textwrap

import pytest

import corvane
from conftest import DATA


def opened_in_a_child(path, limit_mb=400, timeout=60):
    """Model(path) in a child process held to `limit_mb` of address space:
    its exit status and what it printed (the error's type and message)."""
    script = textwrap.dedent(
        f"""
        import resource
        resource.setrlimit(resource.RLIMIT_AS, ({limit_mb} << 20, {limit_mb} << 20))
        import corvane
        try:
            corvane.Model({str(path)!r})
            print("opened")
        except Exception as e:
            print(type(e).__name__, e)
        """
    )
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1")
    run = subprocess.run(
        [sys.executable, "-c", script], capture_output=True, text=True, timeout=timeout, env=env
    )
    return run.returncode, run.stdout.strip() + run.stderr.strip()


@pytest.mark.parametrize(
    "what, data, says",
    [
        (
            "an SHC header claiming degree 10000 with 8 epochs",
            b"1 10000 8\n1 2 3 4 5 6 7 8\n",
            "line 1: highest degree 10000 with 8 epochs makes 100020000 rows",
        ),
        (
            "a COF file cut within its header line",
            (DATA / "published" / "WMM2025.COF").read_bytes()[:20],
            "line 1: expected the epoch, the model's name and its release date",
        ),
        (
            "an SHC file cut within its last row",
            (DATA / "published" / "IGRF14.shc").read_bytes()[:-3],
            f"line {len((DATA / 'published' / 'IGRF14.shc').read_bytes().splitlines())}: the last "
            "row has no line end",
        ),
        (
            "a model data file cut within a line",
            (DATA / "igrf14.dat").read_bytes()[:1000],
            "line 13: the file ends inside this line",
        ),
        (
            "a model data file whose lines end in LF alone",
            (DATA / "wmm2025.dat").read_bytes().replace(b"\r", b""),
            "line 1: no CR LF after its 80 characters",
        ),
    ],
)
def test_a_damaged_file_is_refused_with_its_line_in_bounded_memory(tmp_path, what, data, says):
    path = tmp_path / "model"
    path.write_bytes(data)
    status, text = opened_in_a_child(path)
    assert status == 0, text
    assert text.startswith("ValueError "), text
    assert f"{path}: {says}" in text
    with pytest.raises(ValueError, match=says):
        corvane.Model(path)


def test_what_is_not_a_regular_file_is_refused_at_once(tmp_path):
    fifo = tmp_path / "a_fifo"
    os.mkfifo(fifo)
    # Nobody writes to the FIFO: opening it for reading would wait for ever.
    status, text = opened_in_a_child(fifo, timeout=30)
    assert status == 0, text
    assert text == f"ValueError {fifo}: it is a FIFO, not a coefficient file", text
    for path, kind in ((tmp_path, "a directory"), ("/dev/null", "a device")):
        with pytest.raises(ValueError, match=f"it is {kind}"):
            corvane.Model(path)
    with pytest.raises(FileNotFoundError):
        corvane.Model(tmp_path / "none.dat")


def test_a_directory_of_a_shipped_name_is_no_model_file(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "igrf14").mkdir()
    model = corvane.Model("igrf14")
    assert model.kind == "published"
    assert model.path == "igrf14"
    assert model.models[0].name == "IGRF14"
    here = model.field(2026, 40, -105)
    shipped = corvane.Model(DATA / "published" / "IGRF14.shc").field(2026, 40, -105)
    assert float(here.D) == float(shipped.D)
    # A regular file of that name is the model named.
    (tmp_path / "igrf14").rmdir()
    (tmp_path / "igrf14").write_bytes((DATA / "wmm2025.dat").read_bytes())
    assert corvane.Model("igrf14").kind == "fixed-format"


def test_each_model_gives_its_epochs_and_where_its_prediction_starts():
    igrf = corvane.Model("igrf14").models
    assert len(igrf) == 1
    # IGRF-14: main fields every five years from 1900 to 2025, then the
    # predicted one of 2030.
    assert igrf[0].epochs == tuple(float(year) for year in range(1900, 2031, 5))
    assert igrf[0].epoch == 1900
    assert igrf[0].predicted_from == 2025
    wmm = corvane.Model("wmm2025").models[0]
    assert (wmm.epochs, wmm.predicted_from) == ((2025.0,), 2025.0)
    rows = corvane.Model(DATA / "igrf14.dat").models
    assert (rows[0].epochs, rows[0].predicted_from) == ((1945.0,), 1950.0)
    assert (rows[-1].name, rows[-1].predicted_from) == ("IGRF2025", 2025.0)
    for name in ("igrf14", "wmm2025"):
        model = corvane.Model(name)
        field = model.field([2025.0, 2025.5], 40, -105)
        assert list(field.predicted) == [False, True], name
