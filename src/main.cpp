/*
 * Passes the command line through to GLUT's start-up and returns the viewer's result as exit
 * status.
 */
#include "viewer.h"

int main(int argc, char* argv[]) { return runViewer(argc, argv); }
