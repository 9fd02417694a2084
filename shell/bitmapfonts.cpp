// bitmapfonts.cpp - bitmap fonts by face and size index. The text viewer surveys the public fonts at
// every paint, so a survey asks only what it must: the number of a face's fonts, and their
// records for a face that has some, in one buffer that is freed straight after.
#include <cstdlib>
#include <cstring>

#include "pm.h"
#include "shell/bitmapfonts.h"

const CHAR* const szFacename[EZF_FACES] = {"System Proportional", "System Monospaced", "Courier", "Helv", "Tms Rmn"};
const LONG iFontSize[EZF_SIZES] = {80, 100, 120, 140, 180, 240};
LONG alMatch[EZF_FACES][EZF_SIZES];
FATTRS fat;

BOOL EzfQueryFonts(HPS hps) {
    HDC hdc;
    LONG lHorzRes = 0, lVertRes = 0;
    LONG lRequestFonts, lNumberFonts;
    PFONTMETRICS pfm;
    int iFace, iFont, iSize;

    hdc = GpiQueryDevice(hps);
    DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 1, &lHorzRes);
    DevQueryCaps(hdc, CAPS_VERTICAL_FONT_RES, 1, &lVertRes);

    for (iFace = 0; iFace < EZF_FACES; iFace++) {
        lRequestFonts = 0;
        lNumberFonts = GpiQueryFonts(hps, QF_PUBLIC, szFacename[iFace], &lRequestFonts, sizeof(FONTMETRICS), NULL);
        if (lNumberFonts <= 0) continue;

        pfm = static_cast<PFONTMETRICS>(malloc(lNumberFonts * sizeof(FONTMETRICS)));
        if (pfm == NULL) return FALSE;

        lRequestFonts = lNumberFonts;
        if (GpiQueryFonts(hps, QF_PUBLIC, szFacename[iFace], &lRequestFonts, sizeof(FONTMETRICS), pfm) == GPI_ALTERROR)
            lRequestFonts = 0;

        // Only bitmap fonts made for this device's font resolution, at one of the six sizes; a
        // later font of the same size replaces an earlier one.
        for (iFont = 0; iFont < lRequestFonts; iFont++) {
            if (pfm[iFont].sXDeviceRes != (SHORT)lHorzRes || pfm[iFont].sYDeviceRes != (SHORT)lVertRes) continue;
            if (pfm[iFont].fsDefn & FM_DEFN_OUTLINE) continue;
            for (iSize = 0; iSize < EZF_SIZES; iSize++)
                if (pfm[iFont].sNominalPointSize == iFontSize[iSize]) {
                    alMatch[iFace][iSize] = pfm[iFont].lMatch;
                    break;
                }
        }
        free(pfm);
    }
    return TRUE;
}

LONG EzfCreateLogFont(HPS hps, LONG lcid, USHORT idFace, USHORT idSize, USHORT fsSelection) {
    if (idFace >= EZF_FACES || idSize >= EZF_SIZES) return 0;
    if (alMatch[idFace][idSize] == 0) return 0;

    // Chosen by its match number; all else zero, so that the current code page applies.
    memset(&fat, 0, sizeof fat);
    fat.usRecordLength = sizeof(FATTRS);
    fat.fsSelection = fsSelection;
    fat.lMatch = alMatch[idFace][idSize];
    strncpy(fat.szFacename, szFacename[idFace], FACESIZE - 1);

    return GpiCreateLogFont(hps, NULL, lcid, &fat);
}
