/*
 * Prints a notice and blocks until stdin yields a line or ends.
 */
#include "include/debug_alert.h"

#include <cstdio>

void _DebugAlert() {
  fprintf(stderr, "提示\n调试阻断\n确定\n");
  fflush(stderr);
  int c;
  while ((c = getchar()) != EOF && c != '\n') {
  }
}
