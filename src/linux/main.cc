/*
 * Runs the helper as a program, with HelperMain's result as exit code.
 */
#include "src/linux/helper_entry.h"

int main(int argc, char* argv[]) {
  return helper::HelperMain(argc, argv);
}
