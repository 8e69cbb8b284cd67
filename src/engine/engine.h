#pragma once

/// The engine: the one layer every front end (corvane-batch, corvane-map,
/// the bindings) calls to compute the main magnetic field. Nothing in it
/// knows about a front end; the dialog shares its arithmetic.
///
/// What a caller gives:
///   - a model file, by path or as its bytes: Model::open, Model::fromBytes
///     (engine/model.h). Opening reads and checks the whole file once and
///     gives the error that makes it unusable (base/result.h). Two kinds,
///     told apart by their content (Model::kind): the dialog's fixed-format
///     model data file, and a published file, COF (WMM2025, WMMHR2025) or
///     SHC (IGRF14.shc, 1900 to 2030), read as published at any degree
///     (engine/published/), one model per file; a damaged published file
///     is refused with its line ("line 12: ...").
///   - points (engine/evaluation.h: Point): the date as a decimal year,
///     the place geodetic (latitude, height above the WGS 84 ellipsoid) or
///     geocentric (spherical latitude, distance from the centre), in
///     degrees and km, in double; the model to use, 0 for the one the file
///     offers for the date; whether a height below the model's range is
///     allowed. A fixed-format file takes the point's floats instead, the
///     dialog's values of the same text (Point::single). Three calls
///     (Model::evaluate, circle, series): points, one at a time or many
///     with threads; a circle of latitude, one point at many longitudes; a
///     series, one place at many dates. The spans are the caller's and are
///     checked by assert in debug builds. A grid of latitudes and
///     longitudes is walked a stretch of a row at a time, on threads, and
///     handed back in its order (engine/grid_walk.h).
///   - a number of threads, 0 for every core; at most mostThreads
///     (base/threads.h).
///
/// What it gets:
///   - an Evaluation per point, in the order of the points whatever the
///     threads: its status (computed, or the first of the dialog's checks
///     it failed, with Model::statusText to say so), the model used, the
///     fourteen values D I H X Y Z F and their yearly changes (value(q):
///     nothing where undefined or not finite), and the flags blackout,
///     caution, predicted, undefined, not finite and no uncertainty; for
///     WMM2025 and WMMHR2025 the error of each element their makers
///     publish (engine/uncertainty.h). The values of a
///     fixed-format file are the dialog's floats bit for bit; those of a
///     published model are doubles (Precision::precise; their floats in
///     Evaluation::single too): WGS 84, reference radius 6371.2 km, rates
///     as time derivatives, within 0.001 nT of GeographicLib's
///     MagneticModel on the same coefficients.
///   - the output columns, stated once (engine/columns.h), from which the
///     front ends make their headers, rows and keys.
///   - the magnetic poles at a date and height: the dip poles, sought by
///     Newton's iteration on H, and the geomagnetic ones from the dipole
///     (engine/poles.h, on the model the file offers for the date:
///     engine/field_source.h).
///
/// What it costs:
///   - opening: one pass over the file; the coefficients of every model are
///     then held in memory (at most 20 models of degree 14, about 40 kB).
///   - a point: two syntheses of its model (at the date and a year later),
///     some microseconds at degree 13; no allocation, no lock, so threads
///     scale with the cores. A published model: one synthesis of the field
///     and one of its change, O(degree^2) (about 25 us at degree 133, 0.4
///     of GeographicLib's time; a span of points to Model::evaluate goes
///     a few points side by side in vector lanes, about 7 us a point, 0.13
///     of it); on a circle (Model::circle, grids) a longitude costs
///     O(degree) (about 1/50 of a point), on a series (Model::series) a
///     date a few multiplications; the coefficients are held once, beside
///     the recursion's factors (WMMHR2025: about 0.9 MB). A Model is never changed after
///     it is opened: one serves any number of threads, and copies share it.
///   - a thread the system refuses (a process or memory limit) slows the
///     run and never changes its results.
///
/// Errors are reported one way, as a [[nodiscard]] Result (base/result.h);
/// files are read and written through base/io.h.

#include "base/result.h"
#include "base/threads.h"
#include "engine/columns.h"
#include "engine/evaluation.h"
#include "engine/field_source.h"
#include "engine/grid_walk.h"
#include "engine/model.h"
#include "engine/point_sets.h"
#include "engine/poles.h"
