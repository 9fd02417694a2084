// button.cpp - the button control (being written).
#include "controls/controls.h"
#include "window.h"

void pm::registerButtonClass() {}
