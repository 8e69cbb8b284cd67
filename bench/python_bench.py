"""The Python module against ppigrf (a pure numpy IGRF), in one run: IGRF-14
at one date on 10^5 random places held in numpy arrays, the module on one
thread and on every core; the values of both; and the cost of a call for
one point against the per-point cost of the 10^5-point call.

    PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_bench.py

ppigrf is taken from ../shared/peer/ppigrf beside the source tree; without
it only the module's own figures are given."""

import datetime
import pathlib
import sys
import time

import numpy as np

import corvane

SOURCE = pathlib.Path(__file__).resolve().parents[1]
PEER = SOURCE.parent / "shared" / "peer"
COUNT = 100_000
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


def main():
    lat, lon, height = places(COUNT)
    print(f"{COUNT} random places, IGRF-14 at {DATE:%Y-%m-%d}; best of 5 rounds; "
          f"{corvane._corvane.core_count()} cores")
    ppigrf = None
    if (PEER / "ppigrf").is_dir():
        sys.path.insert(0, str(PEER))
        import ppigrf
    else:
        print(f"ppigrf not found in {PEER}: no ratios")
    published = corvane.Model(SOURCE / "data" / "published" / "IGRF14.shc")
    models = [("IGRF14.shc (published, float64)", published),
              ("igrf14.dat (fixed-format, float32)", corvane.Model(SOURCE / "data" / "igrf14.dat"))]
    # Rounds of each, the best of all rounds kept: on a shared machine the
    # quiet moments come to each in turn.
    rounds = 5
    peer = None
    times = {name: [float("inf"), float("inf"), float("inf")] for name, _ in models}
    for _ in range(rounds):
        if ppigrf is not None:
            t = best(lambda: ppigrf.igrf(lon, lat, height, DATE), 1)
            peer = t if peer is None else min(peer, t)
        for name, model in models:
            t = times[name]
            t[0] = min(t[0], best(lambda: model.field(YEAR, lat, lon, height, threads=1), 2))
            t[1] = min(t[1], best(lambda: model.field(YEAR, lat, lon, height), 4))
            t[2] = min(t[2], best(lambda: [model.field(YEAR, 40.0, -105.25, 0.5)
                                           for _ in range(1000)], 2) / 1000)
    if peer is not None:
        print(f"ppigrf.igrf                               {peer * 1e3:9.1f} ms")
    for name, model in models:
        one, every, single = times[name]
        line = f"{name:42s}"
        print(f"{line} one thread {one * 1e3:7.1f} ms, every core {every * 1e3:6.1f} ms")
        if peer is not None:
            print(f"  ratio to ppigrf: one thread {one / peer:.4f} (target <= 0.05), "
                  f"every core {every / peer:.4f} (target <= 0.01)")
        per_point = one / COUNT
        print(f"  one point a call: {single * 1e6:.1f} us = {single / per_point:.1f} x the per-point "
              f"time of the {COUNT}-point call on one thread (target <= 30); "
              f"{single / (every / COUNT):.0f} x that on every core")
        if ppigrf is not None:
            be, bn, bu = (np.ravel(c) for c in ppigrf.igrf(lon, lat, height, DATE))
            f = model.field(YEAR, lat, lon, height)
            worst = max(np.max(np.abs(f.X - bn)), np.max(np.abs(f.Y - be)),
                        np.max(np.abs(f.Z + bu)))
            print(f"  largest difference from ppigrf in X, Y, Z: {worst:.6f} nT"
                  + (" (target <= 0.01)" if model is published else ""))


if __name__ == "__main__":
    main()
