"""The module's values are corvane-batch's: the same random points given to
the real program as text and to the module as numbers, every value compared
as the program writes it (the shortest digits that read back to the same
float) and as bits, the flags and the refused points too."""

import csv
import io
import subprocess

import numpy as np
import pytest

import corvane
from conftest import DATA, REFERENCE, magnetic_field, need

FIXED_FILES = ["igrf14.dat", "igrf14-1900.dat", "wmm2025.dat"]
PUBLISHED = ["igrf14", "wmm2025", "wmmhr2025"]


def model_file(name):
    return DATA / name if name.endswith(".dat") else corvane.shipped_file(name)


def random_points(model, count, seed):
    """Places of float32 values given as the doubles of their shortest text
    (as corvane-batch reads that text: a fixed-format file takes their
    floats, a published model the doubles), dates in float32 for a
    fixed-format file and in float64 for a published one (which takes them
    as given); mostly inside the file's years and altitudes, a few
    outside."""
    rng = np.random.default_rng(seed)
    first, last = model.years
    low = min(m.lowest_altitude for m in model.models)
    high = max(m.highest_altitude for m in model.models)
    date = rng.uniform(first, last, count)
    if model.kind == "fixed-format":
        date = date.astype(np.float32)
    date[::40] = rng.uniform(first - 5, first, len(date[::40]))
    lat = rng.uniform(-90, 90, count).astype(np.float32)
    lat[:5] = [90, -90, 0, 89.999, -89.999]
    lon = rng.uniform(-180, 360, count).astype(np.float32)
    height = rng.uniform(low, high, count).astype(np.float32)
    height[1::40] = rng.uniform(high, high + 100, len(height[1::40]))
    return date, typed(lat), typed(lon), typed(height)


def text(v):
    if isinstance(v, float):
        v = np.float64(v)
    return np.format_float_positional(v, unique=True, trim="-")


def typed(values):
    """The doubles of the values' shortest texts, as corvane-batch reads them."""
    return np.array([float(text(v)) for v in values])


def run_batch(batch, path, columns, extra=()):
    lines = "".join(" ".join(text(c[i]) for c in columns) + "\n" for i in range(len(columns[0])))
    done = subprocess.run(
        [batch, "-m", str(path), "--uncertainty", *extra], input=lines, capture_output=True,
        text=True,
    )
    assert done.returncode in (0, 1), done.stderr
    return list(csv.DictReader(io.StringIO(done.stdout)))


def compare(rows, field, flat=None):
    index = np.arange(len(rows)) if flat is None else flat
    values = {name: np.ravel(getattr(field, name)) for name in corvane.VALUES}
    kind = values["F"].dtype.type
    flags = {name: np.ravel(getattr(field, name)) for name in corvane.FLAGS}
    status = np.ravel(field.status)
    for row, i in zip(rows, index):
        assert (row["error"] == "") == (status[i] == corvane.Status.computed), (row, status[i])
        for name in corvane.VALUES:
            v = values[name][i]
            if row[name] == "":
                assert np.isnan(v), (name, row)
            else:
                assert text(v) == row[name], (name, row)
                assert kind(row[name]).tobytes() == v.tobytes()
        words = set(row["flags"].split())
        assert {n for n in corvane.FLAGS if flags[n][i]} == words, row


@pytest.mark.parametrize("name", FIXED_FILES + PUBLISHED)
def test_random_points_as_batch_gives_them(batch, name):
    model = corvane.Model(model_file(name))
    date, lat, lon, height = random_points(model, 1000, seed=len(name))
    rows = run_batch(batch, model_file(name), (date, lat, lon, height))
    field = model.field(date, lat, lon, height)
    assert field.F.dtype == (np.float32 if name in FIXED_FILES else np.float64)
    assert 0 < np.count_nonzero(field.status) < 300
    compare(rows, field)


@pytest.mark.parametrize("name", ["igrf14.dat", "igrf14"])
@pytest.mark.parametrize(
    "unit, geocentric, heights",
    [("m", False, (0, 250000)), ("ft", False, (-3000, 1900000)), ("mi", False, (0, 370)),
     ("km", True, (6370.2, 6971.2))],
)
def test_units_and_geocentric_as_batch_takes_them(batch, name, unit, geocentric, heights):
    model = corvane.Model(model_file(name))
    date, lat, lon, _ = random_points(model, 300, seed=7)
    height = typed(np.random.default_rng(8).uniform(*heights, 300).astype(np.float32))
    extra = ["--units", unit] + (["--geocentric"] if geocentric else [])
    rows = run_batch(batch, model_file(name), (date, lat, lon, height), extra)
    compare(rows, model.field(date, lat, lon, height, height_unit=unit, geocentric=geocentric))


def test_one_model_for_every_point_as_batch_takes_it(batch):
    model = corvane.Model(DATA / "igrf14.dat")
    date, lat, lon, height = random_points(model, 300, seed=9)
    rows = run_batch(batch, DATA / "igrf14.dat", (date, lat, lon, height), ["--model", "DGRF2000"])
    compare(rows, model.field(date, lat, lon, height, model="DGRF2000"))


@pytest.mark.parametrize("name, first, last", [("igrf14.dat", "1944-12-01", "2031-01-31"),
                                                ("wmmhr2025", "2024-12-01", "2030-01-31")])
def test_calendar_dates_as_batch_takes_them(batch, name, first, last):
    model = corvane.Model(model_file(name))
    rng = np.random.default_rng(10)
    first, last = (np.datetime64(d).astype(np.int64) for d in (first, last))
    dates = rng.integers(first, last, 300).astype("datetime64[D]")
    lat = typed(rng.uniform(-90, 90, 300).astype(np.float32))
    lon = typed(rng.uniform(-180, 180, 300).astype(np.float32))
    lines = "".join(f"{d} {text(a)} {text(o)} 0\n" for d, a, o in zip(dates, lat, lon))
    done = subprocess.run([batch, "-m", str(model_file(name)), "--uncertainty"], input=lines,
                          capture_output=True, text=True)
    rows = list(csv.DictReader(io.StringIO(done.stdout)))
    compare(rows, model.field(dates, lat, lon))
    compare(rows, model.field(dates.astype(str), lat, lon))


@pytest.mark.parametrize("name", ["wmm2025.dat", "wmmhr2025"])
def test_grid_as_batch_makes_it(batch, name):
    model = corvane.Model(model_file(name))
    done = subprocess.run(
        [batch, "-m", str(model_file(name)), "--uncertainty", "--grid", "89.5:-90:2.5",
         "-180:180:7.5", "--date", "2026.25", "--height", "12.5km"],
        capture_output=True, text=True, check=True)
    rows = list(csv.DictReader(io.StringIO(done.stdout)))
    grid = model.grid(2026.25, (89.5, -90, 2.5), (-180, 180, 7.5), 12.5)
    assert grid.shape == (72, 49) == (len(grid.coords["lat"]), len(grid.coords["lon"]))
    assert [float(r["lat"]) for r in rows[::49]] == list(grid.coords["lat"])
    assert [float(r["lon"]) for r in rows[:49]] == list(grid.coords["lon"])
    compare(rows, grid)


@pytest.mark.parametrize("name", ["igrf14.dat", "igrf14"])
def test_series_as_batch_makes_it(batch, name):
    model = corvane.Model(model_file(name))
    done = subprocess.run(
        [batch, "-m", str(model_file(name)), "--uncertainty", "--series", "1895", "2032", "0.25",
         "--at", "-33.9", "151.2", "0.1"], capture_output=True, text=True)
    rows = list(csv.DictReader(io.StringIO(done.stdout)))
    series = model.series((1895, 2032, 0.25), -33.9, 151.2, 0.1)
    dates = series.coords["date"]
    assert [float(r["date"]) for r in rows] == list(
        dates.astype(np.float32) if name.endswith(".dat") else dates)
    compare(rows, series)


def test_grid_rows_outside_the_latitudes_are_refused_as_batch_refuses_them(batch):
    done = subprocess.run(
        [batch, "-m", str(DATA / "igrf14.dat"), "--uncertainty", "--grid", "100:-100:50",
         "170:370:100", "--date", "2026", "--height", "0"], capture_output=True, text=True)
    rows = list(csv.DictReader(io.StringIO(done.stdout)))
    grid = corvane.Model(DATA / "igrf14.dat").grid(2026, (100, -100, 50), (170, 370, 100))
    assert grid.shape == (5, 3)
    assert [corvane.Status(s).name for s in grid.status[:, 0]] == [
        "latitude_outside", "computed", "computed", "computed", "latitude_outside"]
    assert list(grid.status[1]) == [0, 0, corvane.Status.longitude_outside]
    compare(rows, grid)


def test_grid_ends_of_the_ranges_are_computed_as_batch_computes_them(batch):
    done = subprocess.run(
        [batch, "-m", str(DATA / "igrf14.dat"), "--uncertainty", "--grid", "90:-90:90",
         "-180:360:180", "--date", "2026", "--height", "0"], capture_output=True, text=True,
        check=True)
    rows = list(csv.DictReader(io.StringIO(done.stdout)))
    grid = corvane.Model(DATA / "igrf14.dat").grid(2026, (90, -90, 90), (-180, 360, 180))
    assert grid.shape == (3, 4) and grid.ok.all()
    compare(rows, grid)


@pytest.mark.parametrize("name, dates, height", [("igrf14.dat", (1945, 2030, 5), 0),
                                                 ("wmm2025.dat", (2025, 2030, 0.5), 100)])
def test_poles_as_the_chart_tool_finds_them(chart_tool, name, dates, height):
    import json

    done = subprocess.run(
        [chart_tool, "--poles", "-m", str(DATA / name), "--series", *map(str, dates), "--height",
         str(height), "--json"], capture_output=True, text=True, check=True)
    rows = [json.loads(line) for line in done.stdout.splitlines()]
    model = corvane.Model(DATA / name)
    first, last, step = dates
    poles = model.poles(np.arange(first, last + step / 2, step), height)
    assert len(rows) == len(poles.date)
    for i, row in enumerate(rows):
        assert row["date"] == poles.date[i] and row["model"] == poles.to_dict()["model"][i]
        for pole in ("north_dip", "south_dip", "north_geomagnetic", "south_geomagnetic"):
            for key, places in (("lat", 5), ("lon", 5), ("H", 4)):
                if key in row[pole]:
                    got = getattr(poles, f"{pole}_{key}")[i]
                    assert abs(got - row[pole][key]) <= 0.5 * 10.0 ** -places, (pole, key, row)
        assert row["north_dip"]["found"] == poles.north_dip_found[i]


def test_poles_of_a_date_outside_the_file():
    model = corvane.Model(DATA / "igrf14.dat")
    poles = model.poles(["2026-01-01", "1900-01-01"])
    assert list(poles.model_number != 0) == [True, False] and np.isnan(poles.north_dip_lat[1])
    with pytest.raises(ValueError, match="1900-01-01: date outside the model file's years"):
        model.poles(["2026-01-01", "1900-01-01"], errors="raise")


@pytest.mark.parametrize("name", PUBLISHED)
def test_published_values_are_the_independent_reference(name):
    import shutil

    if shutil.which("MagneticField") is None:
        pytest.skip("GeographicLib's MagneticField is missing (Debian package geographiclib-tools)")
    model = corvane.Model(name)
    rng = np.random.default_rng(len(name) + 100)
    first, last = model.years
    date = rng.uniform(first, last, 1000)
    lat = rng.uniform(-89.9, 89.9, 1000).astype(np.float32).astype(float)
    lon = rng.uniform(-180, 180, 1000).astype(np.float32).astype(float)
    height = rng.uniform(-1, 600, 1000).astype(np.float32).astype(float)
    values, rates = magnetic_field(name, date, lat, lon, height)
    f = model.field(date, lat, lon, height)
    assert f.ok.all()
    for k, n in enumerate("DIHXYZF"):
        mine, theirs = getattr(f, n), values[:, k]
        rate, their_rate = getattr(f, "d" + n), rates[:, k]
        if n in "DI":  # degrees and minutes of arc a year against degrees
            np.testing.assert_allclose(mine, theirs, rtol=0, atol=1e-4 / 60, err_msg=n)
            np.testing.assert_allclose(rate, their_rate * 60, rtol=0, atol=1e-4, err_msg="d" + n)
        else:
            np.testing.assert_allclose(mine, theirs, rtol=0, atol=1e-3, err_msg=n)
            np.testing.assert_allclose(rate, their_rate, rtol=0, atol=1e-3, err_msg="d" + n)


def test_published_igrf_is_ppigrf_within_a_hundredth_of_a_nanotesla():
    import datetime
    import sys

    need("pandas", "python3-pandas")
    sys.path.insert(0, str(REFERENCE))
    try:
        import ppigrf
    finally:
        sys.path.pop(0)
    rng = np.random.default_rng(5)
    lat = np.degrees(np.arcsin(rng.uniform(-1, 1, 10_000)))
    lon = rng.uniform(-180, 180, 10_000)
    height = rng.uniform(0, 500, 10_000)
    for day in (datetime.datetime(1957, 3, 1), datetime.datetime(2026, 7, 2)):
        east, north, up = (np.ravel(c) for c in ppigrf.igrf(lon, lat, height, day))
        # ppigrf interpolates the coefficients between the epochs (1 January
        # every fifth year) in proportion to the time elapsed: the decimal
        # year at the same fraction of the five years.
        first = datetime.datetime(day.year - day.year % 5, 1, 1)
        last = datetime.datetime(first.year + 5, 1, 1)
        year = first.year + 5 * ((day - first) / (last - first))
        f = corvane.Model("igrf14").field(year, lat, lon, height)
        for mine, theirs in ((f.X, north), (f.Y, east), (f.Z, -up)):
            assert np.max(np.abs(mine - theirs)) <= 0.01


@pytest.mark.parametrize("column, unit", [("elev_m", "m"), ("elevation (feet)", "ft"),
                                          ("height_meters", "m"), ("Altitude [km]", "km")])
def test_frame_height_columns_take_the_unit_batch_reads_from_the_header(batch, column, unit):
    pd = need("pandas", "python3-pandas")
    model = corvane.Model("wmm2025")
    frame = pd.DataFrame({"date": [2026.5, 2027.25], "lat": [47.37, -33.9],
                          "lon": [8.54, 151.2], column: [408.0, 800.0]})
    header = ",".join(f'"{c}"' for c in frame.columns)
    lines = header + "\n" + "".join(f"{d},{a},{o},{h}\n" for d, a, o, h in frame.itertuples(False))
    done = subprocess.run([batch, "-m", "wmm2025", "--tsv"], input=lines, capture_output=True,
                          text=True, check=True)
    rows = list(csv.DictReader(io.StringIO(done.stdout), delimiter="\t"))
    got = model.frame_field(frame, height=column)
    assert list(got["F"]) == [float(r["F"]) for r in rows]
    # The same heights typed with their unit, one by one.
    for (d, a, o, h), g in zip(frame.itertuples(False), got["F"]):
        assert g == model.field(d, a, o, h, height_unit=unit).F
    if unit != "km":
        assert got["F"][0] != model.field(2026.5, 47.37, 8.54, 408.0).F  # not km


def test_frame_height_columns_without_a_unit_or_above_sea_level_are_refused():
    pd = need("pandas", "python3-pandas")
    model = corvane.Model("wmm2025")
    frame = pd.DataFrame({"date": [2026.5], "lat": [40.0], "lon": [-105.0], "altitude": [300.0],
                          "alt_msl": [300.0], "elev_m": [300.0]})
    with pytest.raises(ValueError, match="'altitude' has no unit.*give height_unit"):
        model.frame_field(frame, height="altitude")
    with pytest.raises(ValueError, match="above the WGS 84 ellipsoid"):
        model.frame_field(frame, height="alt_msl", height_unit="m")
    with pytest.raises(ValueError, match="'elev_m' is in m, not height_unit='km'"):
        model.frame_field(frame, height="elev_m", height_unit="km")
    given = model.frame_field(frame, height="altitude", height_unit="m")
    assert given["F"][0] == model.field(2026.5, 40.0, -105.0, 300.0, height_unit="m").F
    # A height given as a number keeps height_unit's default, km.
    assert model.frame_field(frame, height=0.3)["F"][0] == model.field(2026.5, 40, -105, 0.3).F


@pytest.mark.parametrize("name", ["wmm2025", "igrf14"])
def test_below_range_is_the_independent_reference_down_to_12_km(name):
    model = corvane.Model(name)
    rng = np.random.default_rng(len(name) + 200)
    first, last = model.years
    date = rng.uniform(first, last, 300)
    lat = rng.uniform(-89.9, 89.9, 300)
    lon = rng.uniform(-180, 180, 300)
    height = np.concatenate([[-1.65, -12, -1.000001], rng.uniform(-12, -1, 297)])
    values, rates = magnetic_field(name, date, lat, lon, height)
    f = model.field(date, lat, lon, height, below_range=True)
    assert f.ok.all() and f.below.all()
    for k, n in enumerate("DIHXYZF"):
        mine, rate = getattr(f, n), getattr(f, "d" + n)
        if n in "DI":
            np.testing.assert_allclose(mine, values[:, k], rtol=0, atol=1e-4 / 60, err_msg=n)
            np.testing.assert_allclose(rate, rates[:, k] * 60, rtol=0, atol=1e-4, err_msg=n)
        else:
            np.testing.assert_allclose(mine, values[:, k], rtol=0, atol=1e-3, err_msg=n)
            np.testing.assert_allclose(rate, rates[:, k], rtol=0, atol=1e-3, err_msg=n)


def test_below_range_is_flagged_and_refused_where_it_must_be():
    wmm = corvane.Model("wmm2025")
    heights = [-1.65, -12, -12.001, -1, 0]
    f = wmm.field(2026.5, 40, -30, heights, below_range=True)
    assert list(f.below) == [True, True, False, False, False]
    assert list(f.status) == [corvane.Status.computed] * 2 + [corvane.Status.height_outside_file] \
        + [corvane.Status.computed] * 2
    without = wmm.field(2026.5, 40, -30, heights)
    assert not without.below.any()
    assert list(without.ok) == [False, False, False, True, True]
    one = wmm.field(2026.5, 40, -30, -1650, height_unit="m", below_range=True)
    assert one.below == np.True_ and abs(one.X - 25315.256244640) < 1e-3
    with pytest.raises(ValueError, match="height outside -1 to 850 km"):
        wmm.field(2026.5, 40, -30, -1.65, errors="raise")
    hr = corvane.Model("wmmhr2025")
    crustal = hr.field(2026.5, 40, -30, [-1.65, -12, 0], below_range=True)
    assert list(crustal.status) == [corvane.Status.depth_not_supported] * 2 + [
        corvane.Status.computed]
    assert np.isnan(crustal.X[:2]).all() and not crustal.below.any()
    with pytest.raises(ValueError, match="depth not supported by a crustal model"):
        hr.field(2026.5, 40, -30, -1.65, below_range=True, errors="raise")
    with pytest.raises(ValueError, match="depth not supported by a crustal model"):
        hr.series((2026, 2027, 1), 40, -30, -2, below_range=True, errors="raise")


def test_below_range_on_grids_series_and_frames():
    need("pandas", "python3-pandas")
    import pandas as pd

    igrf = corvane.Model("igrf14")
    grid = igrf.grid(2026.5, (40, -35, 75), (-30, 150.5, 180.5), -12, below_range=True)
    assert grid.ok.all() and grid.below.all()
    assert abs(grid.X[1, 1] - 23420.870753571) < 1e-3
    assert not igrf.grid(2026.5, (40, -35, 75), (-30, 150.5, 180.5), -12).ok.any()
    series = igrf.series((2026.5, 2027.5, 1), 40, -30, -1.65, below_range=True)
    assert series.ok.all() and series.below.all()
    assert abs(series.X[0] - 25319.657053318) < 1e-3
    frame = pd.DataFrame({"date": [2026.5, 2026.5], "lat": [40, 40], "lon": [-30, -30],
                          "height": [-1.65, 0.0]})
    out = corvane.Model("wmm2025").frame_field(frame, height_unit="km", below_range=True)
    assert list(out["below"]) == [True, False] and out["X"].notna().all()
