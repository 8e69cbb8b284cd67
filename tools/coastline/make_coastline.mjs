// Makes data/coastline.txt, the land outlines drawn on corvane-map's charts,
// from Natural Earth's 1:110 million land polygons (public domain) as the
// npm package world-atlas@2.0.2 carries them in land-110m.json.
//
//   node tools/coastline/make_coastline.mjs OUTPUT
//
// The package is fetched with `npm pack` into a temporary directory that is
// removed afterwards. Its TopoJSON holds shared arcs of quantized points,
// each arc delta-encoded; a ring is a list of arc indices, where ~i stands
// for arc i reversed and consecutive arcs share their end points.

import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const packageName = "world-atlas@2.0.2";
const fileInPackage = "land-110m.json";

function fetchTopology() {
  const dir = mkdtempSync(join(tmpdir(), "coastline-"));
  try {
    const tarball = execFileSync("npm", ["pack", packageName, "--silent"], { cwd: dir })
      .toString()
      .trim()
      .split("\n")
      .pop();
    execFileSync("tar", ["xzf", tarball, `package/${fileInPackage}`], { cwd: dir });
    return JSON.parse(readFileSync(join(dir, "package", fileInPackage), "utf8"));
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

function rings(topology) {
  const arcs = decodeArcs(topology);
  const result = [];
  for (const geometry of topology.objects.land.geometries) {
    const polygons = geometry.type === "Polygon" ? [geometry.arcs] : geometry.arcs;
    for (const polygon of polygons) {
      for (const ring of polygon) result.push(ringPoints(ring, arcs));
    }
  }
  return result;
}

function formatRings(list) {
  const lines = [
    "# Land outlines: Natural Earth 1:110m land polygons (public domain,",
    "# naturalearthdata.com), from land-110m.json of the npm package",
    `# ${packageName}. Made by tools/coastline/make_coastline.mjs.`,
    "# Each ring: a line \"ring N\", then N lines \"longitude latitude\" in degrees;",
    "# the last point equals the first.",
  ];
  for (const ring of list) {
    lines.push(`ring ${ring.length}`);
    for (const [lon, lat] of ring) lines.push(`${lon.toFixed(3)} ${lat.toFixed(3)}`);
  }
  return lines.join("\n") + "\n";
}

const output = process.argv[2];
if (!output) {
  console.error("usage: node make_coastline.mjs OUTPUT");
  process.exit(2);
}
writeFileSync(output, formatRings(rings(fetchTopology())));
