"""Type hints of the package corvane (see its docstrings for what each does)."""

import datetime
import enum
import os
from typing import Any, Literal, NamedTuple, Sequence, Union

import numpy as np
import numpy.typing as npt

__version__: str
SHIPPED: dict[str, str]
VALUES: tuple[str, ...]
UNITS: dict[str, str]
FLAGS: tuple[str, ...]
FRAME_COLUMNS: tuple[str, ...]

DateLike = Union[
    float, str, datetime.date, np.datetime64, npt.ArrayLike, Sequence[Union[float, str, datetime.date]]
]
Axis = tuple[float, float, float]
HeightUnit = Literal["km", "m", "ft", "mi"]
Errors = Literal["nan", "raise"]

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
    D: Any
    I: Any
    H: Any
    X: Any
    Y: Any
    Z: Any
    F: Any
    dD: Any
    dI: Any
    dH: Any
    dX: Any
    dY: Any
    dZ: Any
    dF: Any
    gv: Any
    D_unc: Any
    I_unc: Any
    H_unc: Any
    X_unc: Any
    Y_unc: Any
    Z_unc: Any
    F_unc: Any
    blackout: Any
    caution: Any
    predicted: Any
    undefined: Any
    no_uncertainty: Any
    below: Any
    status: Any
    model_number: Any
    @property
    def shape(self) -> tuple[int, ...]: ...
    @property
    def ok(self) -> Any: ...
    @property
    def coords(self) -> dict[str, np.ndarray]: ...
    @property
    def lazy(self) -> bool: ...
    def compute(self, **keywords: Any) -> Field: ...
    def to_dict(self) -> dict[str, np.ndarray]: ...
    def to_pandas(self, index: Any = None) -> Any: ...
    def to_xarray(self) -> Any: ...

class Poles:
    date: Any
    north_dip_lat: Any
    north_dip_lon: Any
    north_dip_H: Any
    north_dip_found: Any
    south_dip_lat: Any
    south_dip_lon: Any
    south_dip_H: Any
    south_dip_found: Any
    north_geomagnetic_lat: Any
    north_geomagnetic_lon: Any
    south_geomagnetic_lat: Any
    south_geomagnetic_lon: Any
    model_number: Any
    def to_dict(self) -> dict[str, np.ndarray]: ...
    def to_pandas(self) -> Any: ...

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
        date: DateLike,
        lat: npt.ArrayLike,
        lon: npt.ArrayLike,
        height: npt.ArrayLike = 0.0,
        *,
        height_unit: HeightUnit = "km",
        geocentric: bool = False,
        below_range: bool = False,
        model: Union[str, ModelInfo, None] = None,
        threads: Union[int, None] = None,
        errors: Errors = "nan",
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
        date: DateLike,
        height: float = 0.0,
        *,
        height_unit: HeightUnit = "km",
        errors: Errors = "nan",
    ) -> Poles: ...
    def grid(
        self,
        date: DateLike,
        lat: Axis = (90.0, -90.0, 1.0),
        lon: Axis = (-180.0, 180.0, 1.0),
        height: float = 0.0,
        *,
        height_unit: HeightUnit = "km",
        geocentric: bool = False,
        below_range: bool = False,
        model: Union[str, ModelInfo, None] = None,
        threads: Union[int, None] = None,
        errors: Errors = "nan",
    ) -> Field: ...
    def series(
        self,
        dates: Axis,
        lat: float,
        lon: float,
        height: float = 0.0,
        *,
        height_unit: HeightUnit = "km",
        geocentric: bool = False,
        below_range: bool = False,
        model: Union[str, ModelInfo, None] = None,
        threads: Union[int, None] = None,
        errors: Errors = "nan",
    ) -> Field: ...
