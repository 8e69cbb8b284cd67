"""The module as a data scientist meets it: frame_field's copy of the frame,
status and model as names, Field.to_xarray and its netCDF file, and the one
warning of a call whose points were not all computed."""

import re
import warnings

import numpy as np
import pytest

import corvane
from conftest import magnetic_field, need

pd = need("pandas", "python3-pandas")


@pytest.fixture(scope="module")
def wmm():
    return corvane.Model("wmm2025")


def stations():
    """East and west, both hemispheres, near both poles, one date outside
    WMM2025's years and one latitude beyond the pole; an index of labels."""
    return pd.DataFrame(
        {"date": ["2026-07-01", "2025-03-15", "2029-12-31", "2027-01-01", "2020-01-01",
                  "2026-01-01"],
         "lat": [40.0, -33.9, 89.5, -89.5, 10.0, 91.0],
         "lon": [-105.25, 151.2, 30.0, -150.0, 10.0, 0.0],
         "elev_m": [1650.0, 10.0, 0.0, 2800.0, 0.0, 0.0],
         "site": list("ABCDEF")},
        index=["bou", "syd", "np", "sp", "old", "bad"])


def test_frame_field_adds_the_columns_to_a_copy_with_the_reference_values(wmm):
    frame = stations()
    before = frame.copy()
    with pytest.warns(corvane.NotComputedWarning):
        out = wmm.frame_field(frame, height="elev_m")
    pd.testing.assert_frame_equal(frame, before)  # the frame given is not changed
    assert list(out.columns) == list(frame.columns) + list(corvane.FRAME_COLUMNS)
    assert out.index.equals(frame.index)
    pd.testing.assert_frame_equal(out[list(frame.columns)], frame)
    assert out["status"].tolist() == ["computed"] * 4 + ["date_outside_file", "latitude_outside"]
    assert out["model"].tolist()[:4] == ["WMM2025"] * 4
    assert out["status"].dtype == "category" and out["model"].dtype == "category"
    assert out.loc[["old", "bad"], "F"].isna().all()
    computed = out.iloc[:4]
    decimal = np.array([2026 + 181 / 365, 2025 + 73 / 365, 2029 + 364 / 365, 2027.0])
    values, _ = magnetic_field("wmm2025", decimal, computed["lat"].to_numpy(),
                               computed["lon"].to_numpy(), computed["elev_m"].to_numpy() / 1000)
    for k, name in enumerate("DIHXYZF"):
        atol = 1e-4 / 60 if name in "DI" else 1e-3
        np.testing.assert_allclose(computed[name], values[:, k], rtol=0, atol=atol, err_msg=name)


@pytest.mark.parametrize(
    "columns, suffix, refused",
    [
        (["F"], None, "'F'"),
        (["status", "model"], None, "'model', 'status'"),
        (["F"], "_wmm", None),
        (["F_wmm", "D"], "_wmm", "'F_wmm'"),
        (["gv"], "", "'gv'"),
    ],
)
def test_a_column_that_would_be_replaced_is_refused_unless_named_apart(wmm, columns, suffix,
                                                                      refused):
    frame = stations().iloc[:2].assign(**{c: 1.0 for c in columns})
    if refused is not None:
        plural = "s" * ("," in refused)
        with pytest.raises(ValueError, match=re.escape(f"already has the column{plural} {refused}")):
            wmm.frame_field(frame, height="elev_m", suffix=suffix)
        return
    out = wmm.frame_field(frame, height="elev_m", suffix=suffix)
    assert list(out.columns) == list(frame.columns) + [c + suffix for c in corvane.FRAME_COLUMNS]
    assert (out[columns] == 1.0).all().all()
    assert out["F_wmm"].tolist() == wmm.field(frame["date"], frame["lat"], frame["lon"],
                                              frame["elev_m"], height_unit="m").F.tolist()


def test_two_models_side_by_side_in_one_frame(wmm):
    frame = stations().iloc[:4]
    both = corvane.Model("igrf14").frame_field(
        wmm.frame_field(frame, height="elev_m", suffix="_wmm"), height="elev_m", suffix="_igrf")
    assert (both["model_wmm"] == "WMM2025").all() and (both["model_igrf"] == "IGRF14").all()
    # The two models agree to some hundred nT at the surface, not to the bit.
    assert (abs(both["F_wmm"] - both["F_igrf"]) < 500).all()
    assert (both["F_wmm"] != both["F_igrf"]).all()
    with pytest.raises(TypeError, match="suffix must be a string"):
        wmm.frame_field(frame, height="elev_m", suffix=1)


def test_status_comes_out_as_names_in_every_table(wmm):
    with pytest.warns(corvane.NotComputedWarning):
        f = wmm.field(["2026-01-01", "1990-01-01"], [0.0, 0.0], [0.0, 300.0])
    assert f.to_dict()["status"].tolist() == ["computed", "date_outside_file"]
    assert f.to_pandas()["status"].tolist() == ["computed", "date_outside_file"]
    assert f.to_dict()["model"].tolist()[0] == "WMM2025"
    # The arrays keep the Status values, which compare with the names' members.
    assert list(f.status) == [corvane.Status.computed, corvane.Status.date_outside_file]


def test_a_grid_as_a_dataset_has_its_axes_units_and_model(wmm):
    xr = need("xarray", "python3-xarray")
    g = wmm.grid("2026-07-01", (60, -60, 30), (-170, 170, 85), 1.5)
    ds = g.to_xarray()
    assert dict(ds.sizes) == {"lat": 5, "lon": 5}
    assert ds["lat"].values.tolist() == [60, 30, 0, -30, -60]
    assert ds["lon"].values.tolist() == [-170, -85, 0, 85, 170]
    assert ds["lat"].attrs["units"] == "degrees_north" and ds["lon"].attrs["units"] == "degrees_east"
    assert (ds["D"].attrs["units"], ds["F"].attrs["units"], ds["dD"].attrs["units"],
            ds["dF"].attrs["units"]) == ("degree", "nT", "arcmin year-1", "nT year-1")
    assert set(corvane.VALUES + corvane.FLAGS + ("status", "model")) == set(ds.data_vars)
    assert ds.attrs["model_file"] == "wmm2025" and ds.attrs["models"] == "WMM2025"
    assert ds.attrs["model_kind"] == "published"
    assert (ds.attrs["date"], ds.attrs["height"], ds.attrs["height_unit"]) == ("2026-07-01", 1.5,
                                                                               "km")
    # A node picked by its coordinates is the field computed there.
    east = ds.sel(lat=-30, lon=85)
    alone = wmm.field("2026-07-01", -30, 85, 1.5)
    assert (float(east["D"]), float(east["F"])) == (alone.D, alone.F)
    assert str(east["status"].values) == "computed"


def test_a_series_is_on_calendar_times_and_a_field_on_its_points(wmm):
    need("xarray", "python3-xarray")
    ds = wmm.series((2024.5, 2026.5, 0.5), -33.9, 151.2, 0.0).to_xarray()
    # 2025.5: half of 365 days after 1 January, noon of 2 July; 2024 has 366.
    assert ds["time"].values.astype("datetime64[s]").astype(str).tolist() == [
        "2024-07-02T00:00:00", "2025-01-01T00:00:00", "2025-07-02T12:00:00",
        "2026-01-01T00:00:00", "2026-07-02T12:00:00"]
    assert ds["decimal_year"].values.tolist() == [2024.5, 2025, 2025.5, 2026, 2026.5]
    assert ds["status"].values.tolist()[0] == "date_outside_file"
    assert (ds.attrs["lat"], ds.attrs["lon"]) == (-33.9, 151.2)
    frame = stations().iloc[:4]
    points = wmm.field(frame["date"], frame["lat"], frame["lon"], frame["elev_m"],
                       height_unit="m").to_xarray()
    assert points["point"].values.tolist() == ["bou", "syd", "np", "sp"]
    assert float(points["F"].sel(point="np")) == wmm.field("2029-12-31", 89.5, 30.0, 0.0).F
    table = corvane.Model("igrf14").field(2026.0, [[0.0, 10.0], [20.0, 30.0]], 0.0).to_xarray()
    assert dict(table.sizes) == {"point": 4} and table["point"].values.tolist() == [0, 1, 2, 3]


@pytest.mark.parametrize("engine", ["netcdf4", "scipy"])
@pytest.mark.parametrize("name", ["wmm2025", "igrf14.dat"])
def test_a_dataset_comes_back_from_its_netcdf_file(tmp_path, engine, name):
    xr = need("xarray", "python3-xarray")
    need({"netcdf4": "netCDF4", "scipy": "scipy.io"}[engine],
         {"netcdf4": "python3-netcdf4", "scipy": "python3-scipy"}[engine])
    model = corvane.Model(name if name in corvane.SHIPPED else corvane.shipped_file(name))
    with pytest.warns(corvane.NotComputedWarning):
        series = model.series((2029, 2031, 0.25), 64.1, -21.9, 0.5)
    for ds in (model.grid(2026.5, (90, -90, 45), (-180, 180, 90)).to_xarray(),
               series.to_xarray()):
        path = tmp_path / f"{engine}.nc"
        ds.to_netcdf(path, engine=engine)
        with xr.open_dataset(path, engine=engine) as back:
            back = back.load()
        for variable in corvane.VALUES:
            assert back[variable].dtype == ds[variable].dtype, variable
            assert back[variable].values.tobytes() == ds[variable].values.tobytes(), variable
            assert back[variable].attrs["units"] == ds[variable].attrs["units"]
        for variable in corvane.FLAGS + ("status", "model"):
            assert back[variable].values.tolist() == ds[variable].values.tolist(), variable
        assert back.attrs == ds.attrs
        for axis in ds.coords:
            assert back[axis].values.tolist() == ds[axis].values.tolist(), axis


def caught(call):
    with warnings.catch_warnings(record=True) as got:
        warnings.simplefilter("always")
        result = call()
    return result, [w for w in got if issubclass(w.category, corvane.NotComputedWarning)]


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda m: m.field([2026, 1800, 1800, 2026, 2026], [0, 0, 0, 91, np.nan], 0),
         "4 of 5 points not computed (NaN): 2 date_outside_file, 1 latitude_outside, "
         "1 not_a_number"),
        (lambda m: m.field(1800.0, 0.0, 0.0), "1 of 1 point not computed (NaN): "
         "1 date_outside_file"),
        (lambda m: m.field("2026-13-01", 0.0, 0.0), "1 of 1 point not computed (NaN): 1 bad_date"),
        (lambda m: m.grid(2026, (95, 85, 5), (0, 20, 10)),
         "3 of 9 points not computed (NaN): 3 latitude_outside"),
        (lambda m: m.series((2029, 2031, 0.5), 0, 0),
         "2 of 5 points not computed (NaN): 2 date_outside_file"),
        (lambda m: m.field(2026, 0, 0, [0, m.models[0].highest_altitude + 1,
                                        m.models[0].lowest_altitude - 1,
                                        m.models[0].highest_altitude]),
         "2 of 4 points not computed (NaN): 2 height_outside_file"),
        (lambda m: m.frame_field(stations(), height="elev_m"),
         "2 of 6 points not computed (NaN): 1 date_outside_file, 1 latitude_outside"),
    ],
)
def test_a_call_with_points_not_computed_warns_once_saying_why(wmm, call, message):
    _, got = caught(lambda: call(wmm))
    assert [str(w.message) for w in got] == [message]
    assert issubclass(got[0].category, UserWarning)
    assert got[0].filename == __file__  # shown at the caller's line


def test_a_call_whose_points_are_all_computed_warns_nothing(wmm):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        wmm.field([2026, 2027], [0, 89.9], [0, -179.9])
        wmm.field(2026.0, -90.0, 0.0)
        wmm.grid(2026, (90, -90, 90), (-180, 180, 180))
        wmm.frame_field(stations().iloc[:4], height="elev_m")
        with pytest.raises(ValueError, match="date outside"):
            wmm.field([2026, 1800], 0, 0, errors="raise")


def test_a_lazy_field_warns_once_when_computed(wmm):
    da = need("dask.array", "python3-dask")
    lat = da.from_array(np.array([0.0, 91.0, 0.0, 95.0, 0.0, 0.0]), chunks=2)
    lazy, got = caught(lambda: wmm.field(2026.0, lat, 0.0))
    assert got == []
    done, got = caught(lambda: lazy.compute(scheduler="threads"))
    assert [str(w.message) for w in got] == [
        "2 of 6 points not computed (NaN): 2 latitude_outside"]
    assert done.to_xarray()["status"].values.tolist().count("latitude_outside") == 2
    eager, _ = caught(lambda: wmm.field(2026.0, lat.compute(), 0.0))
    assert done.F.dtype == np.float64 and done.F.tobytes() == eager.F.tobytes()


def test_a_dask_frame_gets_the_same_columns_partition_by_partition(wmm):
    dd = need("dask.dataframe", "python3-dask")
    frame = pd.concat([stations()] * 5)
    frame.index = np.arange(len(frame)) * 2
    here = wmm.frame_field(frame, height="elev_m", suffix="_w")
    lazy, got = caught(lambda: wmm.frame_field(dd.from_pandas(frame, npartitions=4),
                                               height="elev_m", suffix="_w"))
    assert got == [] and list(lazy.columns) == list(here.columns)
    pd.testing.assert_frame_equal(lazy.compute(scheduler="threads"), here)
    with pytest.raises(ValueError, match="already has the column 'F'"):
        wmm.frame_field(dd.from_pandas(frame.rename(columns={"site": "F"}), npartitions=2),
                        height="elev_m")
