"""corvane: the Earth's main magnetic field on numpy arrays.

The field of the default model (IGRF-14, as corvane-batch takes it) in one
call, or of any model file opened once::

    import corvane
    f = corvane.field("2026-07-01", lat=[40.0, -33.9], lon=[-105.25, 151.2], height=0.5)
    model = corvane.Model("wmm2025")
    g = model.field("2026-07-01", lat=[40.0, -33.9], lon=[-105.25, 151.2], height=0.5)
    g.D, g.F, g.dD

The arguments broadcast like those of a numpy ufunc. The computation is the
engine of corvane-batch and corvane-map, run on every core with the
interpreter's lock released. A fixed-format model data file gives float32
values, exactly those corvane-batch prints; a published file (COF, SHC)
gives float64 ones.
"""

import contextlib as _contextlib
import contextvars as _contextvars
import datetime as _datetime
import enum as _enum
import functools as _functools
import hashlib as _hashlib
import numbers as _numbers_abc
import os as _os
import stat as _stat
import sys as _sys
import warnings as _warnings
from typing import NamedTuple as _NamedTuple

import numpy as _np

from . import _corvane, _dask

__all__ = ["field", "Model", "ModelInfo", "Field", "Poles", "Status", "NotComputedWarning",
           "shipped_file", "SHIPPED", "VALUES", "UNITS", "FLAGS", "FRAME_COLUMNS"]
__version__ = _corvane.VERSION

_DATA = _os.path.join(_os.path.dirname(__file__), "data")

#: The shipped names and the published files they open, as corvane-batch
#: and corvane-map take them (under the package's data directory).
SHIPPED = dict(_corvane.SHIPPED)

#: The values of a result, in the order of corvane-batch's columns, with
#: their units.
VALUES = tuple(name for name, _ in _corvane.VALUE_COLUMNS)
UNITS = dict(_corvane.VALUE_COLUMNS)
FLAGS = ("blackout", "caution", "predicted", "undefined", "no_uncertainty", "below")
#: The columns frame_field adds to a frame, in their order.
FRAME_COLUMNS = ("model",) + VALUES + FLAGS + ("status",)


def shipped_file(name: str) -> str:
    """The path of a file shipped with the package.

    Parameters
    ----------
    name : str
        A shipped name ("igrf14", "wmm2025", "wmmhr2025": the published
        files they stand for, as corvane-batch -m takes them), or the name
        of a shipped model data file ("igrf14.dat", the dialog's numbers).

    Returns
    -------
    str
        The path of the file in the package's data directory.

    Raises
    ------
    ValueError
        For any other name; the message lists the shipped ones.

    Examples
    --------
    >>> import corvane
    >>> corvane.shipped_file("igrf14")
    '.../data/published/IGRF14.shc'
    >>> corvane.Model(corvane.shipped_file("igrf14.dat")).kind
    'fixed-format'
    """
    if name in SHIPPED:
        return _os.path.join(_DATA, SHIPPED[name])
    path = _os.path.join(_DATA, name)
    if name.endswith(".dat") and _os.sep not in name and _os.path.exists(path):
        return path
    dat = sorted(f for f in _os.listdir(_DATA) if f.endswith(".dat"))
    raise ValueError(
        f"no shipped model {name!r}; the shipped names are {', '.join(SHIPPED)} (published "
        f"files) and the model data files {', '.join(dat)}"
    )


Status = _enum.IntEnum(
    "Status", [(n, i) for i, n in enumerate(_corvane.STATUS_NAMES)], module=__name__
)
Status.__doc__ = """Why a point was not computed (computed: it was).

The values of Field.status. date_outside_file, height_outside_file,
no_model, height_outside_model, date_outside_model and unreadable_model are
the checks of the model file, made in that order; bad_date,
latitude_outside, longitude_outside and not_a_number refuse the values
given before the model sees them; depth_not_supported: below_range=True
below a crustal model's heights (WMMHR2025), whose series is not meant
for depth.

Examples
--------
>>> import warnings
>>> import corvane
>>> with warnings.catch_warnings():
...     warnings.simplefilter("ignore", corvane.NotComputedWarning)
...     f = corvane.field(2026.5, lat=[40.0, 95.0], lon=0.0)
>>> [corvane.Status(s).name for s in f.status]
['computed', 'latitude_outside']
"""


class NotComputedWarning(UserWarning):
    """Given once by a call some of whose points were not computed.

    Their values are NaN; the warning says how many and why (the count of
    each Status name). A warning, not an error: errors="raise" makes it
    one, and warnings.simplefilter("ignore", corvane.NotComputedWarning)
    silences it.

    Examples
    --------
    >>> import warnings
    >>> import corvane
    >>> with warnings.catch_warnings(record=True) as caught:
    ...     warnings.simplefilter("always")
    ...     f = corvane.field([2026.5, 2031.0], lat=40.0, lon=0.0)
    >>> print(caught[0].message)
    1 of 2 points not computed (NaN): 1 date_outside_file
    """


_PACKAGE = _os.path.dirname(_os.path.abspath(__file__))
# Set while a dask block or partition is computed: its points are not the
# call's, whose warning compute() gives. A context variable, not a warnings
# filter, which is one for every thread.
_QUIET = _contextvars.ContextVar("quiet", default=False)


@_contextlib.contextmanager
def _quiet():
    token = _QUIET.set(True)
    try:
        yield
    finally:
        _QUIET.reset(token)


def _warn_not_computed(status):
    """One NotComputedWarning for the statuses of a call, if any point was
    not computed, shown at the caller's line (the first frame outside the
    package)."""
    status = _np.asarray(status)
    failed = _np.count_nonzero(status)
    if failed == 0 or _QUIET.get():
        return
    counts = _np.bincount(status.ravel(), minlength=len(_corvane.STATUS_NAMES))
    why = ", ".join(f"{counts[i]} {name}" for i, name in enumerate(_corvane.STATUS_NAMES)
                    if i and counts[i])
    frame, level = _sys._getframe(0), 1
    while frame is not None and frame.f_code.co_filename.startswith(_PACKAGE):
        frame, level = frame.f_back, level + 1
    _warnings.warn(f"{failed} of {status.size} point{'' if status.size == 1 else 's'} not "
                   f"computed (NaN): {why}", NotComputedWarning, stacklevel=level)


def _status_names(status):
    """The Status names of an array of statuses, as strings."""
    names = _np.array(_corvane.STATUS_NAMES, dtype=object)
    return names[_np.asarray(status, dtype=_np.intp)]


def _model_names(models, numbers):
    """The name of the model of each point ("" where none)."""
    names = _np.array([""] + [m.name for m in models], dtype=object)
    return names[_np.asarray(numbers, dtype=_np.intp)]


def _categories(models):
    """The categories of the model column: "" (no model), then the file's names."""
    return list(dict.fromkeys([""] + [m.name for m in models]))


# The units of the values as CF (UDUNITS) writes them, for a netCDF file.
_CF_UNITS = {"degrees": "degree", "nT": "nT", "minutes of arc a year": "arcmin year-1",
             "nT a year": "nT year-1"}


def _datetimes(years):
    """Decimal years as numpy.datetime64[s]: the inverse of the dates'
    reading (the year plus the elapsed part of its days), to the second."""
    years = _np.asarray(years, dtype=_np.float64)
    whole = _np.floor(years)
    start = (whole - 1970).astype("datetime64[Y]")
    days = ((start + 1).astype("datetime64[D]") - start.astype("datetime64[D]")).astype(_np.float64)
    seconds = _np.rint((years - whole) * days * 86400.0).astype(_np.int64)
    return start.astype("datetime64[s]") + seconds.astype("timedelta64[s]")


class ModelInfo(_NamedTuple):
    """One model of a file, as Model.models lists them.

    Attributes
    ----------
    name : str
        The model's name in the file ("IGRF14", "WMM2025").
    epoch : float
        Its epoch, a decimal year.
    first_year, last_year : float
        The years it covers.
    lowest_altitude, highest_altitude : float
        The altitudes it covers, km.
    degree, rate_degree : int
        The degrees of its field and of its yearly change.
    epochs : tuple of float
        The epochs of its coefficients: one, or an SHC table's columns
        (IGRF-14's 1900 to 2030).
    predicted_from : float
        Dates after it are the model carried forward by its yearly change:
        the epoch of a model with rates (WMM2025's 2025), the last epoch of
        an SHC table's main field (IGRF-14's 2025), the last year of a
        model that predicts nothing.

    Examples
    --------
    >>> import corvane
    >>> info = corvane.Model("igrf14").models[0]
    >>> info.name, info.degree, info.first_year, info.last_year
    ('IGRF14', 13, 1900.0, 2030.0)
    """

    name: str
    epoch: float
    first_year: float
    last_year: float
    lowest_altitude: float
    highest_altitude: float
    degree: int
    rate_degree: int
    epochs: tuple
    predicted_from: float


def _number(value, name):
    """One real number (not a bool, not a string). A whole number beyond a
    double's range lies outside every range: it stands as the largest
    double of its sign, which is refused as such."""
    if isinstance(value, (bool, _np.bool_)) or not isinstance(value, _numbers_abc.Real):
        raise TypeError(f"{name} must be a real number, not {value!r}")
    try:
        return float(value)
    except OverflowError:
        return _sys.float_info.max if value > 0 else -_sys.float_info.max


def _numbers(value, name):
    dtype = getattr(value, "dtype", None)
    if not isinstance(dtype, (_np.dtype, type(None))) and getattr(dtype, "kind", "") in (
            "i", "u", "f"):
        # A pandas column of a nullable type: its missing values are NaN.
        value = value.to_numpy(dtype=_np.float64, na_value=_np.nan)
    a = _np.asarray(value)
    if a.dtype.kind == "O":
        # Python numbers numpy holds as objects (whole numbers beyond 64 bits).
        out = _np.empty(a.shape, _np.float64)
        for index, v in _np.ndenumerate(a):
            if isinstance(v, (bool, _np.bool_)) or not isinstance(v, _numbers_abc.Real):
                raise TypeError(f"{name} must be real numbers, not {type(v).__name__}")
            out[index] = _number(v, name)
        return out
    if a.dtype.kind not in "iuf":
        raise TypeError(f"{name} must be real numbers, not an array of {a.dtype}")
    return a.astype(_np.float64, copy=False)


def _flag(value, name):
    if not isinstance(value, (bool, _np.bool_)):
        raise TypeError(f"{name} must be True or False, not {value!r}")
    return bool(value)


# The types of a number a call for one point may be given as.
_SCALARS = frozenset([float, int, _np.float64, _np.float32, _np.int64, _np.int32])


_NOT_A_TIME = _np.iinfo(_np.int64).min  # NaT, and a day the calendar does not have
_UNIX = _datetime.datetime(1970, 1, 1)
_SECOND = _datetime.timedelta(seconds=1)


def _date_refusal(d):
    """Why a date string is refused (None for a date): the point of such a
    string is not computed (bad_date), as corvane-batch refuses its row."""
    if isinstance(d, bytes):
        d = d.decode("ascii", "replace")
    if not isinstance(d, str):
        return None
    parsed = _corvane.parse_date(d.strip())
    if parsed is None:
        return f"{d!r} is neither a decimal year nor a date YYYY-MM-DD[Thh:mm[:ss]]"
    return parsed[0] if isinstance(parsed, tuple) else None


def _date_of_object(d, name):
    """One date as (decimal year or NaN, seconds from 1970 UTC or 0): a
    string as corvane-batch reads it, a datetime (naive: UTC) or date, and
    a numpy.datetime64, at their time; (NaN, NaT) for a string that is no
    date."""
    if isinstance(d, bytes):
        d = d.decode("ascii", "replace")
    if isinstance(d, str):
        parsed = _corvane.parse_date(d.strip())
        return (parsed, 0) if isinstance(parsed, float) else (_np.nan, _NOT_A_TIME)
    if isinstance(d, _datetime.datetime):
        if d.tzinfo is not None:
            d = d.astimezone(_datetime.timezone.utc).replace(tzinfo=None)
        seconds = (d - _UNIX) // _SECOND
        # pandas.NaT is a datetime whose difference is no number of seconds.
        return _np.nan, seconds if isinstance(seconds, int) else _NOT_A_TIME
    if isinstance(d, _datetime.date):
        return _np.nan, (_datetime.datetime(d.year, d.month, d.day) - _UNIX) // _SECOND
    if isinstance(d, _np.datetime64):
        return _np.nan, int(_seconds(*_instants(_np.asarray(d))))
    if isinstance(d, _numbers_abc.Real) and not isinstance(d, (bool, _np.bool_)):
        # NaN marks a date held in seconds: a number that is not one stands
        # as infinity, refused the same way (not_a_number).
        decimal = _number(d, name)
        return (decimal if decimal == decimal else _np.inf), 0
    raise TypeError(
        f"{name} must be decimal years, numpy.datetime64, datetime.date(time) or "
        f"strings, not {type(d).__name__}"
    )


# The units of numpy.datetime64 the engine reads where they lie, and their
# ticks a second.
_TICKS = {"s": 1, "ms": 10**3, "us": 10**6, "ns": 10**9, "ps": 10**12, "fs": 10**15,
          "as": 10**18}
# The units coarser than a second, and the first and end of the years a
# date may have (0 to 9999).
_COARSE = frozenset(["Y", "M", "W", "D", "h", "m"])
_YEARS = _np.array(["0000-01-01", "10000-01-01"], dtype="datetime64[s]")


def _instants(a):
    """numpy.datetime64 as the engine reads them: (ticks from 1970 UTC as
    int64, NaT the least one; ticks a second). A unit of a second or finer
    is read as it lies, with no pass over the array; a coarser one (days,
    months) becomes seconds, its dates outside the years 0 to 9999 NaT
    first, which in seconds could overflow into a plausible date."""
    unit, count = _np.datetime_data(a.dtype)
    if count == 1 and unit in _TICKS:
        return a.view(_np.int64), _TICKS[unit]
    if unit in _COARSE:
        first, end = _YEARS.astype(a.dtype)
        a = _np.where((a >= first) & (a < end), a, _np.datetime64("NaT"))
    return a.astype("datetime64[s]").view(_np.int64), 1


def _seconds(ticks, per_second):
    """Calendar ticks as whole seconds (floored), NaT kept."""
    ticks = _np.asarray(ticks, dtype=_np.int64)
    if per_second == 1:
        return ticks
    return _np.where(ticks == _NOT_A_TIME, ticks, ticks // per_second)


def _utc(value):
    """A pandas Series, Index or array of time-zone-aware datetimes as
    numpy.datetime64 of the same instants in UTC (its unit, NaT kept), in
    one vectorised pass rather than an object a date; any other value as
    it is."""
    if getattr(getattr(value, "dtype", None), "tz", None) is None:
        return value
    import pandas as pd

    return pd.DatetimeIndex(value).tz_convert(None).to_numpy()


def _dates(value, name="date"):
    """The dates as the engine takes them: (decimal years or None, calendar
    dates as ticks from 1970 or None, the ticks a second), a date in the
    second where the first is NaN."""
    if isinstance(value, (str, _datetime.date, _np.datetime64)):
        decimal, calendar = _date_of_object(value, name)
        return _np.asarray(decimal), _np.asarray(calendar, dtype=_np.int64), 1
    a = _np.asarray(_utc(value))
    kind = a.dtype.kind
    if kind == "M":
        return (None,) + _instants(a)
    if kind in "iuf":
        return a.astype(_np.float64, copy=False), None, 1
    if kind in "US":
        unique, inverse = _np.unique(a.ravel(), return_inverse=True)
        pairs = [_date_of_object(u.item(), name) for u in unique]
        decimal = _np.array([p[0] for p in pairs], dtype=_np.float64)[inverse]
        calendar = _np.array([p[1] for p in pairs], dtype=_np.int64)[inverse]
        return decimal.reshape(a.shape), calendar.reshape(a.shape), 1
    if kind == "O":
        decimal = _np.empty(a.shape, _np.float64)
        calendar = _np.empty(a.shape, _np.int64)
        for index, d in _np.ndenumerate(a):
            decimal[index], calendar[index] = _date_of_object(d, name)
        return decimal, calendar, 1
    raise TypeError(
        f"{name} must be decimal years, numpy.datetime64, datetime.date(time) or "
        f"strings, not an array of {a.dtype}"
    )


def _height_unit_of_column(name, keywords):
    """The keywords with the height_unit that the column `name` gives."""
    try:
        unit = _corvane.column_unit(name)
    except ValueError as why:
        raise ValueError(f"the height column {name!r}: {why}") from None
    given = keywords.get("height_unit")
    if unit is None:
        if given is None:
            raise ValueError(f"the height column {name!r} has no unit: name it with one "
                             f"({name + '_m'!r}, {name + ' (ft)'!r}) or give height_unit")
        return keywords
    if given is not None and given != unit:
        raise ValueError(f"the height column {name!r} is in {unit}, not height_unit={given!r}")
    return dict(keywords, height_unit=unit)


def _height_unit(unit):
    """The unit of heights of a call, checked before any work."""
    if not isinstance(unit, str):
        raise TypeError(f"height_unit must be a string, not {unit!r}")
    _corvane.check_height_unit(unit)
    return unit


def _errors(errors):
    """What a call does with the points it cannot compute, checked before
    any work."""
    if not isinstance(errors, str) or errors not in ("nan", "raise"):
        raise ValueError(f"errors must be 'nan' or 'raise', not {errors!r}")
    return errors


def _threads(threads):
    if threads is None:
        return 0
    if isinstance(threads, bool) or not isinstance(threads, (int, _np.integer)):
        raise TypeError(f"threads must be a whole number or None, not {threads!r}")
    if not 1 <= threads <= 1024:
        raise ValueError(f"threads must be 1 to 1024 (or None for every core), not {threads}")
    return int(threads)


def _axis(value, name):
    try:
        first, last, step = (_number(v, name) for v in value)
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be (first, last, step), not {value!r}") from None
    return first, last, step


class _Arrays:
    """Arrays read as attributes: a 0-d one as its numpy scalar."""

    def __getattr__(self, name):
        try:
            a = self.__dict__["_arrays"][name]
        except KeyError:
            raise AttributeError(f"{type(self).__name__} has no attribute {name!r}") from None
        return a[()] if a.ndim == 0 else a

    def __dir__(self):
        return list(super().__dir__()) + list(self._arrays)


class Field(_Arrays):
    """The field at a set of points: one array of the points' shape per value.

    D, I (degrees), H, X, Y, Z, F (nT), dD, dI (minutes of arc a year), dH,
    dX, dY, dZ, dF (nT a year), gv (the grid variation, degrees, north of 55
    N and south of 55 S only): float32 from a fixed-format model data file,
    exactly the values corvane-batch prints, float64 from a published file;
    NaN where the point was not computed, for D and I (and their rates)
    where they are undefined, and for gv between the caps. D_unc, I_unc
    (degrees), H_unc, X_unc, Y_unc, Z_unc, F_unc (nT): the 1-sigma
    uncertainty the makers of WMM2025 and WMMHR2025 publish for each
    element, NaN for a model that publishes none (IGRF, the fixed-format
    files), where no_uncertainty is True. blackout, caution, predicted,
    undefined, no_uncertainty and below (computed below the model's heights,
    with below_range=True) are boolean arrays (the flags of
    corvane-batch); status says why a point was
    not computed (Status.computed where it was); model_number is the model
    of the file used (its place in Model.models from 1, 0 where none).
    Scalar arguments give numpy scalars.

    Examples
    --------
    >>> import corvane
    >>> f = corvane.field("2026-07-01", lat=[40.0, -33.9], lon=[-105.25, 151.2], height=0.5)
    >>> f
    <corvane.Field shape=(2,) dtype=float64 not computed=0>
    >>> f.ok.tolist(), f.predicted.tolist(), f.no_uncertainty.tolist()
    ([True, True], [True, True], [True, True])
    """

    def __init__(self, arrays, models, coords=None, lazy=False, index=None, attrs=None):
        self._arrays = arrays
        self._models = models
        self._coords = coords or {}
        self._lazy = lazy
        self._index = index
        self._attrs = attrs or {}

    @property
    def shape(self):
        """The broadcast shape of the points (a tuple of int)."""
        return self._arrays["status"].shape

    @property
    def ok(self):
        """True where the point was computed: a boolean array of the shape."""
        s = self._arrays["status"] == 0
        return s[()] if s.ndim == 0 else s

    @property
    def coords(self):
        """The axes of a grid ("lat", "lon") or a series ("date"), as a dict
        of arrays; empty for field()."""
        return dict(self._coords)

    @property
    def lazy(self):
        """True when the arrays are dask arrays, computed by compute(), False
        when they are numpy arrays."""
        return self._lazy

    def compute(self, **keywords):
        """The Field of a dask computation, with numpy arrays.

        Parameters
        ----------
        **keywords
            Given to dask.compute (scheduler=...).

        Returns
        -------
        Field
            Every array computed in one pass; a Field of numpy arrays is
            given back as it is.

        Examples
        --------
        >>> import dask.array as da
        >>> import corvane
        >>> lat = da.linspace(-80.0, 80.0, 1000, chunks=250)
        >>> f = corvane.field(2026.5, lat, 0.0)
        >>> f.lazy, f.compute().lazy
        (True, False)
        """
        if not self._lazy:
            return self
        import dask

        names = list(self._arrays)
        values = dask.compute(*(self._arrays[n] for n in names), **keywords)
        arrays = dict(zip(names, values))
        _warn_not_computed(arrays["status"])
        return Field(arrays, self._models, self._coords, index=self._index, attrs=self._attrs)

    def __repr__(self):
        if self._lazy:
            return f"<corvane.Field shape={self.shape} dtype={self._arrays['F'].dtype} lazy>"
        failed = int(_np.count_nonzero(self._arrays["status"]))
        return (
            f"<corvane.Field shape={self.shape} dtype={self._arrays['F'].dtype}"
            f" not computed={failed}>"
        )

    def to_dict(self):
        """The arrays of the points by name, with names for codes.

        Returns
        -------
        dict of str to numpy.ndarray
            The coordinates of a grid or series, "model" (the model's
            name), the values, the flags and "status" (its Status name),
            each an array of the points' shape (the coordinates of a
            series: its dates).

        Examples
        --------
        >>> import corvane
        >>> g = corvane.Model("igrf14").grid(2026.5, lat=(60, 0, 30), lon=(0, 10, 10)).to_dict()
        >>> g["lat"].shape, g["model"][0, 0], g["status"][0, 0]
        ((3, 2), 'IGRF14', 'computed')
        """
        out = {}
        shape = self.shape
        if "lat" in self._coords and "lon" in self._coords:
            lat, lon = _np.meshgrid(self._coords["lat"], self._coords["lon"], indexing="ij")
            out["lat"], out["lon"] = lat, lon
        elif "date" in self._coords:
            out["date"] = self._coords["date"]
        out["model"] = _model_names(self._models, self._arrays["model_number"]).reshape(shape)
        for name in VALUES + FLAGS:
            out[name] = self._arrays[name]
        out["status"] = _status_names(self._arrays["status"]).reshape(shape)
        return out

    def to_pandas(self, index=None):
        """The points as a pandas DataFrame, a row each (in C order).

        Parameters
        ----------
        index : pandas.Index or array_like, optional
            The frame's index; by default that of the pandas Series the
            points were given by (so that a join puts each result on its
            row), else 0 to n - 1.

        Returns
        -------
        pandas.DataFrame
            A column per entry of to_dict(); model and status as
            categoricals of their names.

        Examples
        --------
        >>> import pandas as pd
        >>> import corvane
        >>> points = pd.DataFrame({"lat": [40.0, -33.9], "lon": [-105.25, 151.2]},
        ...                       index=["boulder", "sydney"])
        >>> frame = corvane.field(2026.5, points.lat, points.lon).to_pandas()
        >>> frame.index.tolist(), frame.columns[:4].tolist()
        (['boulder', 'sydney'], ['model', 'D', 'I', 'H'])
        """
        import pandas as pd

        if self._lazy:
            return self.compute().to_pandas(index)
        if index is None:
            index = self._index
        columns = {k: _np.ravel(v) for k, v in self.to_dict().items()}
        columns.update(_frame_columns(pd, self))
        return pd.DataFrame(columns, index=index)

    def to_xarray(self):
        """An xarray.Dataset of the values, flags, status (Status names) and
        model names: on the dimensions lat and lon for a grid (degrees_north,
        degrees_east), time for a series (numpy.datetime64 to the second,
        with the decimal years as the coordinate decimal_year), and point
        otherwise (the points in C order, labelled by the index of the
        pandas Series they were given by, else 0 to n - 1). Each value has
        its units; the attributes name the model file, its kind and models,
        and the date and height of a grid or series, so that to_netcdf
        writes a file that says what it holds.

        Returns
        -------
        xarray.Dataset

        Examples
        --------
        >>> import corvane
        >>> ds = corvane.Model("igrf14").series((2020, 2025, 1), 40.0, -105.25).to_xarray()
        >>> ds["F"].attrs["units"], ds.sizes["time"], str(ds["time"].values[0])
        ('nT', 6, '2020-01-01T00:00:00.000000000')
        """
        import xarray as xr

        if self._lazy:
            return self.compute().to_xarray()
        if "lat" in self._coords and "lon" in self._coords:
            dims = ("lat", "lon")
            coords = {"lat": ("lat", self._coords["lat"], {"units": "degrees_north",
                                                          "standard_name": "latitude"}),
                      "lon": ("lon", self._coords["lon"], {"units": "degrees_east",
                                                          "standard_name": "longitude"})}

            def shaped(a):
                return a
        elif "date" in self._coords:
            dims = ("time",)
            coords = {"time": ("time", _datetimes(self._coords["date"]), {"standard_name": "time"}),
                      "decimal_year": ("time", self._coords["date"], {"units": "year"})}

            def shaped(a):
                return a
        else:
            dims = ("point",)
            size = int(_np.prod(self.shape))
            labels = _np.arange(size) if self._index is None else _np.asarray(self._index)
            coords = {"point": ("point", labels)}

            def shaped(a):
                return _np.ravel(a)
        variables = {}
        for name in VALUES:
            unit = UNITS[name]
            variables[name] = (dims, shaped(self._arrays[name]),
                               {"units": _CF_UNITS.get(unit, unit), "long_name": f"{name} ({unit})"})
        for name in FLAGS:
            variables[name] = (dims, shaped(self._arrays[name]))
        variables["status"] = (dims, shaped(_status_names(self._arrays["status"])),
                               {"long_name": "why the point was not computed (computed: it was)"})
        variables["model"] = (dims, shaped(_model_names(self._models, self._arrays["model_number"])),
                              {"long_name": "the model of the file used"})
        attrs = {"source": f"corvane {__version__}",
                 "models": ", ".join(m.name for m in self._models)}
        attrs.update(self._attrs)
        return xr.Dataset(variables, coords=coords, attrs=attrs)


def _frame_columns(pd, field, suffix=""):
    """The model, values, flags and status of a Field as the columns of a
    DataFrame (model and status as categoricals of their names)."""
    columns = {"model" + suffix: pd.Categorical(
        _np.ravel(_model_names(field._models, field._arrays["model_number"])),
        categories=_categories(field._models))}
    for name in VALUES + FLAGS:
        columns[name + suffix] = _np.ravel(field._arrays[name])
    columns["status" + suffix] = pd.Categorical.from_codes(
        _np.ravel(field._arrays["status"]).astype(_np.int16),
        categories=list(_corvane.STATUS_NAMES))
    return columns


_UNPICKLED = {}
_UNPICKLED_KEPT = 8


def _unpickled(path, content):
    """The Model a pickle carries: its path and the bytes of its file, read
    when it was opened. A dask worker takes many tasks of one model: each
    content is opened once in a process (the last few kept), found by its
    digest, never by its path, whose file may have been replaced since."""
    key = (path, _hashlib.sha256(content).digest())
    model = _UNPICKLED.get(key)
    if model is None:
        model = Model._of_bytes(path, content)
        if len(_UNPICKLED) >= _UNPICKLED_KEPT:
            del _UNPICKLED[next(iter(_UNPICKLED))]
        _UNPICKLED[key] = model
    return model


def _pandas_index(arguments):
    """The index of the pandas Series among the arguments (name, value), or
    None. Series whose indexes differ would be paired by position, a row
    with another's: they are refused."""
    found = None
    for name, value in arguments:
        index = getattr(value, "index", None)
        if index is None or not type(value).__module__.startswith("pandas"):
            continue
        if found is None:
            found = (name, index)
        elif not index.equals(found[1]):
            raise ValueError(
                f"{found[0]} and {name} are pandas objects of different indexes, which would "
                "pair their rows by position: align them (or pass numpy arrays)"
            )
    return None if found is None else found[1]


class Poles(_Arrays):
    """The magnetic poles at a set of dates: arrays of the dates' shape.

    date (the decimal year used), north_dip_lat, north_dip_lon, north_dip_H,
    north_dip_found, the same of south_dip, north_geomagnetic_lat and _lon,
    south_geomagnetic_lat and _lon (degrees; H in nT), model_number (0
    where the date was refused). A scalar date gives numpy scalars.

    Examples
    --------
    >>> import corvane
    >>> poles = corvane.Model("igrf14").poles([2020.0, 2025.0])
    >>> poles.north_dip_found.tolist(), bool((poles.north_dip_lat > 80).all())
    ([True, True], True)
    """

    def __init__(self, arrays, models, index=None):
        self._arrays = arrays
        self._models = models
        self._index = index

    def __repr__(self):
        return f"<corvane.Poles shape={self._arrays['date'].shape}>"

    def to_dict(self):
        """The arrays by name, with the model's name at each date.

        Returns
        -------
        dict of str to numpy.ndarray
            "date", "model" (the model's name, "" where the date was
            refused), then every array of the Poles.

        Examples
        --------
        >>> import corvane
        >>> d = corvane.Model("igrf14").poles([2020.0, 2025.0]).to_dict()
        >>> d["model"].tolist(), list(d)[:3]
        (['IGRF14', 'IGRF14'], ['date', 'model', 'north_dip_lat'])
        """
        names = _np.array([""] + [m.name for m in self._models], dtype=object)
        out = {"date": self._arrays["date"], "model": names[self._arrays["model_number"]]}
        out.update((k, v) for k, v in self._arrays.items() if k not in out)
        return out

    def to_pandas(self):
        """The poles as a pandas DataFrame, a row per date.

        Returns
        -------
        pandas.DataFrame
            A column per entry of to_dict(); the index of a pandas Series of
            the dates, else 0 to n - 1.

        Examples
        --------
        >>> import corvane
        >>> frame = corvane.Model("igrf14").poles([2020.0, 2025.0]).to_pandas()
        >>> frame.shape
        (2, 15)
        """
        import pandas as pd

        return pd.DataFrame({k: _np.ravel(v) for k, v in self.to_dict().items()},
                            index=self._index)


# The arguments of a call for points, the same for Model.field and
# corvane.field.
_POINT_PARAMETERS = """
    Parameters
    ----------
    date : float, str, datetime.date, numpy.datetime64, or array_like of them
        Decimal years (2026.5); numpy.datetime64 of any unit, pandas Series
        or DatetimeIndex of datetimes with or without a time zone,
        datetime.datetime (a naive one is UTC) or datetime.date; or strings
        (a decimal year, YYYY-MM-DD, YYYY-MM-DDThh:mm[:ss][Z|+hh:mm]).
        Calendar dates become decimal years as corvane-batch makes them, at
        their instant in UTC read to the second: the year plus the days and
        fraction of a day before it over the days of the year.
    lat, lon : float or array_like
        Degrees, north and east positive; lat -90 to 90, lon -180 to 360
        (above 180 counts on to the west).
    height : float or array_like, default 0.0
        Above the WGS 84 ellipsoid in height_unit; with geocentric=True the
        distance from the centre of the Earth.
    height_unit : {"km", "m", "ft", "mi"}, default "km"
    geocentric : bool, default False
        lat is geocentric (spherical) and height the distance from the
        centre.
    below_range : bool, default False
        Heights below a published model's lowest (-1 km), down to -12 km,
        for an instrument at sea: computed for a model of degree 15 or less
        (WMM2025, IGRF-14) with the flag below; a crustal model (WMMHR2025)
        gives the status depth_not_supported.
{model}    threads : int, optional
        None for every core, 1 to 1024 threads otherwise (1: the calling
        thread only); the results are the same with any number.
    errors : {"nan", "raise"}, default "nan"
        "nan" leaves the points that cannot be computed as NaN with their
        status (a string that is no date: bad_date), and gives one
        NotComputedWarning saying how many and why; "raise" raises a
        ValueError naming the first.

    Returns
    -------
    Field
        An array of the broadcast shape per value; numpy scalars for scalar
        arguments. Where pandas Series give the points, Field.to_pandas()
        keeps their index (Series of different indexes are refused: they
        would pair rows by position). Where an argument is a dask array,
        the arrays are dask arrays, one task a block (with threads=1 unless
        threads is given: the cluster spreads the blocks), each computed on
        its worker exactly as here; Field.compute() gives their values.

    Raises
    ------
    TypeError
        For arguments that are not numbers or dates, or keywords of the
        wrong type.
    ValueError
        For shapes that do not broadcast, a unit or model that does not
        exist, and with errors="raise" a point not computed.
"""

_MODEL_PARAMETER = """    model : str or ModelInfo, optional
        One model of the file for every point; by default each date takes
        the model offered for it.
"""


class Model:
    """A model file opened once.

    A Model is never changed once opened: share it between threads. It is
    read once: it pickles with its path and the bytes read, so that dask
    workers, and a later process, take the same coefficients, though the
    file be replaced or gone.

    Parameters
    ----------
    path_or_name : str, os.PathLike or Model
        A fixed-format model data file, a published coefficient file (COF
        or SHC), or a shipped name (see SHIPPED: "igrf14", "wmm2025",
        "wmmhr2025"), which stands for the shipped file unless a file of
        that name is in the working directory; Model(model) is the same
        model again.

    Raises
    ------
    OSError
        When the file cannot be read (FileNotFoundError, PermissionError).
    ValueError
        When it is not a model file; the message gives the line.

    Examples
    --------
    >>> import corvane
    >>> corvane.Model("igrf14")
    <corvane.Model 'igrf14': published, 1 model, degree 13, years 1900 to 2030>
    >>> corvane.Model(corvane.shipped_file("igrf14.dat")).kind
    'fixed-format'
    """

    def __init__(self, path_or_name):
        if isinstance(path_or_name, Model):
            self.path = path_or_name.path
            self._core = path_or_name._core
            self._models = path_or_name._models
            return
        name = _os.fspath(path_or_name)
        if not isinstance(name, str):
            name = _os.fsdecode(name)
        # A shipped name stands for the shipped file unless a regular file
        # of that name is here (a directory is no model file), as
        # corvane-batch and corvane-map take -m.
        shipped = name in SHIPPED and not _os.path.isfile(name)
        file = shipped_file(name) if shipped else name
        # The name, or the whole path, by which a worker elsewhere opens it.
        self.path = name if shipped else _os.path.abspath(name)
        # The system's own error (FileNotFoundError, PermissionError, ...).
        # Only a regular file is opened: opening a FIFO waits for a writer;
        # the engine refuses what is not a regular file.
        if _stat.S_ISREG(_os.stat(file).st_mode):
            _os.close(_os.open(file, _os.O_RDONLY | _os.O_NONBLOCK))
        self._core = _corvane.Model(file)
        self._models = tuple(ModelInfo(*m) for m in self._core.models)

    def __reduce__(self):
        return (_unpickled, (self.path, self._core.bytes))

    @classmethod
    def _of_bytes(cls, path, content):
        model = cls.__new__(cls)
        model.path = path
        model._core = _corvane.Model(content, path)
        model._models = tuple(ModelInfo(*m) for m in model._core.models)
        return model

    @property
    def kind(self):
        """The kind of file, a str: "fixed-format" (a model data file,
        float32 values) or "published" (a COF or SHC file, float64
        values)."""
        return self._core.kind

    @property
    def models(self):
        """The models the file holds, in its order: a tuple of ModelInfo
        (Field.model_number counts them from 1)."""
        return self._models

    @property
    def years(self):
        """The first and last year any date must lie in: a tuple of two
        floats."""
        return tuple(self._core.years)

    def __repr__(self):
        first, last = self.years
        degrees = sorted({m.degree for m in self._models})
        degree = (
            f"degree {degrees[0]}"
            if len(degrees) == 1
            else f"degrees {degrees[0]} to {degrees[-1]}"
        )
        return (
            f"<corvane.Model {self.path!r}: {self.kind}, {len(self._models)} model"
            f"{'' if len(self._models) == 1 else 's'}, {degree}, years {first:g} to {last:g}>"
        )

    def _model_number(self, model):
        if model is None:
            return 0
        if isinstance(model, ModelInfo):
            model = model.name
        if not isinstance(model, str):
            raise TypeError(f"model must be a model's name or None, not {model!r}")
        number = self._core.find(model)
        if number == 0:
            names = ", ".join(m.name for m in self._models)
            raise ValueError(f"no model {model!r} in {self.path}; it holds {names}")
        return number

    def _attrs(self, **more):
        """What a Dataset of this model's results says of its source."""
        return dict(model_file=_os.path.basename(self.path), model_kind=self.kind, **more)

    def _result(self, arrays, first, errors, describe, coords=None, attrs=None):
        if errors == "raise" and first is not None:
            raise ValueError(f"{describe(first[0])}: {first[1]}")
        _warn_not_computed(arrays["status"])
        return Field(arrays, self._models, coords, attrs=self._attrs(**(attrs or {})))

    def field(
        self,
        date,
        lat,
        lon,
        height=0.0,
        *,
        height_unit="km",
        geocentric=False,
        below_range=False,
        model=None,
        threads=None,
        errors="nan",
    ):
        # The keywords checked here, before any work (or any dask task).
        height_unit = _height_unit(height_unit)
        geocentric = _flag(geocentric, "geocentric")
        below_range = _flag(below_range, "below_range")
        errors = _errors(errors)
        _threads(threads)
        if (type(lat) in _SCALARS and type(lon) in _SCALARS and type(height) in _SCALARS
                and (type(date) in _SCALARS or type(date) is str)):
            return self._point(date, lat, lon, height, height_unit, geocentric, below_range,
                               model, errors)
        if any(_dask.is_dask(a) for a in (date, lat, lon, height)):
            keywords = dict(height_unit=height_unit, geocentric=geocentric,
                            below_range=below_range, model=model, threads=threads, errors=errors)
            return _dask.field(self, date, lat, lon, height, keywords)
        index = _pandas_index(zip(("date", "lat", "lon", "height"), (date, lat, lon, height)))
        decimal, calendar, per_second = _dates(date)
        lat = _numbers(lat, "lat")
        lon = _numbers(lon, "lon")
        height = _numbers(height, "height")
        date_array = decimal if decimal is not None else calendar
        shapes = (date_array.shape, lat.shape, lon.shape, height.shape)
        shape = shapes[0]
        if shapes.count(shape) != 4:  # broadcast only where the shapes differ
            try:
                shape = _np.broadcast_shapes(*shapes)
            except ValueError:
                raise ValueError(
                    "date, lat, lon and height do not broadcast together: shapes "
                    + ", ".join(str(s) for s in shapes)
                ) from None
        views = [
            a if a is None or a.shape == shape else _np.broadcast_to(a, shape)
            for a in (decimal, calendar, lat, lon, height)
        ]
        arrays, first = self._core.evaluate(
            list(shape),
            views[0],
            views[1],
            per_second,
            views[2],
            views[3],
            views[4],
            height_unit,
            geocentric,
            below_range,
            self._model_number(model),
            _threads(threads),
        )

        def given(where):
            if decimal is None or calendar is not None:
                return _np.broadcast_to(_np.asarray(date, dtype=object), shape)[where]
            return views[0][where]

        if first is not None:
            where = _np.unravel_index(first[0], shape) if shape else ()
            first = (first[0], _date_refusal(given(where)) or first[1])

        def describe(flat):
            where = _np.unravel_index(flat, shape) if shape else ()
            place = ", ".join(
                f"{n} {v[where]}"
                for n, v in zip(("lat", "lon", "height"), views[2:])
            )
            label = f"point {tuple(int(i) for i in where)}" if shape else "the point"
            return f"{label} (date {given(where)}, {place} {height_unit})"

        f = self._result(arrays, first, errors, describe)
        if index is not None and shape == (len(index),):
            f._index = index
        return f

    field.__doc__ = """The field at points given by arrays that broadcast together.
""" + _POINT_PARAMETERS.replace("{model}", _MODEL_PARAMETER) + """
    Examples
    --------
    >>> import corvane
    >>> model = corvane.Model("wmm2025")
    >>> f = model.field("2026-07-01", lat=[40.0, -33.9], lon=[-105.25, 151.2], height=0.5)
    >>> f.shape, f.D.dtype
    ((2,), dtype('float64'))

    The arguments broadcast as a ufunc's: three places at two dates.

    >>> model.field([[2026.0], [2027.5]], lat=[0.0, 45.0, 80.0], lon=10.0).shape
    (2, 3)

    With errors="raise" a point not computed is an error (WMM2025 begins
    in 2025):

    >>> model.field(2024.0, 40.0, 10.0, errors="raise")
    Traceback (most recent call last):
    ...
    ValueError: the point (date 2024.0, lat 40.0, lon 10.0, height 0.0 km): ...
    """

    def _point(self, date, lat, lon, height, height_unit, geocentric, below_range, model,
               errors):
        """field() of one point given as numbers (or a date string): the
        same values, without the arrays of a call for many."""
        decimal, calendar = (_number(date, "date"), 0) if type(date) is not str \
            else _date_of_object(date, "date")
        is_calendar = calendar == _NOT_A_TIME
        lat, lon, height = (_number(v, n) for v, n in ((lat, "lat"), (lon, "lon"),
                                                        (height, "height")))
        values, b, c, p, u, nu, below, status, number, why = self._core.point(
            decimal, calendar, is_calendar, lat, lon, height, height_unit, geocentric,
            below_range, self._model_number(model))
        if errors == "raise" and why is not None:
            given = date if type(date) is str else _np.float64(decimal)
            raise ValueError(f"the point (date {given}, lat {lat}, lon {lon}, "
                             f"height {height} {height_unit}): {_date_refusal(date) or why}")
        arrays = dict(zip(VALUES, values))
        arrays.update(blackout=_np.bool_(b), caution=_np.bool_(c), predicted=_np.bool_(p),
                      undefined=_np.bool_(u), no_uncertainty=_np.bool_(nu),
                      below=_np.bool_(below),
                      status=_np.uint8(status),
                      model_number=_np.int16(number))
        _warn_not_computed(arrays["status"])
        return Field(arrays, self._models, attrs=self._attrs())

    def frame_field(
        self,
        frame,
        date="date",
        lat="lat",
        lon="lon",
        height="height",
        *,
        suffix=None,
        **keywords,
    ):
        """The field at the rows of a pandas or dask DataFrame.

        Parameters
        ----------
        frame : pandas.DataFrame or dask.dataframe.DataFrame
            The points, a row each.
        date, lat, lon, height : str or array_like
            The names of the columns that hold the points, or their values
            (height may be a number). A height column's unit is read from
            its name as corvane-batch reads a header ("elev_m", "altitude
            (ft)", "height_meters"); a column whose name gives none needs
            height_unit, and heights above mean sea level ("altitude_msl")
            are refused.
        suffix : str, optional
            Added to the name of every column added ("F_wmm" for
            suffix="_wmm"), for the results of two models side by side.
        **keywords
            As for Model.field (height_unit, geocentric, below_range, model,
            threads, errors).

        Returns
        -------
        pandas.DataFrame or dask.dataframe.DataFrame
            A copy of the frame (its index, its columns) with the columns of
            FRAME_COLUMNS added after its own: model (the name of the model
            used), a column per value and flag, and status (a categorical of
            Status names). A dask DataFrame is computed partition by
            partition where each lies (map_partitions).

        Raises
        ------
        ValueError
            When the frame has a column of one of the names to be added
            (give suffix), a height column's name gives no unit and
            height_unit is not given, or as Model.field raises.

        Examples
        --------
        >>> import pandas as pd
        >>> import corvane
        >>> frame = pd.DataFrame({"date": ["2026-07-01", "2027-01-01"], "lat": [40.0, -33.9],
        ...                       "lon": [-105.25, 151.2], "elev_m": [1655.0, 58.0]})
        >>> out = corvane.Model("wmm2025").frame_field(frame, height="elev_m")
        >>> out.columns[:6].tolist(), out["status"].tolist()
        (['date', 'lat', 'lon', 'elev_m', 'model', 'D'], ['computed', 'computed'])
        """
        if suffix is not None and not isinstance(suffix, str):
            raise TypeError(f"suffix must be a string or None, not {suffix!r}")
        added = [n + (suffix or "") for n in FRAME_COLUMNS]
        clash = [n for n in added if n in frame.columns]
        if clash:
            raise ValueError(
                f"the frame already has the column{'s' if len(clash) > 1 else ''} "
                f"{', '.join(map(repr, clash))}, which frame_field would add: give suffix= "
                "(a different one) to name the added columns apart")
        if isinstance(height, str):
            keywords = _height_unit_of_column(height, keywords)
        _height_unit(keywords.get("height_unit", "km"))
        _errors(keywords.get("errors", "nan"))
        columns = dict(date=date, lat=lat, lon=lon, height=height)
        if _dask.is_dask(frame):
            return _dask.frame_field(self, frame, columns, dict(keywords, suffix=suffix))
        import pandas as pd

        def column(name):
            return frame[name] if isinstance(name, str) else name

        f = self.field(column(date), column(lat), column(lon), column(height), **keywords)
        out = frame.copy()
        for name, values in _frame_columns(pd, f, suffix or "").items():
            out[name] = pd.Series(values, index=frame.index) if isinstance(
                values, pd.Categorical) else values
        return out

    def poles(self, date, height=0.0, *, height_unit="km", errors="nan"):
        """The magnetic poles at each date, as corvane-map --poles finds them.

        The dip poles (geodetic, where H = 0, found by Newton's iteration
        from the geomagnetic pole; H there and whether the search
        converged) and the geomagnetic poles (geocentric, on the axis of the
        dipole g(1,0), g(1,1), h(1,1)), at one height, with the model
        offered for each date.

        Parameters
        ----------
        date : float, str, datetime.date, numpy.datetime64, or array_like of them
            One date or an array of them, in any form Model.field takes.
        height : float, default 0.0
            Above the ellipsoid, in height_unit.
        height_unit : {"km", "m", "ft", "mi"}, default "km"
        errors : {"nan", "raise"}, default "nan"
            A date the file does not cover gives NaN ("nan") or a
            ValueError ("raise").

        Returns
        -------
        Poles
            Arrays of the dates' shape.

        Examples
        --------
        >>> import corvane
        >>> poles = corvane.Model("igrf14").poles(["2020-01-01", "2025-01-01"])
        >>> poles.date.tolist(), poles.south_dip_found.tolist()
        ([2020.0, 2025.0], [True, True])
        """
        height_unit = _height_unit(height_unit)
        errors = _errors(errors)
        index = _pandas_index([("date", date)])
        decimal, calendar, per_second = _dates(date)
        shape = (decimal if decimal is not None else calendar).shape
        if calendar is not None:
            calendar = _seconds(calendar, per_second)
        flat = [None if a is None else _np.ravel(a) for a in (decimal, calendar)]
        arrays, first = self._core.poles(flat[0], flat[1], _number(height, "height"),
                                         height_unit)
        if errors == "raise" and first is not None:
            given = _np.ravel(_np.asarray(date, dtype=object))[first[0]]
            raise ValueError(f"date {given}: {_date_refusal(given) or first[1]}")
        return Poles({k: v.reshape(shape) for k, v in arrays.items()}, self._models,
                     index if index is not None and shape == (len(index),) else None)

    def grid(
        self,
        date,
        lat=(90.0, -90.0, 1.0),
        lon=(-180.0, 180.0, 1.0),
        height=0.0,
        *,
        height_unit="km",
        geocentric=False,
        below_range=False,
        model=None,
        threads=None,
        errors="nan",
    ):
        """The field on a grid at one date and height.

        As corvane-batch --grid LAT1:LAT2:DLAT LON1:LON2:DLON makes it: the
        rows from the first latitude to the last, each the longitudes of
        their axis; the points of a row share its work.

        Parameters
        ----------
        date : float, str, datetime.date or numpy.datetime64
            One date, in any form Model.field takes.
        lat, lon : tuple of (first, last, step)
            The axes, degrees.
        height : float, default 0.0
            Above the ellipsoid (geocentric=True: from the centre), in
            height_unit.
        height_unit, geocentric, below_range, model, threads, errors
            As for Model.field.

        Returns
        -------
        Field
            Of shape (rows, columns), with coords "lat" and "lon".

        Examples
        --------
        >>> import corvane
        >>> g = corvane.Model("igrf14").grid(2026.5, lat=(90, -90, 45), lon=(-180, 180, 90))
        >>> g.shape, g.coords["lat"].tolist()
        ((5, 5), [90.0, 45.0, 0.0, -45.0, -90.0])
        """
        height_unit = _height_unit(height_unit)
        errors = _errors(errors)
        decimal, calendar, per_second = _dates(date)
        if (decimal if decimal is not None else calendar).ndim != 0:
            raise TypeError("grid takes one date")
        refused = _date_refusal(date)
        if refused is not None:
            raise ValueError(f"date: {refused}")
        d = float(decimal) if decimal is not None else _np.nan
        c = int(_seconds(calendar, per_second)) if calendar is not None else 0
        arrays, first, lats, lons = self._core.grid(
            d,
            c,
            _axis(lat, "lat"),
            _axis(lon, "lon"),
            _number(height, "height"),
            height_unit,
            _flag(geocentric, "geocentric"),
            _flag(below_range, "below_range"),
            self._model_number(model),
            _threads(threads),
        )

        def describe(flat):
            r, c = divmod(flat, len(lons))
            return f"point (lat {lats[r]:g}, lon {lons[c]:g})"

        given = float(date) if isinstance(date, _numbers_abc.Real) else str(date)
        return self._result(arrays, first, errors, describe, {"lat": lats, "lon": lons},
                            dict(date=given, height=_number(height, "height"),
                                 height_unit=height_unit, geocentric=str(geocentric)))

    def series(
        self,
        dates,
        lat,
        lon,
        height=0.0,
        *,
        height_unit="km",
        geocentric=False,
        below_range=False,
        model=None,
        threads=None,
        errors="nan",
    ):
        """The field at one place on a series of dates.

        As corvane-batch --series FROM TO STEP --at LAT LON HEIGHT makes
        them; the dates share the work of the place.

        Parameters
        ----------
        dates : tuple of (first, last, step)
            Decimal years.
        lat, lon, height : float
            The place, as for Model.field.
        height_unit, geocentric, below_range, model, threads, errors
            As for Model.field.

        Returns
        -------
        Field
            Of shape (dates,), with the coord "date".

        Examples
        --------
        >>> import corvane
        >>> s = corvane.Model("igrf14").series((1900, 2030, 10), 40.0, -105.25, 1.6)
        >>> s.shape, s.coords["date"][[0, -1]].tolist()
        ((14,), [1900.0, 2030.0])
        """
        height_unit = _height_unit(height_unit)
        errors = _errors(errors)
        arrays, first, axis = self._core.series(
            _axis(dates, "dates"),
            _number(lat, "lat"),
            _number(lon, "lon"),
            _number(height, "height"),
            height_unit,
            _flag(geocentric, "geocentric"),
            _flag(below_range, "below_range"),
            self._model_number(model),
            _threads(threads),
        )

        def describe(flat):
            return f"date {axis[flat]:g}"

        return self._result(arrays, first, errors, describe, {"date": axis},
                            dict(lat=_number(lat, "lat"), lon=_number(lon, "lon"),
                                 height=_number(height, "height"), height_unit=height_unit,
                                 geocentric=str(geocentric)))


@_functools.cache
def _default_model():
    """The default model, opened on the first call: the shipped IGRF-14
    (never a file of that name in the working directory)."""
    return Model(shipped_file("igrf14"))


def field(date, lat, lon, height=0.0, *, height_unit="km", geocentric=False,
          below_range=False, threads=None, errors="nan"):
    return _default_model().field(date, lat, lon, height, height_unit=height_unit,
                                  geocentric=geocentric, below_range=below_range,
                                  threads=threads, errors=errors)


field.__doc__ = """The field of the default model, IGRF-14, at points that broadcast together.

    The shipped IGRF-14 (IGRF14.shc: 1900 to 2030, degree 13), the model
    corvane-batch takes by default, opened once on the first call:
    Model("igrf14").field(...) gives the same values. A call of ppigrf,
    ppigrf.igrf(lon, lat, h, date), is corvane.field(date, lat, lon, h):
    the same geodetic degrees, height in km above the ellipsoid and dates
    (datetime, or arrays of them, which here broadcast with the places
    rather than add an axis in front); its Be, Bn and Bu are Field.Y,
    Field.X and -Field.Z. They differ by some tenths of a nT at the same
    date: ppigrf takes a date as the fraction of the five years between its
    epochs, this module (as corvane-batch) as the fraction of its year; at
    the decimal year of ppigrf's fraction they agree within 0.01 nT.
""" + _POINT_PARAMETERS.replace("{model}", "") + """
    Examples
    --------
    >>> import datetime
    >>> import corvane
    >>> f = corvane.field(datetime.datetime(2026, 7, 2), lat=[64.1, -33.9], lon=[-21.9, 151.2])
    >>> f.shape, f.F.dtype, f.model_number.tolist()
    ((2,), dtype('float64'), [1, 1])
    >>> be, bn, bu = f.Y, f.X, -f.Z  # ppigrf.igrf(lon, lat, 0, date)
    """
