#include "kiv_struct.h"

// Static storage: all zero at start-up, which is the whole of the record's defaults.
kiv_struct test;

void querykivstructure(kiv_struct** kivdata) { *kivdata = &test; }
