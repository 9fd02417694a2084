// static.cpp - the static control (being written).
#include "controls/controls.h"
#include "window.h"

void pm::registerStaticClass() {}
