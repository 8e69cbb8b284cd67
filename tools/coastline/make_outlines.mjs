// Makes the outlines drawn on corvane-map's charts, from Natural Earth's
// land and country polygons (public domain) as the npm package
// world-atlas@2.0.2 carries them:
//   coastline.txt      land-110m.json: the land polygons at 1:110 million
//   coastline-50m.txt  land-50m.json: the same at 1:50 million
//   borders-110m.txt   countries-110m.json: the borders between countries
//   borders-50m.txt    countries-50m.json: the same at 1:50 million
//
//   node tools/coastline/make_outlines.mjs DIRECTORY
//
// The package is fetched with `npm pack` into a temporary directory that is
// removed afterwards. Its TopoJSON holds shared arcs of quantized points,
// each arc delta-encoded; a ring is a list of arc indices, where ~i stands
// for arc i reversed and consecutive arcs share their end points. A border
// is an arc that two different countries share (the coasts are arcs of
// one country only).

import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const packageName = "world-atlas@2.0.2";

function fetchTopologies(names) {
  const dir = mkdtempSync(join(tmpdir(), "outlines-"));
  try {
    const tarball = execFileSync("npm", ["pack", packageName, "--silent"], { cwd: dir })
      .toString()
      .trim()
      .split("\n")
      .pop();
    execFileSync("tar", ["xzf", tarball, ...names.map((n) => `package/${n}`)], { cwd: dir });
    const topologies = {};
    for (const name of names) {
      topologies[name] = JSON.parse(readFileSync(join(dir, "package", name), "utf8"));
    }
    return topologies;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Every arc as absolute longitude and latitude in degrees.
function decodeArcs(topology) {
  const [kx, ky] = topology.transform.scale;
  const [tx, ty] = topology.transform.translate;
  return topology.arcs.map((arc) => {
    let x = 0;
    let y = 0;
    return arc.map(([dx, dy]) => {
      x += dx;
      y += dy;
      return [x * kx + tx, y * ky + ty];
    });
  });
}

function ringPoints(arcIndices, arcs) {
  const points = [];
  for (const index of arcIndices) {
    const arc = index < 0 ? arcs[~index].slice().reverse() : arcs[index];
    points.push(...(points.length === 0 ? arc : arc.slice(1)));
  }
  return points;
}

function polygonsOf(geometry) {
  if (geometry.type === "Polygon") return [geometry.arcs];
  if (geometry.type === "MultiPolygon") return geometry.arcs;
  return [];
}

function landRings(topology) {
  const arcs = decodeArcs(topology);
  const result = [];
  for (const geometry of topology.objects.land.geometries) {
    for (const polygon of polygonsOf(geometry)) {
      for (const ring of polygon) result.push(ringPoints(ring, arcs));
    }
  }
  return result;
}

// The arcs that two different countries share, in the order of the file.
function borderLines(topology) {
  const arcs = decodeArcs(topology);
  const owners = arcs.map(() => new Set());
  topology.objects.countries.geometries.forEach((geometry, country) => {
    for (const polygon of polygonsOf(geometry)) {
      for (const ring of polygon) {
        for (const index of ring) owners[index < 0 ? ~index : index].add(country);
      }
    }
  });
  return arcs.filter((arc, i) => owners[i].size > 1);
}

function formatLines(lines, source, what, kind) {
  const text = [
    `# ${what}: Natural Earth (public domain, naturalearthdata.com), from`,
    `# ${source} of the npm package ${packageName}.`,
    "# Made by tools/coastline/make_outlines.mjs.",
    `# Each ${kind}: a line "ring N", then N lines "longitude latitude" in degrees${
      kind === "ring" ? ";" : "."
    }`,
  ];
  if (kind === "ring") text.push("# the last point equals the first.");
  for (const line of lines) {
    text.push(`ring ${line.length}`);
    for (const [lon, lat] of line) text.push(`${lon.toFixed(3)} ${lat.toFixed(3)}`);
  }
  return text.join("\n") + "\n";
}

const directory = process.argv[2];
if (!directory) {
  console.error("usage: node make_outlines.mjs DIRECTORY");
  process.exit(2);
}
const sources = ["land-110m.json", "land-50m.json", "countries-110m.json", "countries-50m.json"];
const topologies = fetchTopologies(sources);
const outputs = [
  ["coastline.txt", "land-110m.json", "Land outlines at 1:110m", landRings, "ring"],
  ["coastline-50m.txt", "land-50m.json", "Land outlines at 1:50m", landRings, "ring"],
  ["borders-110m.txt", "countries-110m.json", "Country borders at 1:110m", borderLines, "line"],
  ["borders-50m.txt", "countries-50m.json", "Country borders at 1:50m", borderLines, "line"],
];
for (const [file, source, what, make, kind] of outputs) {
  writeFileSync(join(directory, file), formatLines(make(topologies[source]), source, what, kind));
}
