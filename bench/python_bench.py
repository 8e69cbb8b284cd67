"""The Python module against ppigrf (a pure numpy IGRF), in one run: IGRF-14
at one date on 10^6 random places held in numpy arrays, the module on one
thread and on every core, ppigrf on the first 10^5 of them (its time grows
with the places, its memory too: the ratios are of the times a place); the
values of both; the cost of a call for one point against the per-point cost
of the large call; and dates given as a pandas column in a time zone
against the same instants as naive numpy.datetime64.

    PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_bench.py

ppigrf is taken from ../shared/peer/ppigrf beside the source tree; without
it only the module's own figures are given, and without pandas no time
zone line."""

import datetime
import pathlib
import sys
import time

import numpy as np

import corvane

SOURCE = pathlib.Path(__file__).resolve().parents[1]
PEER = SOURCE.parent / "shared" / "peer"
COUNT = 1_000_000
PEER_COUNT = 100_000
DATE = datetime.datetime(2026, 7, 2)
# ppigrf interpolates between the epochs (1 January every fifth year) in
# proportion to the time elapsed; the decimal year at the same fraction.
YEAR = 2025 + 5 * ((DATE - datetime.datetime(2025, 1, 1))
                   / (datetime.datetime(2030, 1, 1) - datetime.datetime(2025, 1, 1)))


def best(call, repeats):
    """The shortest of `repeats` runs, in seconds."""
    times = []
    for _ in range(repeats):
        started = time.perf_counter()
        call()
        times.append(time.perf_counter() - started)
    return min(times)


def places(count):
    rng = np.random.default_rng(2026)
    lat = np.degrees(np.arcsin(rng.uniform(-1, 1, count)))
    return lat, rng.uniform(-180, 180, count), rng.uniform(0, 100, count)


def instants(count):
    """Random instants of 2020 to 2029 to the second, as datetime64[ns]."""
    rng = np.random.default_rng(27)
    seconds = rng.integers(0, 10 * 365 * 86400, count).astype("timedelta64[s]")
    return np.datetime64("2020-01-01", "ns") + seconds


def main():
    lat, lon, height = places(COUNT)
    print(f"{COUNT} random places, IGRF-14 at {DATE:%Y-%m-%d}, ppigrf on {PEER_COUNT} of them; "
          f"best of 5 rounds; {corvane._corvane.core_count()} cores")
    ppigrf = None
    if (PEER / "ppigrf").is_dir():
        sys.path.insert(0, str(PEER))
        import ppigrf
    else:
        print(f"ppigrf not found in {PEER}: no ratios")
    try:
        import pandas as pd
    except ImportError:
        pd = None
        print("pandas is missing: no time zone line")
    published = corvane.Model(SOURCE / "data" / "published" / "IGRF14.shc")
    models = [("IGRF14.shc (published, float64)", published),
              ("igrf14.dat (fixed-format, float32)", corvane.Model(SOURCE / "data" / "igrf14.dat"))]
    few = tuple(a[:PEER_COUNT] for a in (lat, lon, height))
    naive = instants(COUNT)
    zones = {}
    if pd is not None:
        utc = pd.Series(naive).dt.tz_localize("UTC")
        zones = {"naive numpy.datetime64[ns]": naive, "pandas, UTC": utc,
                 "pandas, Europe/Paris": utc.dt.tz_convert("Europe/Paris")}
    # Rounds of each, the best of all rounds kept: on a shared machine the
    # quiet moments come to each in turn.
    rounds = 5
    peer = None
    times = {name: [float("inf")] * 3 for name, _ in models}
    zoned = {name: [float("inf")] * 2 for name in zones}
    for _ in range(rounds):
        if ppigrf is not None:
            t = best(lambda: ppigrf.igrf(few[1], few[0], few[2], DATE), 1) / PEER_COUNT
            peer = t if peer is None else min(peer, t)
        for name, model in models:
            t = times[name]
            t[0] = min(t[0], best(lambda: model.field(YEAR, lat, lon, height, threads=1), 1))
            t[1] = min(t[1], best(lambda: model.field(YEAR, lat, lon, height), 3))
            t[2] = min(t[2], best(lambda: [model.field(YEAR, 40.0, -105.25, 0.5)
                                           for _ in range(1000)], 2) / 1000)
        for name, dates in zones.items():
            t = zoned[name]
            t[0] = min(t[0], best(lambda: published.field(dates, lat, lon, height, threads=1), 1))
            t[1] = min(t[1], best(lambda: published.field(dates, lat, lon, height), 3))
    if peer is not None:
        print(f"ppigrf.igrf                               {peer * 1e6:9.2f} us a place")
    for name, model in models:
        one, every, single = times[name]
        line = f"{name:42s}"
        print(f"{line} one thread {one / COUNT * 1e6:6.3f} us a place, every core "
              f"{every / COUNT * 1e6:6.3f} us")
        if peer is not None:
            print(f"  ratio to ppigrf: one thread {one / COUNT / peer:.4f} (target <= 0.02), "
                  f"every core {every / COUNT / peer:.4f} (target <= 0.004)")
        per_point = one / COUNT
        print(f"  one point a call: {single * 1e6:.1f} us = {single / per_point:.1f} x the per-point "
              f"time of the {COUNT}-point call on one thread (target <= 30); "
              f"{single / (every / COUNT):.0f} x that on every core")
        if ppigrf is not None:
            be, bn, bu = (np.ravel(c) for c in ppigrf.igrf(few[1], few[0], few[2], DATE))
            f = model.field(YEAR, *few)
            worst = max(np.max(np.abs(f.X - bn)), np.max(np.abs(f.Y - be)),
                        np.max(np.abs(f.Z + bu)))
            print(f"  largest difference from ppigrf in X, Y, Z: {worst:.6f} nT"
                  + (" (target <= 0.01)" if model is published else ""))
    if zones:
        base = zoned["naive numpy.datetime64[ns]"]
        print(f"dates of 2020 to 2029 on the {COUNT} places, IGRF14.shc:")
        for name, (one, every) in zoned.items():
            print(f"  {name:28s} one thread {one / COUNT * 1e6:6.3f} us a place "
                  f"({one / base[0]:.2f} x naive), every core {every / COUNT * 1e6:6.3f} us "
                  f"({every / base[1]:.2f} x naive; target <= 1.5)")


if __name__ == "__main__":
    main()
