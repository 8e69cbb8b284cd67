// Types of corvane.mjs: the Earth's main magnetic field from
// spherical-harmonic model files, Corvane's engine as WebAssembly.

/** A date: a decimal year, a string as corvane-batch reads one ("2026.5", "2026-07-02"), or a Date (its UTC day). */
export type DateLike = number | string | Date;
export type Numbers = number | ArrayLike<number>;
export type HeightUnit = 'km' | 'm' | 'ft' | 'mi';
export type Quantity =
  | 'D' | 'I' | 'H' | 'X' | 'Y' | 'Z' | 'F'
  | 'dD' | 'dI' | 'dH' | 'dX' | 'dY' | 'dZ' | 'dF';

export type Uncertainty = 'D_unc' | 'I_unc' | 'H_unc' | 'X_unc' | 'Y_unc' | 'Z_unc' | 'F_unc';

/** The fourteen values in the order of corvane-batch's columns. */
export const quantities: readonly Quantity[];
/** The 1-sigma uncertainty of D to F its makers publish (WMM2025, WMMHR2025); D and I in degrees, the others in nT. */
export const uncertainties: readonly Uncertainty[];
/** The shipped model files by name, and their paths beside the module. */
export const shippedModels: Readonly<Record<string, string>>;

/** Loads the WebAssembly module (by default corvane.wasm beside corvane.mjs): its bytes, a URL, a Response, the module compiled, or a promise of one; every call waits for it. */
export function init(wasm?: WasmSource | Promise<WasmSource>): Promise<unknown>;
export type WasmSource = BufferSource | URL | string | Response | WebAssembly.Module;
/** The version of the engine the module was built from. */
export function version(): Promise<string>;
/** Bytes of a shipped file (a path of shippedModels, or "data/coastline.txt") given in place of the file: the bytes, or a function giving them or a promise of them when first needed. */
export function registerFile(path: string,
  bytes: ArrayBuffer | Uint8Array | (() => ArrayBuffer | Uint8Array | Promise<ArrayBuffer | Uint8Array>)): void;
/** CSV (as batch() gives it) as rows of fields; a field in quotes may hold commas, line breaks and doubled quotes. */
export function csvRows(text: string): string[][];
/** corvane-batch's columns and their units, and the intensities of H (nT) below which a compass is unreliable (blackout) or calls for care (caution). */
export function facts(): { columns: Array<{ name: string; unit: string }>; blackout: number; caution: number };
/** The place at point (x, y) of the chart drawn last, or null outside its map. */
export function chartPlace(x: number, y: number): { lat: number; lon: number } | null;
/** The point of a place on the chart drawn last, or null outside its map. */
export function chartPoint(lat: number, lon: number): { x: number; y: number } | null;
/** An angle of at most 360 degrees either way in whole degrees and minutes with its side: "14° 44.8' W". */
export function degreesMinutes(angle: number, sides?: 'EW' | 'NS'): string;

export interface ModelInfo {
  name: string;
  epoch: number;
  firstYear: number;
  lastYear: number;
  /** km above the ellipsoid */
  lowestAltitude: number;
  highestAltitude: number;
  degree: number;
  rateDegree: number;
  /** The epochs of its coefficients: one, or an SHC table's columns. */
  epochs: number[];
  /** Dates after it are predicted: the epoch of a model with rates, the
   *  last epoch of an SHC table's main field (2025 for IGRF-14). */
  predictedFrom: number;
}

export interface FieldOptions {
  /** The unit of height; km by default. */
  heightUnit?: HeightUnit;
  /** lat geocentric and height the distance from the Earth's centre. */
  geocentric?: boolean;
  /** Heights below a published model's lowest (-1 km) down to -12 km, flagged below; a
   *  model of degree 15 or less only, a crustal one (WMMHR2025) refuses them. */
  belowRange?: boolean;
  /** A model's name or number (from 1); by default the one offered for each date. */
  model?: string | number;
  /** 'nan' (default): points not computed are NaN with their status; 'raise': an Error names the first. */
  errors?: 'nan' | 'raise';
}

/** D and I in degrees, their rates in minutes of arc a year; intensities in nT and nT a year. */
export interface FieldResult {
  readonly length: number;
  /** 'single' for a fixed-format model file (Float32Array), 'double' for a published model (Float64Array). */
  readonly precision: 'single' | 'double';
  readonly D: Float32Array | Float64Array;
  readonly I: Float32Array | Float64Array;
  readonly H: Float32Array | Float64Array;
  readonly X: Float32Array | Float64Array;
  readonly Y: Float32Array | Float64Array;
  readonly Z: Float32Array | Float64Array;
  readonly F: Float32Array | Float64Array;
  readonly dD: Float32Array | Float64Array;
  readonly dI: Float32Array | Float64Array;
  readonly dH: Float32Array | Float64Array;
  readonly dX: Float32Array | Float64Array;
  readonly dY: Float32Array | Float64Array;
  readonly dZ: Float32Array | Float64Array;
  readonly dF: Float32Array | Float64Array;
  /** NaN for a model whose makers publish no uncertainty. */
  readonly D_unc: Float32Array | Float64Array;
  readonly I_unc: Float32Array | Float64Array;
  readonly H_unc: Float32Array | Float64Array;
  readonly X_unc: Float32Array | Float64Array;
  readonly Y_unc: Float32Array | Float64Array;
  readonly Z_unc: Float32Array | Float64Array;
  readonly F_unc: Float32Array | Float64Array;
  /** 1 where H is below 2000 nT, else 0. */
  readonly blackout: Uint8Array;
  /** 1 where H is below 6000 nT. */
  readonly caution: Uint8Array;
  /** 1 where the model is carried past its epoch by its rates. */
  readonly predicted: Uint8Array;
  /** 1 where D or I has no value. */
  readonly undefined: Uint8Array;
  readonly computed: Uint8Array;
  /** 1 where the point was computed on a model that publishes no uncertainty. */
  readonly no_uncertainty: Uint8Array;
  /** 1 where the point lies below the model's heights, computed as belowRange allows. */
  readonly below: Uint8Array;
  /** Why each point was not computed; '' where it was. */
  readonly status: string[];
  /** Point i as a plain object. */
  at(i: number): Record<Quantity | Uncertainty, number> & {
    blackout: boolean; caution: boolean; predicted: boolean; undefined: boolean; computed: boolean;
    no_uncertainty: boolean; below: boolean; status: string;
  };
}

/** corvane-batch's or corvane-map's exit status, standard output and standard error. */
export interface Run {
  status: number;
  text: string;
  errors: string;
}

/** The points of a series or a grid: the values of field() and the place of each point as corvane-batch's row shows it. */
export interface PointsResult extends FieldResult {
  /** Decimal years; NaN where a node is refused. */
  readonly date: Float64Array;
  /** Degrees. */
  readonly lat: Float64Array;
  readonly lon: Float64Array;
  /** km, in the point's coordinate system. */
  readonly height_km: Float64Array;
  /** A grid: its rows (north first) and columns, point r * columns + c; a series: its dates and 1. */
  readonly rows: number;
  readonly columns: number;
}

export interface PointsOptions {
  heightUnit?: HeightUnit;
  model?: string | number;
  geocentric?: boolean;
  /** As FieldOptions' belowRange (corvane-batch --below-range). */
  belowRange?: boolean;
  /** As FieldOptions' errors. */
  errors?: 'nan' | 'raise';
}

/** A dip pole: where H = 0 (geodetic, at the height asked for), H there in nT, and whether the search found it. */
export interface DipPole {
  lat: number;
  lon: number;
  H: number;
  found: boolean;
}

/** The poles at one date and height, as corvane-map --poles finds them. */
export interface Poles {
  /** The date as the search takes it (the dialog's single precision). */
  date: number;
  model: string;
  height_km: number;
  north_dip: DipPole;
  south_dip: DipPole;
  /** Geocentric, on the axis of the model's dipole. */
  north_geomagnetic: { lat: number; lon: number };
  south_geomagnetic: { lat: number; lon: number };
}

export interface ChartOptions {
  /** D I H X Y Z F dD dI dH dX dY dZ dF; D by default. */
  element?: Quantity;
  /** world, north, south or LAT1:LAT2:LON1:LON2; world by default. */
  view?: string;
  date: DateLike;
  /** km above the ellipsoid. */
  height?: number;
  interval?: number;
  resolution?: number;
}

export class Model {
  /** A model file from its bytes, or a shipped one by name (shippedModels); name names it in messages. */
  static open(source: ArrayBuffer | ArrayBufferView | Blob | string, options?: { name?: string }): Promise<Model>;
  readonly name: string;
  /** 'published' (a COF or SHC file, double precision) or 'fixed-format' (the dialog's file, single precision). */
  readonly kind: 'published' | 'fixed-format';
  /** The SHA-256 of the file's bytes, hexadecimal, as sha256sum prints it. */
  readonly sha256: string;
  /** The years every date must lie in. */
  readonly years: [number, number];
  readonly models: ModelInfo[];
  /** Gives the model's memory back now. */
  close(): void;
  /** The field at points; arrays of one length, scalars taken for every point. */
  field(date: DateLike | ArrayLike<DateLike>, lat: Numbers, lon: Numbers, height?: Numbers,
        options?: FieldOptions): FieldResult;
  /** corvane-batch with these options (no -m, no files) on these input lines. */
  batch(args?: Array<string | number>, lines?: string): Run;
  /** The numbers of corvane-batch --series FROM TO STEP --at LAT LON HEIGHT. */
  series(from: DateLike, to: DateLike, step: number | string,
         place: { lat: number | string; lon: number | string; height?: number | string } & PointsOptions): PointsResult;
  /** The numbers of corvane-batch --grid LAT1:LAT2:DLAT LON1:LON2:DLON --date DATE --height HEIGHT. */
  grid(latitudes: string | [number, number, number], longitudes: string | [number, number, number],
       options: { date: DateLike; height?: number | string } & PointsOptions): PointsResult;
  /** A point as typed, [date, lat, lon, height], tried on the model: the field that stops it, null when it is computed. */
  check(fields: Array<string | number>, options?: { heightUnit?: HeightUnit; model?: string | number }): {
    fault: 'date' | 'lat' | 'lon' | 'height' | 'model' | null; message: string;
  };
  /** corvane-map with these options (a --date among them; no -m, -o, --track, --borders, --detail 50m; an SVG chart once chartSvg has run). */
  map(args: Array<string | number>): Run;
  /** The dip and geomagnetic poles, as corvane-map --poles finds them; height above the ellipsoid, km unless a unit follows ("1500m"). */
  poles(date: DateLike, options?: { height?: number | string }): Poles;
  /** corvane-map's chart as SVG text; it becomes the chart of chartPlace and chartPoint. */
  chartSvg(options: ChartOptions): Promise<string>;
}
