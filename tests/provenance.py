#!/usr/bin/env python3
"""The provenance the real programs write: corvane-map's GeoJSON (read as
JSON and by ogrinfo) and SVG (read by xmllint), and corvane-batch's JSON
and CSV with --meta, each naming the model, its file's SHA-256 as sha256sum gives
it and the version (and nothing else); on the shipped default, on a shipped file named by
-m and on a user's own file. Without --meta the output is the rows alone.

    provenance.py BATCH MAP SOURCE_DIR VERSION
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

batch, chart, source, version = sys.argv[1:5]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(args, stdin="", cwd=None):
    done = subprocess.run(args, input=stdin, capture_output=True, text=True, cwd=cwd)
    if done.returncode != 0:
        sys.exit(f"{args}: exit {done.returncode}: {done.stderr}")
    return done.stdout


def sha256sum(path):
    return run(["sha256sum", path]).split()[0]


work = tempfile.mkdtemp()
try:
    # A user's own file: WMM2025 with one coefficient changed, under a
    # name of its own, so that its digest is no shipped file's.
    own = os.path.join(work, "my model.COF")
    with open(os.path.join(source, "data/published/WMM2025.COF")) as f:
        text = f.read()
    with open(own, "w") as f:
        f.write(text.replace("-29351.8", "-29351.9", 1))
    # A model data file names its models in the lines that start with
    # four blanks; corvane-batch names them all, or the one --model chose.
    igrf = os.path.join(source, "data/igrf14.dat")
    with open(igrf) as f:
        names = [line.split()[0] for line in f if line.startswith("    ")]
    cases = [
        ([], os.path.join(source, "data/published/IGRF14.shc"), "IGRF14", "IGRF14"),
        (["-m", igrf], igrf, "IGRF2025", ", ".join(names)),
        (["-m", own], own, "WMM2025", "WMM2025"),
    ]
    for options, path, chart_model, batch_model in cases:
        digest = sha256sum(path)
        label = os.path.basename(path)

        def expect(meta, where, name):
            check(meta.get("model_sha256") == digest, f"{where} {label}: sha256 {meta}")
            check(meta.get("version") == version, f"{where} {label}: version {meta}")
            check(set(meta) - {"date", "height_km"} == {"model", "model_sha256", "version"},
                  f"{where} {label}: members {meta}")
            check(meta.get("model") == name, f"{where} {label}: model {meta}")

        for layer in [[], ["--layer", "bands"]]:
            geojson = os.path.join(work, "chart.geojson")
            run([chart, *options, *layer, "--date", "2025.5", "--height", "10", "--format",
                 "geojson", "-o", geojson])
            with open(geojson) as f:
                collection = json.load(f)
            check(collection["type"] == "FeatureCollection", f"geojson {label}: type")
            expect(collection["corvane"], f"geojson {layer}", chart_model)
            check(collection["corvane"]["date"] == 2025.5, f"geojson {label}: date")
            check(collection["corvane"]["height_km"] == 10, f"geojson {label}: height")
            ogr = run(["ogrinfo", "-ro", "-so", "-al", geojson])
            check(f"Feature Count: {len(collection['features'])}" in ogr,
                  f"ogrinfo {label} {layer}: {ogr}")

        svg = os.path.join(work, "chart.svg")
        run([chart, *options, "--date", "2025.5", "--height", "10", "-o", svg])
        run(["xmllint", "--noout", svg])
        metadata = run(["xmllint", "--xpath",
                        "string(/*[local-name()='svg']/*[local-name()='metadata'][@id='corvane'])",
                        svg])
        expect(json.loads(metadata), "svg", chart_model)

        points = "2025.5 45 -75 0\n2025.5 -60 120 5\n"
        plain = run([batch, *options, "--format", "json"], points).splitlines()
        meta = run([batch, *options, "--json", "--meta"], points).splitlines()
        check(meta[1:] == plain, f"batch {label}: the rows change with --meta")
        check(all("corvane" not in json.loads(line) for line in plain),
              f"batch {label}: provenance without --meta")
        first = json.loads(meta[0])
        check(list(first) == ["corvane"], f"batch {label}: first line {first}")
        expect(first["corvane"], "batch", batch_model)
        # CSV: a comment line before the header.
        plain = run([batch, *options], points).splitlines()
        meta = run([batch, *options, "--meta"], points).splitlines()
        check(meta[1:] == plain, f"batch csv {label}: the rows change with --meta")
        check(meta[0].startswith("# corvane {"), f"batch csv {label}: {meta[0]}")
        expect(json.loads(meta[0][len("# corvane "):]), "batch csv", batch_model)
    chosen = run([batch, "-m", igrf, "--json", "--meta", "--model", names[-3]], "2015.5 45 -75 0\n")
    check(json.loads(chosen.splitlines()[0])["corvane"]["model"] == names[-3],
          f"batch --model {names[-3]}: {chosen}")
    # Where no line can carry it, --meta is refused.
    for form in ["text", "asc"]:
        done = subprocess.run([batch, "--meta", "--format", form, "--grid", "0:10:10", "0:10:10",
                               "--element", "D", "--date", "2026"], capture_output=True, text=True)
        check(done.returncode == 2 and "--meta" in done.stderr and done.stdout == "",
              f"batch --meta --format {form}: {done.returncode} {done.stderr}")
finally:
    shutil.rmtree(work)

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
