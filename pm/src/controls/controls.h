// controls.h - the registration of the window system's controls, one file each.
#ifndef PM_CONTROLS_H
#define PM_CONTROLS_H

namespace pm {

void registerScrollBarClass();
void registerStaticClass();
void registerButtonClass();
void registerEntryFieldClass();
void registerSpinButtonClass();
void registerListBoxClass();

}  // namespace pm

#endif
