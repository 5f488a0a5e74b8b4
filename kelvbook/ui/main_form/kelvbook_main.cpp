/*
 * Passes the command line to run_program and returns its result.
 */
#include "kelvbook/ui/main_form/program_forms.h"

int main(int argc, char** argv) { return kelvbook::run_program(argc, argv); }
