/*
 * Hands the command line to estudix::run; main then returns 0.
 */
#include "aplicacao/executar.h"

int main(int argc, char** argv) { estudix::run(argc, argv); }
