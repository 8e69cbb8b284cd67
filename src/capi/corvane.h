#ifndef CORVANE_H
#define CORVANE_H

/* corvane.h: the engine for C, and for any language that calls C. Open a
 * model file, by path or as its bytes; evaluate points into the fourteen
 * values of the main field and a status per point; read why a call failed,
 * as text and as a kind; close the model.
 *
 * A model, once opened, is never changed: any number of threads may
 * evaluate on it at once. The error of a call is kept per thread, so one
 * thread's failure never shows in another's. No C++ exception leaves a
 * call. The values are the engine's, the same numbers corvane-batch
 * writes for the same points: doubles for a published model (COF, SHC),
 * the dialog's single-precision values for its fixed-format model file.
 *
 * Link with -lcorvane (pkg-config corvane, or CMake's
 * find_package(Corvane) and the target Corvane::corvane). */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The values of a point, in this order: D I H X Y Z F dD dI dH dX dY dZ dF.
 * Angles in degrees, their yearly changes in minutes of arc a year,
 * intensities in nT and their changes in nT a year. */
#define CORVANE_VALUES 14

/* Why a call failed; CORVANE_OK when it did not. */
enum corvane_error_kind {
  CORVANE_OK = 0,
  CORVANE_ERROR_FILE = 1,     /* the file cannot be read: missing, refused, not a file */
  CORVANE_ERROR_MODEL = 2,    /* read, but not a model file or a damaged one */
  CORVANE_ERROR_ARGUMENT = 3, /* a null model or array */
  CORVANE_ERROR_POINT = 4,    /* points not computed, each with its status */
  CORVANE_ERROR_MEMORY = 5,   /* the memory asked for was refused */
  CORVANE_ERROR_INTERNAL = 6  /* a fault of the library itself */
};

/* How one point fared: computed, or the first check it failed. */
enum corvane_point_status {
  CORVANE_COMPUTED = 0,
  /* a value is not a number or infinite, the latitude is outside -90 to
   * 90 or the longitude outside -180 to 360 */
  CORVANE_BAD_POINT = 1,
  CORVANE_DATE_OUTSIDE_FILE = 2,   /* outside the file's years */
  CORVANE_HEIGHT_OUTSIDE_FILE = 3, /* outside its altitudes or distances */
  CORVANE_NO_MODEL = 4,            /* no model of the file covers the date */
  CORVANE_HEIGHT_OUTSIDE_MODEL = 5,
  CORVANE_DATE_OUTSIDE_MODEL = 6,
  CORVANE_UNREADABLE_MODEL = 7 /* the coefficients of the model needed cannot be read */
};

typedef struct corvane_model corvane_model;

/* Opens the model file at `path` (UTF-8 bytes, as the system takes
 * them), reading and checking all of it. NULL when it cannot be used:
 * corvane_last_error() says why. */
corvane_model *corvane_open(const char *path);

/* The same from the `size` bytes of a model file at `bytes`, which the
 * caller may free once the call returns. */
corvane_model *corvane_open_bytes(const void *bytes, size_t size);

/* Evaluates `count` points: point i is at dates[i] (a decimal year),
 * latitudes[i] and longitudes[i] (degrees; a longitude above 180 counts
 * west from 360) and heights_km[i], geodetic[i] nonzero for a geodetic
 * latitude and a height above the WGS 84 ellipsoid, zero for a geocentric
 * latitude and heights_km[i] the distance from the centre of the Earth.
 * values[i * CORVANE_VALUES + q] receives value q of point i (NaN where it
 * is undefined or the point was not computed), status[i] its
 * corvane_point_status. `threads` is the number of threads to use, 0 for
 * one per core; the results do not depend on it.
 *
 * Returns CORVANE_OK when every point was computed; CORVANE_ERROR_POINT
 * when some were not, corvane_last_error() naming the first of them and
 * why; CORVANE_ERROR_ARGUMENT (nothing written) when the model or an
 * array is NULL while count is not 0. */
int corvane_evaluate(const corvane_model *model, size_t count, const double *dates,
                     const double *latitudes, const double *longitudes, const double *heights_km,
                     const int *geodetic, double *values, int *status, unsigned threads);

/* The error of this thread's last call to corvane_open,
 * corvane_open_bytes or corvane_evaluate, in words ("" when it
 * succeeded), and its corvane_error_kind. The text is valid until this
 * thread's next such call. */
const char *corvane_last_error(void);
int corvane_last_error_kind(void);

/* Frees the model; NULL is allowed. */
void corvane_close(corvane_model *model);

/* The library's version, "MAJOR.MINOR.PATCH". */
const char *corvane_version(void);

#ifdef __cplusplus
}
#endif

#endif
