/*
 * Exits with 0 at once; App.h is included but not used.
 */
#include "app/App.h"
int main() { return 0; }
