"""Calendar dates in every unit and time zone: pandas columns and indexes of
time-zone-aware datetimes, and numpy.datetime64 of any unit, give the field
of the same instants in UTC, read to the second."""

import datetime

import numpy as np
import pytest

import corvane
from conftest import need

LAT = np.array([64.1, -33.9, 40.0, 78.2])
LON = np.array([-21.9, 151.2, -105.25, 15.6])


def decimal_year(y, mo, d, h=0, mi=0, s=0):
    """The decimal year of an instant in UTC, computed here: the year plus
    the days and fraction of a day before it over the days of the year."""
    first = datetime.date(y, 1, 1)
    days = (datetime.date(y + 1, 1, 1) - first).days
    return y + ((datetime.date(y, mo, d) - first).days + (h * 3600 + mi * 60 + s) / 86400) / days


@pytest.fixture(scope="module")
def model():
    return corvane.Model("igrf14")


def close(got, expected):
    # An hour is 1.1e-4 years: X, Y and Z would move by 1e-4 nT or more.
    for name in ("X", "Y", "Z"):
        np.testing.assert_allclose(getattr(got, name), getattr(expected, name), rtol=0,
                                   atol=1e-7, err_msg=name)


def same(got, expected):
    for name in corvane.VALUES + ("status", "model_number"):
        np.testing.assert_array_equal(getattr(got, name), getattr(expected, name), err_msg=name)


# Local times with their offset, and the instant in UTC (y, mo, d, h, mi, s).
INSTANTS = [
    ("2026-07-02T12:00:00+02:00", (2026, 7, 2, 10, 0, 0)),      # summer time
    ("2026-01-15T12:00:00+01:00", (2026, 1, 15, 11, 0, 0)),     # winter time
    ("2026-03-29T01:59:59+01:00", (2026, 3, 29, 0, 59, 59)),    # the last second before
    ("2026-03-29T03:00:00+02:00", (2026, 3, 29, 1, 0, 0)),      # ... the clocks go forward
    ("2026-10-25T02:30:00+02:00", (2026, 10, 25, 0, 30, 0)),    # 02:30 twice when they
    ("2026-10-25T02:30:00+01:00", (2026, 10, 25, 1, 30, 0)),    # ... go back
    ("2027-01-01T00:30:00+01:00", (2026, 12, 31, 23, 30, 0)),   # still 2026 in UTC
    ("2028-03-01T00:30:00+01:00", (2028, 2, 29, 23, 30, 0)),    # a leap day in UTC
]


@pytest.mark.parametrize("zone", ["Europe/Paris", "UTC"])
def test_zone_aware_dates_give_the_field_of_their_instant_in_utc(model, zone):
    pd = need("pandas", "python3-pandas")
    stamps = pd.to_datetime([local for local, _ in INSTANTS], utc=True).tz_convert(zone)
    n = len(INSTANTS)
    lat, lon = np.resize(LAT, n), np.resize(LON, n)
    expected = model.field([decimal_year(*utc) for _, utc in INSTANTS], lat, lon)
    series = pd.Series(stamps, index=np.arange(10, 10 + n))
    naive = np.array([datetime.datetime(*utc) for _, utc in INSTANTS], dtype="datetime64[ns]")
    for dates in (stamps, series):
        got = model.field(dates, lat, lon)
        close(got, expected)
        same(got, model.field(naive, lat, lon))
    # The index of the Series given is the result's.
    assert list(model.field(series, lat, lon).to_pandas().index) == list(series.index)


def test_a_paris_column_gives_the_values_of_the_same_instants_naive(model):
    pd = need("pandas", "python3-pandas")
    rng = np.random.default_rng(27)
    n = 5000
    naive = (np.datetime64("2020-01-01", "ns")
             + rng.integers(0, 10 * 365 * 86400, n).astype("timedelta64[s]"))
    naive[[3, 17]] = np.datetime64("NaT")
    paris = pd.Series(naive).dt.tz_localize("UTC").dt.tz_convert("Europe/Paris")
    lat, lon = rng.uniform(-90, 90, n), rng.uniform(-180, 180, n)
    with pytest.warns(corvane.NotComputedWarning, match="2 of 5000 points.*2 bad_date"):
        got = model.field(paris, lat, lon, threads=2)
    with pytest.warns(corvane.NotComputedWarning):
        same(got, model.field(naive, lat, lon, threads=1))
    assert got.status[3] == got.status[17] == corvane.Status.bad_date
    with pytest.raises(ValueError, match=r"point \(3,\) \(date NaT"):
        model.field(paris, lat, lon, errors="raise")


def test_the_poles_of_zone_aware_dates_are_those_of_their_instants(model):
    pd = need("pandas", "python3-pandas")
    dates = pd.DatetimeIndex(["2026-07-02T12:00", "2027-01-01T00:30"], tz="Europe/Paris")
    poles = model.poles(dates)
    # The date of the poles is corvane-map's, a float.
    expected = [decimal_year(2026, 7, 2, 10), decimal_year(2026, 12, 31, 23, 30)]
    np.testing.assert_array_equal(poles.date, np.float32(expected))


# The same instant in every unit numpy has; a fraction of a second is
# dropped (the earlier second, before 1970 too), as corvane-batch reads a
# date to the second.
FRACTIONS = [
    ("1965-06-30T23:59:59.750", (1965, 6, 30, 23, 59, 59)),
    ("1969-12-31T23:59:59.999", (1969, 12, 31, 23, 59, 59)),
    ("2026-07-02T10:00:00.250", (2026, 7, 2, 10, 0, 0)),
]
UNITS = [(unit, *case) for unit in ("s", "ms", "us", "ns", "10ms") for case in FRACTIONS] + [
    # The finest units span some hours to some days around 1970.
    (unit, "1970-01-01T00:00:00.250", (1970, 1, 1, 0, 0, 0)) for unit in ("ps", "fs", "as")]


@pytest.mark.parametrize("unit, text, utc", UNITS)
def test_every_unit_of_a_second_or_finer_reads_the_instant_to_the_second(model, unit, text, utc):
    dates = np.array([text, "NaT"], dtype=f"datetime64[{unit}]")
    with pytest.warns(corvane.NotComputedWarning, match="1 bad_date"):
        got = model.field(dates, LAT[:2], LON[:2])
    assert got.status[1] == corvane.Status.bad_date
    close(model.field(dates[:1], LAT[:1], LON[:1]),
          model.field([decimal_year(*utc)], LAT[:1], LON[:1]))
    assert got.X[0] == model.field(f"{text[:19]}Z", LAT[0], LON[0]).X


# The statuses, and the instants of the dates computed.
@pytest.mark.parametrize("dates, status, instants", [
    (np.array(["2026-07", "1899-12"], dtype="datetime64[M]"), ["computed", "date_outside_file"],
     {0: (2026, 7, 1)}),
    (np.array(["2026", "9999", "10000"], dtype="datetime64[Y]"),
     ["computed", "date_outside_file", "bad_date"], {0: (2026, 1, 1)}),
    # Beyond the years 0 to 9999 seconds would overflow, some into a date
    # of those years: refused.
    (np.array([10**15, 10**17, 2**62], dtype="datetime64[D]"), ["bad_date"] * 3, {}),
    (np.array([-(2**60)], dtype="datetime64[W]"), ["bad_date"], {}),
    (np.array(["2026-07-02T10", "NaT"], dtype="datetime64[h]"), ["computed", "bad_date"],
     {0: (2026, 7, 2, 10)}),
])
def test_units_coarser_than_a_second_are_read_within_the_years_of_a_date(model, dates, status,
                                                                         instants):
    with pytest.warns(corvane.NotComputedWarning):
        got = model.field(dates, 40.0, 10.0)
    assert [corvane.Status(s).name for s in got.status] == status
    for i, utc in instants.items():
        close(model.field(dates[i:i + 1], 40.0, 10.0), model.field([decimal_year(*utc)], 40.0, 10.0))


def test_a_grid_at_a_calendar_date_is_the_grid_of_its_instant(model):
    pd = need("pandas", "python3-pandas")
    axes = dict(lat=(60, -60, 60), lon=(0, 90, 90))
    expected = model.grid(decimal_year(2026, 12, 31, 23, 30), **axes)
    for date in (pd.Timestamp("2027-01-01T00:30", tz="Europe/Paris"),
                 datetime.datetime(2026, 12, 31, 23, 30),
                 np.datetime64("2026-12-31T23:30:00.500", "ms")):
        close(model.grid(date, **axes), expected)


def test_the_first_and_last_second_of_the_years_of_a_date(model):
    # Seconds are read as they lie: the engine's own bounds, 0000-01-01 and
    # 10000-01-01 (excluded), refuse what lies beyond.
    dates = np.array(["-0001-12-31T23:59:59", "0000-01-01T00:00:00", "9999-12-31T23:59:59",
                      "10000-01-01T00:00:00"], dtype="datetime64[s]")
    with pytest.warns(corvane.NotComputedWarning):
        got = model.field(dates, 40.0, 10.0)
    assert [corvane.Status(s).name for s in got.status] == [
        "bad_date", "date_outside_file", "date_outside_file", "bad_date"]
