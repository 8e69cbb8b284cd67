/* A program of a library user, built against the installed library
 * outside the source tree, on the C API. Reads points from standard input,
 * one a line: DATE LAT LON HEIGHT GEODETIC (1 or 0); writes one line a
 * point: its status and the fourteen values ("nan" for none). Opens
 * MODEL by path, or with --bytes from its bytes read into memory. When
 * the model cannot be opened, or points are not computed, writes
 * "error KIND TEXT" (after the points' lines) and ends with status 1. */
#include <corvane.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static corvane_model *open_bytes(const char *path) {
  FILE *file = fopen(path, "rb");
  if (file == NULL) return NULL;
  static char bytes[1 << 21];
  size_t size = fread(bytes, 1, sizeof bytes, file);
  fclose(file);
  return corvane_open_bytes(bytes, size);
}

int main(int argc, char **argv) {
  int bytes = argc == 3 && strcmp(argv[1], "--bytes") == 0;
  if (argc != 2 && !bytes) {
    fprintf(stderr, "usage: example [--bytes] MODEL <POINTS\n");
    return 2;
  }
  corvane_model *model = bytes ? open_bytes(argv[2]) : corvane_open(argv[1]);
  if (model == NULL) {
    printf("error %d %s\n", corvane_last_error_kind(), corvane_last_error());
    return 1;
  }
  enum { most = 64 };
  double dates[most], latitudes[most], longitudes[most], heights[most];
  int geodetic[most], status[most];
  double values[most * CORVANE_VALUES];
  size_t count = 0;
  char line[256];
  while (count < most && fgets(line, sizeof line, stdin) != NULL) {
    char date[64], latitude[64], longitude[64], height[64];
    if (sscanf(line, "%63s %63s %63s %63s %d", date, latitude, longitude, height,
               &geodetic[count]) != 5) {
      continue;
    }
    /* strtod reads "nan" too, which a bad point may be. */
    dates[count] = strtod(date, NULL);
    latitudes[count] = strtod(latitude, NULL);
    longitudes[count] = strtod(longitude, NULL);
    heights[count] = strtod(height, NULL);
    ++count;
  }
  int kind = corvane_evaluate(model, count, dates, latitudes, longitudes, heights, geodetic, values,
                              status, 0);
  if (kind != corvane_last_error_kind()) {
    printf("the kind returned, %d, is not the last error's, %d\n", kind, corvane_last_error_kind());
    return 3;
  }
  for (size_t i = 0; i < count; ++i) {
    printf("%d", status[i]);
    for (int q = 0; q < CORVANE_VALUES; ++q) {
      double v = values[i * CORVANE_VALUES + q];
      if (isnan(v)) {
        printf(" nan");
      } else {
        printf(" %.17g", v);
      }
    }
    printf("\n");
  }
  corvane_close(model);
  if (kind != CORVANE_OK) {
    printf("error %d %s\n", kind, corvane_last_error());
    return 1;
  }
  return 0;
}
