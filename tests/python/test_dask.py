"""model.field inside dask: on dask arrays block by block, on a dask
dataframe partition by partition, and 10^6 points on a cluster of two worker
processes giving exactly the bytes one process gives."""

import hashlib

import numpy as np
import pytest

import corvane
from conftest import DATA, need

da = need("dask.array", "python3-dask")
dd = need("dask.dataframe", "python3-dask")
pd = need("pandas", "python3-pandas")

NAMES = corvane.VALUES + corvane.FLAGS + ("status", "model_number")


def points(count, seed):
    rng = np.random.default_rng(seed)
    return (rng.uniform(1940, 2032, count), rng.uniform(-90, 90, count),
            rng.uniform(-180, 360, count), rng.uniform(-5, 620, count))


def test_dask_arrays_give_the_numpy_values_block_by_block():
    model = corvane.Model(DATA / "igrf14.dat")
    date, lat, lon, height = points(10_000, 1)
    lat2 = lat.reshape(100, 100)
    lazy = model.field(da.from_array(date.reshape(100, 100), chunks=(30, 40)), lat2,
                       da.from_array(lon.reshape(100, 100), chunks=(50, 25)), 0.5)
    assert lazy.lazy and lazy.shape == (100, 100) and "lazy" in repr(lazy)
    assert isinstance(lazy.F, da.Array) and lazy.F.dtype == np.float32
    here = model.field(date.reshape(100, 100), lat2, lon.reshape(100, 100), 0.5)
    got = lazy.compute(scheduler="threads")
    for name in NAMES:
        assert got._arrays[name].tobytes() == here._arrays[name].tobytes(), name
    np.testing.assert_array_equal(lazy.D.compute(scheduler="sync"), here.D)
    assert lazy.to_pandas().equals(here.to_pandas())


def test_dask_dates_and_errors_reach_the_blocks():
    model = corvane.Model("igrf14")
    dates = da.from_array(np.array(["2026-07-02", "1800-01-01"]), chunks=1)
    f = model.field(dates, 10, 20).compute(scheduler="sync")
    assert list(f.status) == [corvane.Status.computed, corvane.Status.date_outside_file]
    with pytest.raises(ValueError, match="1800-01-01.*date outside the years of IGRF14"):
        model.field(dates, 10, 20, errors="raise").compute(scheduler="sync")


@pytest.mark.parametrize("keywords, error", [({"geocentric": "no"}, TypeError),
                                             ({"threads": 0}, ValueError)])
def test_wrong_keywords_are_refused_before_any_task(keywords, error):
    model = corvane.Model("igrf14")
    with pytest.raises(error):
        model.field(da.from_array(np.array([2026.0])), 0, 0, **keywords)


def test_dataframe_partitions_give_the_frame_values():
    model = corvane.Model(DATA / "wmm2025.dat")
    date, lat, lon, height = points(5_000, 2)
    frame = pd.DataFrame({"when": date / 20 + 1930, "lat": lat, "lon": lon, "alt": height},
                         index=np.arange(5_000) * 3)
    here = model.frame_field(frame, date="when", height="alt", height_unit="km")
    assert list(here.index) == list(frame.index)
    assert list(here.columns) == list(frame.columns) + list(corvane.FRAME_COLUMNS)
    f = model.field(frame["when"], lat, lon, height)
    assert here["F"].to_numpy().tobytes() == f.F.tobytes()
    lazy = model.frame_field(dd.from_pandas(frame, npartitions=7), date="when", height="alt",
                             height_unit="km")
    assert lazy.npartitions == 7
    pd.testing.assert_frame_equal(lazy.compute(scheduler="processes"), here)


def digests(arrays):
    """A digest of each block of each array (the bytes stay on the workers)."""
    def digest(block):
        return np.array([hashlib.sha256(np.ascontiguousarray(block).tobytes()).hexdigest()],
                        dtype=object)

    return [a.map_blocks(digest, dtype=object, chunks=((1,) * a.numblocks[0],)) for a in arrays]


def test_a_million_points_on_worker_processes_give_the_one_process_bytes():
    distributed = need("distributed", "python3-distributed")
    count, chunk = 1_000_000, 125_000
    model = corvane.Model("igrf14")
    date, lat, lon, height = points(count, 3)
    here = model.field(date, lat, lon, height)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=":0",
                                  memory_limit=0) as cluster, \
            distributed.Client(cluster) as client:
        lazy = model.field(*(da.from_array(a, chunks=chunk) for a in (date, lat, lon, height)))
        sums = client.compute(digests([lazy._arrays[n] for n in NAMES]), sync=True)
        F = lazy.F[::1000].compute()
    for name, blocks in zip(NAMES, sums):
        local = here._arrays[name]
        expected = [hashlib.sha256(local[i:i + chunk].tobytes()).hexdigest()
                    for i in range(0, count, chunk)]
        assert list(blocks) == expected, name
    assert F.tobytes() == here.F[::1000].tobytes()
    assert 0 < np.count_nonzero(here.status) < count // 4
