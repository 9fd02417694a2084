// fitscale.h - the scale that the screen is drawn at: as large as asked, as long as every dialog
// of the program still fits the screen.
#ifndef PM_FITSCALE_H
#define PM_FITSCALE_H

namespace pm {

// The largest whole scale from 1 to asked at which each dialog template of the program's resource
// table fits a screen of width x height pixels; 1 when none fits even then.
int fittingScale(int asked, int width, int height);

}  // namespace pm

#endif
