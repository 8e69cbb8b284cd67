#pragma once

/// The engine: the one layer every front end (corvane-batch, corvane-map,
/// the bindings) calls to compute the main magnetic field. Nothing in it
/// knows about a front end; the dialog shares its arithmetic.
///
/// What a caller gives:
///   - a model file, by path or as its bytes: Model::open, Model::fromBytes
///     (engine/model.h), of either kind, told from its content: the
///     dialog's fixed-format model data file, or a published COF or SHC
///     file (engine/published/). Opening reads and checks the whole file
///     once and gives the error that makes it unusable (engine/result.h).
///   - points: a date and place as the dialog holds them (single-precision
///     decimal year, geodetic or geocentric latitude and longitude in
///     degrees, height or distance from the centre in km) and the model to
///     use, 0 for the one the dialog offers for the date; for a published
///     model also the date in double (engine/evaluation.h). Or a circle of
///     latitude, a grid of latitudes and longitudes, or a series of dates
///     at one place otherwise fixed (engine/point_sets.h): points that
///     share work share it.
///   - a number of threads, 0 for every core; at most mostThreads
///     (engine/threads.h).
///
/// What it gets:
///   - an Evaluation per point, in the order of the points whatever the
///     threads: its status (computed, or the first of the dialog's checks
///     it failed, with Model::statusText to say so), the model used, the
///     fourteen values D I H X Y Z F and their yearly changes (value(q):
///     nothing where undefined or not finite), and the flags blackout,
///     caution, predicted, undefined and not finite. The values of a
///     fixed-format file are the dialog's floats bit for bit; those of a
///     published model are doubles, computed as its publishers define it.
///   - the output columns, stated once (engine/columns.h), from which the
///     front ends make their headers, rows and keys.
///
/// What it costs:
///   - opening: one pass over the file; the coefficients of every model are
///     then held in memory (a fixed-format file: at most 20 models of
///     degree 14, about 40 kB; a published one: O(degree^2) per epoch).
///   - a point: for a fixed-format file two syntheses (at the date and a
///     year later), about a microsecond at degree 13; for a published
///     model O(degree^2), tens of microseconds at degree 133. Along a
///     circle each further longitude costs a fraction of a point. No lock:
///     threads scale with the cores. A Model is never changed after it is
///     opened: one serves any number of threads, and copies share it.
///   - a thread the system refuses (a process or memory limit) slows the
///     run and never changes its results.
///
/// Errors are reported one way, as a [[nodiscard]] Result (engine/result.h);
/// files are read and written through engine/io.h.

#include "engine/columns.h"
#include "engine/evaluation.h"
#include "engine/model.h"
#include "engine/point_sets.h"
#include "engine/result.h"
#include "engine/threads.h"
