// fitscale.cpp - a dialog larger than the screen would hide some of its controls past the edges,
// out of reach; a smaller scale shows all of them.
#include "fitscale.h"

#include "gpi/font.h"
#include "pm.h"
#include "gpi/screen.h"

using namespace pm;

namespace {

// The dialog frame's size in pixels at the current scale, in dialog units as the dialog manager
// converts them: a quarter of the system font's average character width, an eighth of its height.
bool fitsScreen(const DLGTEMPLATE& t, int width, int height) {
    if (t.cItems == 0 || !t.pItems) return true;
    const FontInfo& fi = fontInfo(systemFont());
    const LONG cx = t.pItems[0].cx * fi.avgCharWidth / 4;
    const LONG cy = t.pItems[0].cy * fi.baselineExt / 8;
    return cx <= width && cy <= height;
}

bool everyDialogFits(int width, int height) {
    for (const RESOURCE* r = pmResourceTable; r->ulType; ++r)
        if (r->ulType == RT_DIALOG && r->pData &&
            !fitsScreen(*static_cast<const DLGTEMPLATE*>(r->pData), width, height))
            return false;
    return true;
}

}  // namespace

int pm::fittingScale(int asked, int width, int height) {
    const int saved = screen().scale;
    int scale = asked;
    for (; scale > 1; --scale) {
        screen().scale = scale;  // the system font is measured at the scale in effect
        if (everyDialogFits(width, height)) break;
    }
    screen().scale = saved;
    return scale < 1 ? 1 : scale;
}
