"""Type hints of the package corvane (its docstrings say what each does).

The arrays are typed; the objects of the optional libraries (pandas frames
and indexes, xarray datasets, dask collections) are Any, as pandas
publishes no types of its own and a hint naming one would make a checker
ask for all three wherever corvane is used.
"""

import datetime
import enum
import os
from typing import Any, Literal, NamedTuple, Sequence, Union

import numpy as np
import numpy.typing as npt

__all__ = [
    "field",
    "Model",
    "ModelInfo",
    "Field",
    "Poles",
    "Status",
    "NotComputedWarning",
    "shipped_file",
    "SHIPPED",
    "VALUES",
    "UNITS",
    "FLAGS",
    "FRAME_COLUMNS",
]

__version__: str
SHIPPED: dict[str, str]
VALUES: tuple[str, ...]
UNITS: dict[str, str]
FLAGS: tuple[str, ...]
FRAME_COLUMNS: tuple[str, ...]

_OneDate = Union[float, str, datetime.date, np.datetime64]
_DateLike = Union[_OneDate, Sequence[_OneDate], npt.ArrayLike]
_Axis = tuple[float, float, float]
_HeightUnit = Literal["km", "m", "ft", "mi"]
_Errors = Literal["nan", "raise"]

# A value of each point: float64 from a published file, float32 from a
# fixed-format one; a numpy scalar for scalar arguments.
_Values = Union[npt.NDArray[np.float64], npt.NDArray[np.float32], np.float64, np.float32]
_Doubles = Union[npt.NDArray[np.float64], np.float64]
_Flags = Union[npt.NDArray[np.bool_], np.bool_]
_Statuses = Union[npt.NDArray[np.uint8], np.uint8]
_ModelNumbers = Union[npt.NDArray[np.int16], np.int16]

def shipped_file(name: str) -> str: ...

class Status(enum.IntEnum):
    computed = 0
    date_outside_file = 1
    height_outside_file = 2
    no_model = 3
    height_outside_model = 4
    date_outside_model = 5
    unreadable_model = 6
    bad_date = 7
    latitude_outside = 8
    longitude_outside = 9
    not_a_number = 10
    depth_not_supported = 11

class NotComputedWarning(UserWarning): ...

class ModelInfo(NamedTuple):
    name: str
    epoch: float
    first_year: float
    last_year: float
    lowest_altitude: float
    highest_altitude: float
    degree: int
    rate_degree: int
    epochs: tuple[float, ...]
    predicted_from: float

class Field:
    D: _Values
    I: _Values
    H: _Values
    X: _Values
    Y: _Values
    Z: _Values
    F: _Values
    dD: _Values
    dI: _Values
    dH: _Values
    dX: _Values
    dY: _Values
    dZ: _Values
    dF: _Values
    gv: _Values
    D_unc: _Values
    I_unc: _Values
    H_unc: _Values
    X_unc: _Values
    Y_unc: _Values
    Z_unc: _Values
    F_unc: _Values
    blackout: _Flags
    caution: _Flags
    predicted: _Flags
    undefined: _Flags
    no_uncertainty: _Flags
    below: _Flags
    status: _Statuses
    model_number: _ModelNumbers
    @property
    def shape(self) -> tuple[int, ...]: ...
    @property
    def ok(self) -> _Flags: ...
    @property
    def coords(self) -> dict[str, npt.NDArray[np.float64]]: ...
    @property
    def lazy(self) -> bool: ...
    def compute(self, **keywords: Any) -> Field: ...
    def to_dict(self) -> dict[str, npt.NDArray[Any]]: ...
    def to_pandas(self, index: Any = None) -> Any: ...
    def to_xarray(self) -> Any: ...

class Poles:
    date: _Doubles
    north_dip_lat: _Doubles
    north_dip_lon: _Doubles
    north_dip_H: _Doubles
    north_dip_found: _Flags
    south_dip_lat: _Doubles
    south_dip_lon: _Doubles
    south_dip_H: _Doubles
    south_dip_found: _Flags
    north_geomagnetic_lat: _Doubles
    north_geomagnetic_lon: _Doubles
    south_geomagnetic_lat: _Doubles
    south_geomagnetic_lon: _Doubles
    model_number: _ModelNumbers
    def to_dict(self) -> dict[str, npt.NDArray[Any]]: ...
    def to_pandas(self) -> Any: ...

def field(
    date: _DateLike,
    lat: npt.ArrayLike,
    lon: npt.ArrayLike,
    height: npt.ArrayLike = 0.0,
    *,
    height_unit: _HeightUnit = "km",
    geocentric: bool = False,
    below_range: bool = False,
    threads: Union[int, None] = None,
    errors: _Errors = "nan",
) -> Field: ...

class Model:
    path: str
    def __init__(self, path_or_name: Union[str, os.PathLike[str], Model]) -> None: ...
    @property
    def kind(self) -> Literal["fixed-format", "published"]: ...
    @property
    def models(self) -> tuple[ModelInfo, ...]: ...
    @property
    def years(self) -> tuple[float, float]: ...
    def field(
        self,
        date: _DateLike,
        lat: npt.ArrayLike,
        lon: npt.ArrayLike,
        height: npt.ArrayLike = 0.0,
        *,
        height_unit: _HeightUnit = "km",
        geocentric: bool = False,
        below_range: bool = False,
        model: Union[str, ModelInfo, None] = None,
        threads: Union[int, None] = None,
        errors: _Errors = "nan",
    ) -> Field: ...
    def frame_field(
        self,
        frame: Any,
        date: Union[str, Any] = "date",
        lat: Union[str, Any] = "lat",
        lon: Union[str, Any] = "lon",
        height: Union[str, float, Any] = "height",
        *,
        suffix: Union[str, None] = None,
        **keywords: Any,
    ) -> Any: ...
    def poles(
        self,
        date: _DateLike,
        height: float = 0.0,
        *,
        height_unit: _HeightUnit = "km",
        errors: _Errors = "nan",
    ) -> Poles: ...
    def grid(
        self,
        date: _OneDate,
        lat: _Axis = (90.0, -90.0, 1.0),
        lon: _Axis = (-180.0, 180.0, 1.0),
        height: float = 0.0,
        *,
        height_unit: _HeightUnit = "km",
        geocentric: bool = False,
        below_range: bool = False,
        model: Union[str, ModelInfo, None] = None,
        threads: Union[int, None] = None,
        errors: _Errors = "nan",
    ) -> Field: ...
    def series(
        self,
        dates: _Axis,
        lat: float,
        lon: float,
        height: float = 0.0,
        *,
        height_unit: _HeightUnit = "km",
        geocentric: bool = False,
        below_range: bool = False,
        model: Union[str, ModelInfo, None] = None,
        threads: Union[int, None] = None,
        errors: _Errors = "nan",
    ) -> Field: ...
