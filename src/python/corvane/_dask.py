"""model.field on dask arrays and dataframes: each block (or partition) is
computed by the same engine on whichever worker holds it, so that a cluster
gives exactly the numbers one process gives."""

import numpy as np


def is_dask(value):
    return hasattr(value, "__dask_graph__") and value.__dask_graph__() is not None


def record_dtype(precise):
    from . import FLAGS, VALUES

    value = np.float64 if precise else np.float32
    return np.dtype(
        [(n, value) for n in VALUES] + [(n, np.bool_) for n in FLAGS]
        + [("status", np.uint8), ("model_number", np.int16)]
    )


def records(field, dtype):
    """A Field's arrays as one structured array, the block dask carries."""
    out = np.empty(field.shape, dtype)
    for name in dtype.names:
        out[name] = field._arrays[name]
    return out


def _block(model, dtype, keywords):
    # The warning of the points not computed is given once, by compute().
    def compute(date, lat, lon, height):
        from . import _quiet

        with _quiet():
            return records(model.field(date, lat, lon, height, **keywords), dtype)

    return compute


def field(model, date, lat, lon, height, keywords):
    """The Field of dask arrays: one task a block, each giving a structured
    block that the attributes are fields of."""
    import dask.array as da

    from . import Field

    arrays = [a if is_dask(a) else da.asarray(np.asarray(a)) for a in (date, lat, lon, height)]
    arrays = da.broadcast_arrays(*arrays)
    dtype = record_dtype(model.kind != "fixed-format")
    if keywords.get("threads") is None:
        keywords = dict(keywords, threads=1)  # the cluster spreads the blocks
    stacked = da.map_blocks(_block(model, dtype, keywords), *arrays, dtype=dtype)
    return Field({name: stacked[name] for name in dtype.names}, model.models, lazy=True)


def frame_field(model, frame, columns, keywords):
    """frame_field of a dask dataframe: map_partitions over its partitions,
    each the partition with the added columns (no warning from the
    workers: a partition's points are not the call's)."""
    import pandas as pd

    from . import FLAGS, VALUES, _categories, _corvane, _quiet

    suffix = keywords.get("suffix") or ""
    dtype = record_dtype(model.kind != "fixed-format")
    meta = frame._meta.copy()
    meta["model" + suffix] = pd.Series(dtype=pd.CategoricalDtype(_categories(model.models)))
    for name in VALUES + FLAGS:
        meta[name + suffix] = pd.Series(dtype=dtype[name])
    meta["status" + suffix] = pd.Series(dtype=pd.CategoricalDtype(list(_corvane.STATUS_NAMES)))
    if keywords.get("threads") is None:
        keywords = dict(keywords, threads=1)

    def partition(part):
        with _quiet():
            return model.frame_field(part, **columns, **keywords)

    return frame.map_partitions(partition, meta=meta)
