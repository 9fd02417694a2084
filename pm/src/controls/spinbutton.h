// spinbutton.h - where the parts of a spin button lie, for the control and for its tests.
#ifndef PM_SPINBUTTON_H
#define PM_SPINBUTTON_H

#include "pm.h"

namespace pm {

// Window rectangles of a spin button of cx by cy pixels: the text field on the left, the up
// arrow above the down arrow in a column at the right.
struct SpinButtonLayout {
    RECTL field;
    RECTL up;
    RECTL down;
};

SpinButtonLayout spinButtonLayout(LONG cx, LONG cy);

}  // namespace pm

#endif
