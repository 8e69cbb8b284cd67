"""The module as a numpy user meets it: broadcasting and dtypes, every date
form, the points that cannot be computed, the errors, threads and the
interpreter's lock, the result's forms and the model's description."""

import ast
import datetime
import errno
import fractions
import inspect
import json
import os
import pathlib
import pickle
import signal
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import corvane
from conftest import DATA, REFERENCE, need

IGRF = DATA / "igrf14.dat"


@pytest.fixture(scope="module")
def model():
    return corvane.Model(IGRF)


def one(model, date, lat, lon, height):
    """The field at a single point, every value as a float (NaN when empty)."""
    f = model.field(float(date), float(lat), float(lon), float(height))
    return [float(getattr(f, n)) for n in corvane.VALUES] + [int(f.status)]


def readonly(a):
    a = np.array(a)
    a.flags.writeable = False
    return a


grid_2d = np.linspace(-60, 60, 12).reshape(3, 4)
BROADCAST = [
    ("scalars", 2026.5, 40.0, -105.25, 0.5, ()),
    ("lists", [2026.0, 2027.0], [10, 20], [30, 40], 0, (2,)),
    ("2-D", 2026, grid_2d, 10.0, 1.0, (3, 4)),
    ("mixed", [[2026.0], [2028.0]], [0, 30, 60], 100, [0, 5, 10], (2, 3)),
    ("column and row", np.array([[-45.0], [45.0]]), np.array([0.0, 15.0]), 20, 0, (2, 2)),
    ("empty", [], [], [], 0, (0,)),
    ("empty by broadcast", np.zeros((0, 3)) + 2026, 0, [1, 2, 3], 0, (0, 3)),
    ("non-contiguous", 2026.0, grid_2d[:, ::2], grid_2d.T[1::2, ::-1].T, 0, (3, 2)),
    ("read-only", readonly([2026.0, 2030.5]), readonly([1.0, 2.0]), 3.0, readonly(4.0), (2,)),
    ("int and float32", np.int16(2027), np.float32([40.5, -12.25]), np.int64(7), np.uint8(2),
     (2,)),
    ("big-endian", np.array([2026.0, 2027.0], ">f8"), np.array([10.0, 11.0], ">f4"), 0, 0, (2,)),
    ("3-D", 2026.0, np.zeros((2, 1, 3)), np.zeros((1, 4, 1)) + 5, 0, (2, 4, 3)),
]


@pytest.mark.parametrize("file", [IGRF, "wmm2025"])
@pytest.mark.parametrize("name, date, lat, lon, height, shape", BROADCAST,
                         ids=[b[0] for b in BROADCAST])
def test_arguments_broadcast_as_a_ufunc(file, name, date, lat, lon, height, shape):
    model = corvane.Model(file)
    dtype = np.float32 if model.kind == "fixed-format" else np.float64
    f = model.field(date, lat, lon, height)
    assert f.shape == shape
    for attribute in corvane.VALUES:
        value = getattr(f, attribute)
        assert np.shape(value) == shape and value.dtype == dtype
    for attribute in corvane.FLAGS:
        assert getattr(f, attribute).dtype == bool and np.shape(getattr(f, attribute)) == shape
    if shape == ():
        assert isinstance(f.F, dtype) and isinstance(f.blackout, np.bool_)
    arrays = np.broadcast_arrays(*(np.asarray(a, dtype=float) for a in (date, lat, lon, height)))
    for index in np.ndindex(shape):
        expected = one(model, *(a[index] for a in arrays))
        got = [float(getattr(f, n)[index]) for n in corvane.VALUES] + [int(f.status[index])]
        np.testing.assert_array_equal(got, expected)


def test_scalar_point_is_the_one_of_an_array(model):
    f = model.field(2027, 40, -105.25, 0.5)
    g = model.field([2027], [40], [-105.25], [0.5])
    assert f.D == g.D[0] and f.dF == g.dF[0] and bool(f.predicted)
    # Every flag, where the compass is to be used with caution and where it
    # cannot be.
    places = [(40, -105.25), (68, -100), (79, 100)]
    seen = set()
    for lat, lon in places:
        alone = model.field(2027, lat, lon)
        among = model.field(2027, [lat, 0], [lon, 0])
        for name in corvane.FLAGS + ("status", "model_number"):
            assert getattr(alone, name) == getattr(among, name)[0], (lat, lon, name)
            if getattr(alone, name) is np.True_:
                seen.add(name)
    assert {"blackout", "caution"} <= seen


@pytest.mark.parametrize(
    "date, lat, lon, height, error",
    [
        ("2026", ["a"], 0, 0, TypeError),
        (2026, [True], 0, 0, TypeError),
        (2026, 0, 1j, 0, TypeError),
        (2026, 0, 0, None, TypeError),
        ([None], 0, 0, 0, TypeError),
        ([2026, 2027], [1, 2, 3], 0, 0, ValueError),
        (2026, ["10"], 0, 0, TypeError),
        (2026, np.array([10.0, "10"], dtype=object), 0, 0, TypeError),
        (2026, 0, np.array([1, True], dtype=object), 0, TypeError),
        (2026, 0, 0, np.timedelta64(1, "s"), TypeError),
        (np.array([2026.0, None], dtype=object), 0, 0, 0, TypeError),
    ],
)
def test_wrong_arguments_are_refused(model, date, lat, lon, height, error):
    with pytest.raises(error):
        model.field(date, lat, lon, height)


@pytest.mark.parametrize(
    "keywords, error, words",
    [
        ({"height_unit": "yd"}, ValueError, "height_unit must be 'km', 'm', 'ft' or 'mi'"),
        ({"height_unit": 3}, TypeError, "height_unit"),
        ({"model": "IGRF1900"}, ValueError, "no model 'IGRF1900'"),
        ({"model": 3}, TypeError, "model must be"),
        ({"threads": 0}, ValueError, "threads must be 1 to 1024"),
        ({"threads": 2.0}, TypeError, "threads must be a whole number"),
        ({"errors": "ignore"}, ValueError, "errors must be 'nan' or 'raise'"),
        ({"geocentric": "no"}, TypeError, "geocentric must be True or False"),
        ({"geocentric": 1}, TypeError, "geocentric must be True or False"),
    ],
)
def test_wrong_keywords_are_refused_with_their_name(model, keywords, error, words):
    calls = [lambda **k: model.field(2026, 0, 0, **k),
             lambda **k: model.field([2026], [0], [0], **k),
             lambda **k: model.grid(2026, (1, 0, 1), (0, 1, 1), **k),
             lambda **k: model.series((2026, 2027, 1), 0, 0, **k)]
    if "model" not in keywords:
        calls.append(lambda **k: corvane.field([2026], [0], [0], **k))
    for call in calls:
        with pytest.raises(error, match=words):
            call(**keywords)


@pytest.mark.parametrize(
    "keywords, error, words",
    [
        ({"height_unit": "yd"}, ValueError, "height_unit must be 'km', 'm', 'ft' or 'mi'"),
        ({"height_unit": None}, TypeError, "height_unit must be a string"),
        ({"errors": "ignore"}, ValueError, "errors must be 'nan' or 'raise'"),
        ({"errors": ["raise"]}, ValueError, "errors must be 'nan' or 'raise'"),
    ],
)
def test_the_unit_and_errors_are_checked_before_any_work(model, keywords, error, words):
    pd = need("pandas", "python3-pandas")
    da = need("dask.array", "python3-dask")
    dd = need("dask.dataframe", "python3-dask")
    frame = pd.DataFrame({"date": [2026.0], "lat": [0.0], "lon": [0.0]})
    calls = [lambda: model.poles([2026], **keywords),
             lambda: model.frame_field(frame, height=0.0, **keywords),
             # No task is made, nor computed later, for a call refused.
             lambda: model.field(da.zeros(4, chunks=2), 0, 0, **keywords),
             lambda: model.frame_field(dd.from_pandas(frame, npartitions=1), height=0.0,
                                       **keywords)]
    for call in calls:
        with pytest.raises(error, match=words):
            call()


@pytest.mark.parametrize(
    "decimal, calendar, per_second, lat, error",
    [
        (np.zeros(3), None, 1, np.zeros(3, np.float32), TypeError),
        (np.zeros(3), None, 1, np.zeros(3, ">f8"), TypeError),
        (np.zeros(3, np.int64), None, 1, np.zeros(3), TypeError),
        (None, np.zeros(3, np.int32), 1, np.zeros(3), TypeError),
        (None, np.zeros(3), 1, np.zeros(3), TypeError),
        (np.zeros(3), None, 1, np.zeros(2), ValueError),
        (np.zeros(3), None, 1, np.zeros((1, 3)), ValueError),
        (np.zeros(3), np.zeros(4, np.int64), 1, np.zeros(3), ValueError),
        (None, np.zeros(3, np.int64), 0, np.zeros(3), ValueError),
    ],
)
def test_the_compiled_half_takes_only_the_arrays_it_can_read(model, decimal, calendar,
                                                              per_second, lat, error):
    # What corvane/__init__.py gives it: float64 and int64 of the native
    # byte order, of the broadcast shape, and a whole number of ticks a
    # second.
    with pytest.raises(error, match="internal (array|unit) of the wrong"):
        model._core.evaluate([3], decimal, calendar, per_second, lat, np.zeros(3), np.zeros(3),
                             "km", False, False, 0, 1)


def test_shapes_that_do_not_broadcast_are_named(model):
    with pytest.raises(ValueError, match=r"shapes \(2,\), \(3,\), \(\), \(\)"):
        model.field([2026, 2027], [1, 2, 3], 0)


# Calendar dates become decimal years as corvane-batch reads them: the
# year + the days before the date / the days of that year.
DATES = [
    ("2026-07-02", 2026 + 182 / 365),
    ("2028-03-01", 2028 + 60 / 366),
    ("2028-02-29", 2028 + 59 / 366),
    ("2025-01-01", 2025.0),
    ("1960-12-31", 1960 + 365 / 366),
    ("2000-02-29", 2000 + 59 / 366),
    ("2000-03-01", 2000 + 60 / 366),
    ("1969-12-31", 1969 + 364 / 365),
]


@pytest.mark.parametrize("iso, decimal", DATES)
def test_every_date_form_gives_the_decimal_year_of_the_day(model, iso, decimal):
    y, m, d = (int(p) for p in iso.split("-"))
    forms = [
        iso,
        np.str_(iso),
        datetime.date(y, m, d),
        datetime.datetime(y, m, d),
        np.datetime64(iso),
        np.datetime64(iso + "T00:00", "ns"),
        np.array([iso], dtype="datetime64[s]"),
        np.array([iso.encode()]),
        np.array([iso], dtype=object),
        [iso],
    ]
    expected = model.field(np.float32(decimal), 40, 10, 0)
    assert expected.status == corvane.Status.computed
    for form in forms:
        got = model.field(form, 40, 10, 0)
        assert np.ravel(got.D)[0] == expected.D and np.ravel(got.dZ)[0] == expected.dZ, form


def test_the_time_of_day_counts_in_every_form():
    model = corvane.Model("wmm2025")
    noon = 2026 + 59.5 / 365
    forms = [
        "2026-03-01T12:00Z",
        "2026-03-01T13:00+01:00",
        datetime.datetime(2026, 3, 1, 12),
        datetime.datetime(2026, 3, 1, 14, tzinfo=datetime.timezone(datetime.timedelta(hours=2))),
        np.datetime64("2026-03-01T12:00"),
        np.array(["2026-03-01T12:00:00"], dtype="datetime64[ns]"),
        np.array([datetime.datetime(2026, 3, 1, 12)], dtype=object),
    ]
    expected = model.field(noon, 40, 10)
    for form in forms:
        assert np.ravel(model.field(form, 40, 10).D)[0] == expected.D, form
    assert model.field(datetime.datetime(1970, 1, 1), 0, 0).status == corvane.Status.date_outside_file


def test_a_pandas_timestamp_is_a_date(model):
    pd = need("pandas", "python3-pandas")
    stamps = pd.to_datetime(["2026-07-02", "2028-03-01"])
    f = model.field(stamps, 40, 10)
    assert f.D[0] == model.field(np.float32(2026 + 182 / 365), 40, 10).D
    assert f.D[1] == model.field(np.float32(2028 + 60 / 366), 40, 10).D


def frame_of_points(pd, index):
    rng = np.random.default_rng(4)
    n = len(index)
    return pd.DataFrame({"date": rng.uniform(2020, 2030, n), "lat": rng.uniform(-80, 80, n),
                         "lon": rng.uniform(-180, 180, n), "height": rng.uniform(0, 10, n)},
                        index=index)


@pytest.mark.parametrize("index", ["numbers", "dates", "strings"])
def test_results_joined_to_a_filtered_frame_fall_on_their_rows(model, index):
    pd = need("pandas", "python3-pandas")
    indexes = {"numbers": np.arange(12) * 7 + 3,
               "dates": pd.date_range("2026-01-01", periods=12, freq="h"),
               "strings": [f"station {c}" for c in "ABCDEFGHIJKL"]}
    frame = frame_of_points(pd, indexes[index])
    picked = frame[frame["lat"] > 0]
    assert 0 < len(picked) < len(frame)
    fields = model.field(picked["date"], picked["lat"], picked["lon"], picked["height"])
    by_field = frame.join(fields.to_pandas()[["F", "D"]])
    by_frame = frame.join(model.frame_field(picked, height_unit="km")[["F", "D"]])
    for label, row in frame.iterrows():
        alone = model.field(row["date"], row["lat"], row["lon"], row["height"])
        for joined in (by_field, by_frame):
            got = joined.loc[label, ["F", "D"]].to_numpy(dtype=float)
            if row["lat"] > 0:
                assert got.tolist() == [alone.F, alone.D], label
            else:
                assert np.isnan(got).all(), label


def test_poles_of_a_column_of_dates_keep_its_index(model):
    pd = need("pandas", "python3-pandas")
    dates = pd.Series([2026.0, 1800.0, 2030.0], index=["c", "a", "b"])
    poles = model.poles(dates).to_pandas()
    assert list(poles.index) == ["c", "a", "b"]
    assert poles.loc["b", "north_dip_lat"] == model.poles(2030.0).north_dip_lat
    assert np.isnan(poles.loc["a", "north_dip_lat"])
    assert list(model.poles(dates.to_numpy()).to_pandas().index) == [0, 1, 2]


def test_pandas_inputs_of_different_indexes_are_refused(model):
    pd = need("pandas", "python3-pandas")
    frame = frame_of_points(pd, np.arange(6))
    shuffled = frame.sample(frac=1, random_state=1)
    with pytest.raises(ValueError, match="date and lat are pandas objects of different indexes"):
        model.field(frame["date"], shuffled["lat"], frame["lon"])
    with pytest.raises(ValueError, match="different indexes"):
        model.frame_field(frame, height=shuffled["height"])
    # Paired by position on purpose: numpy arrays.
    f = model.field(frame["date"], shuffled["lat"].to_numpy(), frame["lon"])
    assert f.to_pandas().index.equals(frame.index)


def test_an_index_is_kept_only_where_it_has_a_row_per_point(model):
    pd = need("pandas", "python3-pandas")
    frame = frame_of_points(pd, ["a", "b", "c"])
    across = model.field(frame["date"], frame["lat"], np.array([[0.0], [90.0]]))
    assert across.shape == (2, 3) and list(across.to_pandas().index) == list(range(6))
    f = model.field(frame["date"], frame["lat"], frame["lon"])
    assert list(f.to_pandas().index) == ["a", "b", "c"]
    assert list(f.to_pandas(index=[7, 8, 9]).index) == [7, 8, 9]
    assert list(model.field(frame["date"].to_numpy(), 0, 0).to_pandas().index) == [0, 1, 2]


def test_missing_values_of_pandas_columns_are_not_a_number(model):
    pd = need("pandas", "python3-pandas")
    lat = pd.Series([10.0, None, 30.0], dtype="Float64")
    lon = pd.Series([1, 2, None], dtype="Int64")
    dates = pd.Series([pd.Timestamp("2026-01-01"), pd.NaT, 2026.0], dtype=object)
    f = model.field(dates, lat, lon)
    # pandas.NaT is a missing date, as numpy's NaT.
    assert [s.name for s in map(corvane.Status, f.status)] == ["computed", "bad_date",
                                                               "not_a_number"]
    with pytest.raises(TypeError, match="lat must be real numbers"):
        model.field(2026, pd.Series([True, None], dtype="boolean"), 0)


def test_decimal_year_strings_and_numbers_agree(model):
    f = model.field(["2026.5", 2026.5, "2027-01-01", b"2026.5", fractions.Fraction(4053, 2)], 0, 0)
    assert f.D[0] == f.D[1] == f.D[3] == f.D[4]
    assert f.D[2] == model.field(np.float32(2027.0), 0, 0).D


def test_a_calendar_year_outside_the_file(model):
    f = model.field(["1944-12-31", "1945-01-01"], 0, 0)
    assert list(f.status) == [corvane.Status.date_outside_file, corvane.Status.computed]


OUTSIDE = [
    (1800.0, 10, 10, 0, {}, "date_outside_file"),
    (2026.0, 10, 10, 601, {}, "height_outside_file"),
    (2026.0, 10, 10, 6000, {"geocentric": True}, "height_outside_file"),
    (2000.0, 10, 10, 0, {"model": "DGRF1945"}, "date_outside_model"),
    (2026.0, 90.5, 10, 0, {}, "latitude_outside"),
    (2026.0, 10, -180.5, 0, {}, "longitude_outside"),
    (2026.0, 10, 360.5, 0, {}, "longitude_outside"),
    (np.nan, 10, 10, 0, {}, "not_a_number"),
    (2026.0, np.nan, 10, 0, {}, "not_a_number"),
    (2026.0, 10, np.inf, 0, {}, "not_a_number"),
    (2026.0, 10, 10, -np.inf, {}, "not_a_number"),
    (np.datetime64("NaT"), 10, 10, 0, {}, "bad_date"),
    ("2026-13-01", 10, 10, 0, {}, "bad_date"),
    ("2026-02-32", 10, 10, 0, {}, "bad_date"),
    ("2027-02-29", 10, 10, 0, {}, "bad_date"),
    ("yesterday", 10, 10, 0, {}, "bad_date"),
    # Calendar dates outside the years 0 to 9999, and the first and last
    # seconds inside.
    (np.datetime64("10000-01-01"), 10, 10, 0, {}, "bad_date"),
    (np.datetime64("-0001-12-31T23:59:59"), 10, 10, 0, {}, "bad_date"),
    (np.datetime64("9999-12-31T23:59:59"), 10, 10, 0, {}, "date_outside_file"),
    (np.datetime64("0000-01-01"), 10, 10, 0, {}, "date_outside_file"),
    ("2026/07/01", 10, 10, 0, {}, "bad_date"),
    ("", 10, 10, 0, {}, "bad_date"),
    (b"July", 10, 10, 0, {}, "bad_date"),
    # Whole numbers beyond a double: outside every range, not a wrong type.
    (2026.0, -10**400, 10, 0, {}, "latitude_outside"),
    (2026.0, 10, 10**400, 0, {}, "longitude_outside"),
    (2026.0, 10, 10, 10**30, {}, "height_outside_file"),
    (10**400, 10, 10, 0, {}, "date_outside_file"),
]
OUTSIDE_IDS = [f"{case[-1]}-{i}" for i, case in enumerate(OUTSIDE)]


@pytest.mark.parametrize("date, lat, lon, height, keywords, status", OUTSIDE,
                         ids=OUTSIDE_IDS)
def test_points_outside_give_nan_rows_and_their_status(model, date, lat, lon, height, keywords,
                                                       status):
    f = model.field(date, lat, lon, height, **keywords)
    assert corvane.Status(int(f.status)).name == status and not f.ok
    for name in corvane.VALUES:
        assert np.isnan(getattr(f, name))
    for name in corvane.FLAGS:
        assert not getattr(f, name)
    assert f.model_number == (1 if status == "date_outside_model" else 0)


def reason(call):
    """The reason of the ValueError of errors="raise", after the point."""
    with pytest.raises(ValueError) as caught:
        call()
    return str(caught.value).split("): ", 1)[1]


@pytest.mark.parametrize("date, lat, lon, height, keywords, status", OUTSIDE,
                         ids=OUTSIDE_IDS)
def test_a_point_alone_and_among_others_is_refused_alike(model, date, lat, lon, height,
                                                          keywords, status):
    alone = corvane.Status(int(model.field(date, lat, lon, height, **keywords).status))
    as_list = model.field([date], [lat], [lon], [height], **keywords)
    # Beside a date of another kind, the date is held as an object.
    mixed = model.field(np.array([date, datetime.date(2026, 1, 1)], dtype=object),
                        [lat, 10], [lon, 10], [height, 0], **keywords)
    assert alone.name == status and [corvane.Status(int(s)).name for s in as_list.status] == [
        status]
    other = model.field(datetime.date(2026, 1, 1), 10, 10, 0, **keywords).status
    assert list(mixed.status) == [alone, other]
    why = reason(lambda: model.field(date, lat, lon, height, errors="raise", **keywords))
    assert why == reason(lambda: model.field([date], [lat], [lon], [height], errors="raise",
                                             **keywords))


def test_a_string_that_is_no_date_says_why_with_errors_raise(model):
    assert reason(lambda: model.field("yesterday", 40, -105, errors="raise")) == (
        "'yesterday' is neither a decimal year nor a date YYYY-MM-DD[Thh:mm[:ss]]")
    assert "2027" in reason(lambda: model.field(["2026-01-01", "2027-02-29"], 40, -105,
                                                errors="raise"))
    with pytest.raises(ValueError, match="date: 'July' is neither"):
        model.grid("July", (1, 0, 1), (0, 1, 1))
    with pytest.raises(ValueError, match="date July: 'July' is neither"):
        model.poles(["2026", "July"], errors="raise")
    poles = model.poles(["2026", "July"])
    assert list(poles.model_number) == [17, 0] and np.isnan(poles.north_dip_lat[1])
    assert list(poles.north_dip_found) == list(poles.south_dip_found) == [True, False]


def test_points_outside_leave_the_others_computed(model):
    dates = np.array([np.datetime64("2026-01-01"), 1800.0, "2027-06-30", np.datetime64("NaT")],
                     dtype=object)
    f = model.field(dates, [10, 10, 91, 10], 10)
    assert list(f.status) == [corvane.Status.computed, corvane.Status.date_outside_file,
                              corvane.Status.latitude_outside, corvane.Status.bad_date]
    assert f.F[0] == model.field(np.float32(2026.0), 10, 10).F


def test_the_day_is_checked_as_batch_checks_it(model):
    # The calendar is checked strictly; 1 March 2026 is 59 days after
    # 1 January, of 365; a time of day counts too.
    f = model.field(["2026-02-30", "2026-03-01", "2026-03-01T12:00Z"], 10, 10)
    assert list(f.status) == [corvane.Status.bad_date, corvane.Status.computed,
                              corvane.Status.computed]
    assert f.D[1] == model.field(np.float32(2026 + 59 / 365), 10, 10).D
    assert f.D[2] == model.field(np.float32(2026 + 59.5 / 365), 10, 10).D


@pytest.mark.parametrize(
    "args, keywords, message",
    [
        (([2020, 2021, 1800], 10, 20, 0.5), {},
         "point (2,) (date 1800.0, lat 10.0, lon 20.0, height 0.5 km): date outside the model "
         "file's years 1945 to 2030"),
        ((2026, [[0, 0], [0, 91]], 0), {},
         "point (1, 1) (date 2026.0, lat 91.0, lon 0.0, height 0.0 km): latitude outside -90 to 90"),
        ((2000, 0, 0, 700000), {"height_unit": "m"},
         "the point (date 2000.0, lat 0.0, lon 0.0, height 700000.0 m): height outside the model "
         "file's altitudes -1 to 600 km"),
        ((["2026-01-01", "2090-01-01"], 0, 0), {},
         "point (1,) (date 2090-01-01, lat 0.0, lon 0.0, height 0.0 km): date outside the model "
         "file's years 1945 to 2030"),
        ((2000, 0, 0), {"model": "DGRF1945"}, "model DGRF1945 does not cover the date"),
    ],
)
def test_errors_raise_names_the_first_point(model, args, keywords, message):
    with pytest.raises(ValueError) as caught:
        model.field(*args, errors="raise", **keywords)
    assert message in str(caught.value)


def test_grid_and_series_raise_too(model):
    with pytest.raises(ValueError, match="point \\(lat 1, lon 2\\): height outside"):
        model.grid(2026, (1, 0, 1), (2, 3, 1), 700, errors="raise")
    with pytest.raises(ValueError, match="date 1944: date outside the model file's years"):
        model.series((1944, 1946, 1), 0, 0, errors="raise")
    with pytest.raises(ValueError, match="date 2020: height outside the model file's altitudes"):
        model.series((2020, 2021, 1), 0, 0, 700, errors="raise")
    with pytest.raises(ValueError, match="date 1800: date outside the model file's years"):
        model.poles([1800, 2026, 1900], errors="raise")


def big_points(count):
    rng = np.random.default_rng(1)
    return (rng.uniform(1945, 2030, count), rng.uniform(-90, 90, count),
            rng.uniform(-180, 180, count), rng.uniform(-1, 600, count))


def test_any_number_of_threads_gives_the_same_bytes(model):
    points = big_points(100_003)
    results = [model.field(*points, threads=t) for t in (1, 2, 7, 16, None)]
    for name in corvane.VALUES + corvane.FLAGS + ("status", "model_number"):
        first = getattr(results[0], name).tobytes()
        assert all(getattr(r, name).tobytes() == first for r in results[1:]), name


def test_the_interpreter_runs_on_during_a_long_call(model):
    points = big_points(1_000_000)
    done = threading.Event()
    worker = threading.Thread(target=lambda: (model.field(*points, threads=1), done.set()))
    started = time.perf_counter()
    worker.start()
    spins = 0
    while not done.is_set():
        spins += 1
        time.sleep(0.001)
    worker.join()
    elapsed = time.perf_counter() - started
    # A call that held the lock for its whole length would let this loop
    # turn about once.
    assert elapsed > 0.2 and spins > elapsed / 0.001 / 4


def native_threads():
    return len(os.listdir("/proc/self/task"))


# A call long enough to interrupt: its length measured on a small one
# first, so that the time it takes to stop is weighed against it.
INTERRUPTED = r"""
import json, os, signal, sys, time
import numpy as np
import corvane

signal.signal(signal.SIGINT, signal.default_int_handler)
kind, threads = sys.argv[1], int(sys.argv[2])
model = corvane.Model("wmmhr2025")

def call(n):
    if kind == "field":
        model.field(2026.5, np.linspace(-89, 89, n), 10.0, 0.0, threads=threads)
    else:
        model.poles(np.linspace(2025, 2030, n))

small = 20000 if kind == "field" else 4
started = time.perf_counter()
call(small)
n = int(small * 15 / (time.perf_counter() - started))
n = min(n, 1_000_000) if kind == "field" else min(n, 100_000)
expected = (time.perf_counter() - started) / small * n
before = len(os.listdir("/proc/self/task"))
print(json.dumps({"expected": expected}), flush=True)
started = time.perf_counter()
try:
    call(n)
    print(json.dumps({"finished": time.perf_counter() - started}), flush=True)
except KeyboardInterrupt:
    print(json.dumps({"interrupted": time.perf_counter() - started,
                      "threads": len(os.listdir("/proc/self/task")) - before}), flush=True)
"""


@pytest.mark.skipif(not os.path.isdir("/proc/self/task"), reason="no /proc/self/task")
@pytest.mark.parametrize("kind, threads", [("field", 1), ("field", 3), ("poles", 0)])
def test_ctrl_c_stops_a_long_call_at_once(kind, threads):
    child = subprocess.Popen([sys.executable, "-c", INTERRUPTED, kind, str(threads)],
                             stdout=subprocess.PIPE, text=True, env=dict(os.environ))
    try:
        expected = json.loads(child.stdout.readline())["expected"]
        time.sleep(0.5)
        child.send_signal(signal.SIGINT)
        sent = time.perf_counter()
        report = json.loads(child.stdout.readline())
        waited = time.perf_counter() - sent
        assert child.wait(timeout=60) == 0
    finally:
        child.kill()
        child.wait()
    assert "interrupted" in report, report
    # Stopped within a tenth of the call's length, every helper ended.
    assert waited < expected / 10, (waited, expected)
    assert report["threads"] == 0


@pytest.mark.skipif(not os.path.isdir("/proc/self/task"), reason="no /proc/self/task")
@pytest.mark.parametrize("threads, more", [(1, 0), (4, 3)])
def test_threads_is_the_number_of_threads_computing(model, threads, more):
    points = big_points(400_000)

    def most_at_once():
        done = threading.Event()
        worker = threading.Thread(
            target=lambda: (model.field(*points, threads=threads), done.set()))
        before = native_threads()
        worker.start()
        most = before
        while not done.is_set():
            most = max(most, native_threads())
        worker.join()
        return most - before

    # The worker, and the helpers it starts (it computes a share itself).
    # On a busy machine a helper may end before the last one has started,
    # so up to five calls are watched: none has more, and one has them all.
    seen = [most_at_once()]
    while len(seen) < 5 and seen[-1] < 1 + more:
        seen.append(most_at_once())
    assert max(seen) == 1 + more, seen


def test_a_grid_too_large_for_memory_is_refused(model):
    with pytest.raises(ValueError, match="a grid of more than 1000000000 points"):
        model.grid(2026, (90, -90, 0.001), (-180, 180, 0.001))


def test_grid_and_series_are_the_points_one_by_one(model):
    # Many nodes and dates, some refused (rows beyond the poles, a column
    # beyond -180, dates outside the file), shared among the threads.
    g = model.grid("2026-03-01", (91, -91, 1), (-181, 181, 2), 3)
    lat, lon = np.meshgrid(g.coords["lat"], g.coords["lon"], indexing="ij")
    f = model.field("2026-03-01", lat, lon, 3)
    s = model.series((1940, 2032, 0.01), -33.9, 151.2, 0.5)
    p = model.field(s.coords["date"], -33.9, 151.2, 0.5)
    assert g.shape == (183, 182) and s.shape == (9201,)
    assert {corvane.Status(v).name for v in np.unique(g.status)} == {
        "computed", "latitude_outside", "longitude_outside"}
    assert {corvane.Status(v).name for v in np.unique(s.status)} == {
        "computed", "date_outside_file"}
    for name in corvane.VALUES + corvane.FLAGS + ("status", "model_number"):
        np.testing.assert_array_equal(getattr(g, name), getattr(f, name))
        np.testing.assert_array_equal(getattr(s, name), getattr(p, name))


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda m: m.grid(2026, (1, 2), (0, 1, 1)), TypeError),
        (lambda m: m.grid(2026, (1, 0, 0), (0, 1, 1)), ValueError),
        (lambda m: m.grid([2026, 2027]), TypeError),
        (lambda m: m.grid(2026, (0, 1, 1e-9), (0, 1, 1e-9)), ValueError),
        (lambda m: m.series((2026, 2027, np.nan), 0, 0), ValueError),
        (lambda m: m.series((2026, 2027, 1), 95, 0), ValueError),
        (lambda m: m.series((2026, 2027, 1), True, 0), TypeError),
        (lambda m: m.series((2026, 2027, 1), "10", 0), TypeError),
        (lambda m: m.series(("2026", 2027, 1), 10, 0), TypeError),
        (lambda m: m.series((2026, 2027, 1), 10, 0, geocentric="yes"), TypeError),
        (lambda m: m.grid(2026, height="1"), TypeError),
        (lambda m: m.grid(2026, geocentric=0), TypeError),
        (lambda m: m.poles(2026, height=[0, 1]), TypeError),
    ],
)
def test_wrong_grids_and_series_are_refused(model, call, error):
    with pytest.raises(error):
        call(model)


def test_to_dict_and_to_pandas_hold_every_column(model):
    g = model.grid(2026, (10, -10, 10), (0, 20, 20), 0)
    d = g.to_dict()
    assert list(d) == ["lat", "lon", "model"] + list(corvane.VALUES + corvane.FLAGS) + ["status"]
    assert d["lat"][:, 0].tolist() == [10, 0, -10] and d["lon"][0].tolist() == [0, 20]
    assert (d["model"] == "IGRF2025").all()
    with pytest.raises(AttributeError, match="Field has no attribute 'Q'"):
        g.Q
    assert "dZ" in dir(g) and "north_dip_H" in dir(model.poles(2026))
    pd = need("pandas", "python3-pandas")
    frame = g.to_pandas()
    assert frame.shape == (6, len(d)) and list(frame.columns) == list(d)
    assert frame["F"].dtype == np.float32 and frame["status"].iloc[0] == "computed"
    assert frame["F"].tolist() == np.ravel(g.F).tolist()
    s = model.series((1944, 1945, 1), 0, 0).to_pandas()
    assert s["status"].tolist() == ["date_outside_file", "computed"]
    assert s["model"].tolist() == ["", "DGRF1945"]


def test_the_model_describes_itself(model):
    assert model.kind == "fixed-format"
    assert [m.name for m in model.models][:2] == ["DGRF1945", "DGRF1950"]
    last = model.models[-1]
    assert (last.name, last.epoch, last.first_year, last.last_year, last.degree,
            last.rate_degree) == ("IGRF2025", 2025, 2025, 2030, 13, 8)
    assert model.years == (1945, 2030)
    assert repr(model) == (f"<corvane.Model {str(IGRF)!r}: fixed-format, 17 models, "
                           "degrees 10 to 13, years 1945 to 2030>")
    wmm = corvane.Model("wmm2025")
    assert repr(wmm) == "<corvane.Model 'wmm2025': published, 1 model, degree 12, years 2025 to 2030>"
    assert wmm.kind == "published" and wmm.models[0].name == "WMM2025"
    assert wmm.field(2026, 0, 0).F.dtype == np.float64
    hr = corvane.Model("wmmhr2025").models[0]
    assert (hr.degree, hr.rate_degree, hr.epoch) == (133, 15, 2025)


def test_a_model_pickles_by_its_whole_path(model, tmp_path, monkeypatch):
    again = pickle.loads(pickle.dumps(model))
    assert again.path == model.path
    assert again.field(2026, 1, 2).D == model.field(2026, 1, 2).D
    monkeypatch.chdir(IGRF.parent)
    relative = pickle.dumps(corvane.Model("igrf14.dat"))
    monkeypatch.chdir(tmp_path)
    assert pickle.loads(relative).path == str(IGRF)
    assert pickle.loads(pickle.dumps(corvane.Model("wmm2025"))).path == "wmm2025"


def scaled_coefficients(scale):
    """WMM2025.COF with every coefficient times `scale`: F scales by it."""
    lines = (DATA / "published" / "WMM2025.COF").read_text().splitlines()
    out = [lines[0]]
    for line in lines[1:]:
        fields = line.split()
        if len(fields) == 6:
            n, m, *numbers = fields
            line = f"{n:>3}{m:>3}" + "".join(f"{float(v) * scale:10.1f}" for v in numbers)
        out.append(line)
    return "\n".join(out) + "\n"


def unpickled_elsewhere(pickled):
    """F at one point of the model unpickled in a new process."""
    code = ("import pickle, sys; m = pickle.loads(sys.stdin.buffer.read()); "
            "print(repr(float(m.field(2026.5, 10, 20).F)))")
    run = subprocess.run([sys.executable, "-c", code], input=pickled, capture_output=True,
                         env=dict(os.environ), timeout=120, check=True)
    return float(run.stdout)


def test_an_unpickled_model_holds_the_coefficients_it_was_pickled_with(tmp_path):
    path = tmp_path / "field.COF"
    path.write_text(scaled_coefficients(1))
    first = corvane.Model(path)
    F = float(first.field(2026.5, 10, 20).F)
    pickled = pickle.dumps(first)
    assert pickle.loads(pickled).field(2026.5, 10, 20).F == F
    path.write_text(scaled_coefficients(2))
    second = corvane.Model(path)
    assert second.path == first.path
    assert float(second.field(2026.5, 10, 20).F) == pytest.approx(2 * F, rel=1e-9)
    # The same path, other bytes: each pickle gives its own coefficients.
    assert pickle.loads(pickle.dumps(second)).field(2026.5, 10, 20).F == second.field(
        2026.5, 10, 20).F
    assert pickle.loads(pickled).field(2026.5, 10, 20).F == F
    assert corvane.Model(first).field(2026.5, 10, 20).F == F
    path.unlink()
    assert unpickled_elsewhere(pickled) == F
    assert pickle.loads(pickled).path == str(path)


def test_files_that_cannot_be_used(tmp_path):
    with pytest.raises(FileNotFoundError):
        corvane.Model(tmp_path / "none.dat")
    bad = tmp_path / "bad.dat"
    bad.write_text("not a model file\n")
    with pytest.raises(ValueError, match="bad.dat"):
        corvane.Model(bad)
    huge = tmp_path / "huge.COF"
    with open(huge, "wb") as f:
        f.truncate((256 << 20) + 1)  # sparse: no disk taken
    with pytest.raises(OSError) as caught:
        corvane.Model(huge)
    assert caught.value.errno == errno.EFBIG and caught.value.filename == str(huge)
    with pytest.raises(ValueError, match="no shipped model 'igrf99'"):
        corvane.shipped_file("igrf99")
    assert corvane.shipped_file("igrf14").endswith("published/IGRF14.shc")
    assert corvane.Model(corvane.shipped_file("igrf14.dat")).kind == "fixed-format"


def public_calls():
    """Every public function, class, method and property, by name."""
    calls = {}
    for name in corvane.__all__:
        value = getattr(corvane, name)
        if not callable(value):
            continue
        calls[name] = value
        if inspect.isclass(value) and value.__module__ == "corvane":
            calls.update((f"{name}.{n}", v) for n, v in vars(value).items()
                         if not n.startswith("_") and (callable(v) or isinstance(v, property)))
    return calls


def sections(doc):
    """The numpydoc sections of a docstring: the titles underlined."""
    lines = [line.strip() for line in inspect.cleandoc(doc).splitlines()]
    return {a for a, b in zip(lines, lines[1:]) if b and set(b) == {"-"} and len(b) == len(a)}


def test_all_names_every_public_name_of_the_package_and_its_stub():
    public = {n for n, v in vars(corvane).items()
              if not n.startswith("_") and not inspect.ismodule(v)}
    assert len(corvane.__all__) == len(set(corvane.__all__))
    assert set(corvane.__all__) == public
    stub = ast.parse(pathlib.Path(corvane.__file__).with_suffix(".pyi").read_text())
    stubbed = {t.targets[0].id: ast.literal_eval(t.value) for t in stub.body
               if isinstance(t, ast.Assign) and t.targets[0].id == "__all__"}
    assert stubbed["__all__"] == corvane.__all__
    names = set()
    for node in stub.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
        elif isinstance(node, ast.Assign):
            names.update(t.id for t in node.targets)
    assert {n for n in names if not n.startswith("_")} == public


def test_every_public_call_has_parameters_returns_and_examples():
    for name, call in public_calls().items():
        doc = call.__doc__ or ""
        if isinstance(call, property):
            assert len(doc.split()) >= 8, name
            continue
        found = sections(doc)
        assert "Examples" in found, name
        if inspect.isfunction(call):
            parameters = [p for p in inspect.signature(call).parameters if p != "self"]
            assert "Returns" in found and ("Parameters" in found) == bool(parameters), name
    for name in ("Model", "Field", "ModelInfo"):
        assert sections(getattr(corvane, name).__doc__) & {"Parameters", "Attributes"} or \
            name == "Field", name
    assert "broadcast" in corvane.Model.field.__doc__.splitlines()[0]


def documented_parameters(doc):
    """The names the Parameters section of a numpydoc docstring gives."""
    lines = inspect.cleandoc(doc).splitlines()
    names = []
    for line in lines[lines.index("Parameters") + 2:]:
        if line in ("Returns", "Raises", "Examples", "Attributes"):
            break
        if line and not line.startswith(" "):
            names += [n.strip().lstrip("*") for n in line.split(" : ")[0].split(",")]
    return names


def test_the_parameters_documented_are_those_of_each_call():
    checked = []
    for name, call in public_calls().items():
        if isinstance(call, property) or "Parameters" not in sections(call.__doc__ or ""):
            continue
        function = call.__init__ if inspect.isclass(call) else call
        wanted = [p for p in inspect.signature(function).parameters if p != "self"]
        assert documented_parameters(call.__doc__) == wanted, name
        checked.append(name)
    assert {"field", "Model", "Model.field", "Model.grid", "shipped_file"} <= set(checked)


def test_the_examples_of_the_docstrings_run(tmp_path, monkeypatch):
    import doctest

    for module, package in (("pandas", "python3-pandas"), ("dask.array", "python3-dask"),
                            ("xarray", "python3-xarray")):
        need(module, package)
    monkeypatch.chdir(tmp_path)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    tests = [t for t in doctest.DocTestFinder().find(corvane) if t.examples]
    for test in tests:
        runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
    # Every public call has examples, and they ran.
    ran = {t.name.removeprefix("corvane.") for t in tests}
    assert set(n for n, c in public_calls().items() if not isinstance(c, property)) <= ran


def test_the_stubs_type_a_small_example(tmp_path):
    need("mypy", "python3-mypy")
    package = pathlib.Path(corvane.__file__).parent.parent
    good = tmp_path / "good.py"
    good.write_text("""import datetime

import numpy as np
import numpy.typing as npt

import corvane

f = corvane.field(datetime.datetime(2026, 7, 2), [40.0, -33.9], [-105.25, 151.2], 0.5)
east: npt.NDArray[np.float64] | npt.NDArray[np.float32] | np.float64 | np.float32 = f.Y
model = corvane.Model("wmm2025")
g = model.grid(2026.5, lat=(90, -90, 5), lon=(-180, 175, 5), height_unit="m", threads=1)
s = model.series((2025.0, 2030.0, 0.5), 40.0, -105.25, errors="raise")
p = model.poles(np.array(["2026-01-01"], dtype="datetime64[s]"))
found: npt.NDArray[np.bool_] | np.bool_ = p.north_dip_found
names: list[str] = [m.name for m in model.models]
shape: tuple[int, ...] = g.shape
computed: bool = bool(np.all(s.status == corvane.Status.computed))
path: str = corvane.shipped_file("igrf14")
""")
    bad = tmp_path / "bad.py"
    bad.write_text("""import corvane

f = corvane.field(2026.5, 40.0, 10.0, height_unit="yards")
count: int = f.D
corvane.Model("igrf14").series(2026.5, 40.0, 10.0)
corvane.field(2026.5, 40.0, 10.0, errors="ignore")
f.Q
""")

    def check(file):
        done = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-error-summary",
                               "--cache-dir", str(tmp_path / "cache"), file.name], cwd=tmp_path,
                              capture_output=True, text=True,
                              env=dict(os.environ, MYPYPATH=str(package)))
        return done.returncode, done.stdout

    assert check(good) == (0, "")
    status, found = check(bad)
    # One error on each wrong line, and none in the stub.
    assert status == 1 and [line.split(":")[:2] for line in found.splitlines()] == [
        ["bad.py", str(n)] for n in (3, 4, 5, 6, 7)], found


def test_the_module_field_is_the_default_models(tmp_path, monkeypatch):
    need("pandas", "python3-pandas")
    # A file named as the shipped model here is not the default model.
    monkeypatch.chdir(tmp_path)
    (tmp_path / "igrf14").write_bytes(pathlib.Path(corvane.shipped_file("wmm2025")).read_bytes())
    rng = np.random.default_rng(9)
    lat = np.degrees(np.arcsin(rng.uniform(-1, 1, 2000)))
    lon, height = rng.uniform(-180, 180, 2000), rng.uniform(0, 500, 2000)
    day = datetime.datetime(2026, 7, 2)
    f = corvane.field(day, lat, lon, height)
    explicit = corvane.Model(corvane.shipped_file("igrf14")).field(day, lat, lon, height)
    for name in corvane.VALUES + corvane.FLAGS + ("status", "model_number"):
        np.testing.assert_array_equal(getattr(f, name), getattr(explicit, name), err_msg=name)
    # ppigrf's call, as the docstring says: Be, Bn, Bu are Y, X and -Z, at
    # the decimal year of ppigrf's fraction of its five years.
    sys.path.insert(0, str(REFERENCE))
    try:
        import ppigrf
    finally:
        sys.path.pop(0)
    east, north, up = (np.ravel(c) for c in ppigrf.igrf(lon, lat, height, day))
    year = 2025 + 5 * ((day - datetime.datetime(2025, 1, 1))
                       / (datetime.datetime(2030, 1, 1) - datetime.datetime(2025, 1, 1)))
    f = corvane.field(year, lat, lon, height)
    for mine, theirs in ((f.Y, east), (f.X, north), (-f.Z, up)):
        assert np.max(np.abs(mine - theirs)) <= 0.01


def arguments(function):
    """The names of the arguments of a function of the stub."""
    args = function.args
    return [a.arg for a in args.args + args.kwonlyargs] + ([args.kwarg.arg] if args.kwarg else [])


def test_the_stub_states_what_the_module_has():
    stub = ast.parse((pathlib.Path(corvane.__file__).with_suffix(".pyi")).read_text())
    classes = {c.name: c for c in stub.body if isinstance(c, ast.ClassDef)}
    for function in (f for f in stub.body if isinstance(f, ast.FunctionDef)):
        assert arguments(function) == list(
            inspect.signature(getattr(corvane, function.name)).parameters), function.name
    status = [(t.targets[0].id, t.value.value) for t in classes["Status"].body
              if isinstance(t, ast.Assign)]
    assert status == [(s.name, s.value) for s in corvane.Status]
    for cls in (corvane.Model, corvane.Field, corvane.Poles):
        stubbed = {f.name: f for f in classes[cls.__name__].body
                   if isinstance(f, ast.FunctionDef)}
        public = [n for n, v in vars(cls).items()
                  if not n.startswith("_") and callable(v) or isinstance(v, property)]
        for name in public + ["__init__"] * (cls is corvane.Model):
            assert name in stubbed, (cls.__name__, name)
            if isinstance(vars(cls)[name], property):
                continue
            assert arguments(stubbed[name]) == list(
                inspect.signature(vars(cls)[name]).parameters), name
        attributes = {a.target.id for a in classes[cls.__name__].body
                      if isinstance(a, ast.AnnAssign)}
        if cls is corvane.Field:
            assert attributes == set(corvane.VALUES + corvane.FLAGS + ("status", "model_number"))
        if cls is corvane.Poles:
            assert attributes == set(corvane.Model("igrf14").poles(2026)._arrays)


@pytest.mark.parametrize("name, floor, over_h, i_unc, h_unc",
                         [("wmm2025", 0.26, 5625, 0.21, 128), ("wmmhr2025", 0.25, 5199, 0.19, 130)])
def test_uncertainty_of_the_models_that_publish_it(name, floor, over_h, i_unc, h_unc):
    model = corvane.Model(name)
    lat, lon = np.array([45.0, -70.5, 86.0]), np.array([-100.0, 60.0, 170.0])
    f = model.field(2027.5, lat, lon, 0)
    np.testing.assert_allclose(f.D_unc, np.sqrt(floor**2 + (over_h / f.H) ** 2), rtol=1e-14)
    assert list(f.I_unc) == [i_unc] * 3 and list(f.H_unc) == [h_unc] * 3
    assert not f.no_uncertainty.any()
    one_point = model.field(2027.5, 45.0, -100.0, 0)
    assert one_point.D_unc == f.D_unc[0]
    # A predicted point (not undefined) gives each flag of its own.
    flags = corvane.FLAGS
    assert [getattr(one_point, n) for n in flags] == [getattr(f, n)[0] for n in flags]
    assert one_point.predicted and not one_point.undefined and not one_point.no_uncertainty


@pytest.mark.parametrize("file", ["igrf14", IGRF])
def test_no_uncertainty_for_a_model_that_publishes_none(file):
    f = corvane.Model(file).field(2027.5, [45.0, 100.0], -100.0, 0)
    for name in ("D_unc", "I_unc", "H_unc", "X_unc", "Y_unc", "Z_unc", "F_unc"):
        assert np.isnan(getattr(f, name)).all(), name
    # The point refused (latitude 100) has no flags.
    assert list(f.no_uncertainty) == [True, False]
    assert corvane.Model(file).field(2027.5, 45.0, -100.0, 0).no_uncertainty == np.True_
