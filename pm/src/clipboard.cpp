// clipboard.cpp - the program's text for the desktop's clipboard and primary selection.
#include "window.h"

using namespace pm;

BOOL WinSetClipbrdText(HAB, PCSZ pszText, ULONG fl) {
    if (!pszText || !sys().display || !(fl & (CBT_CLIPBOARD | CBT_PRIMARY))) return FALSE;
    if (fl & CBT_CLIPBOARD) sys().display->setClipboardText(pszText);
    if (fl & CBT_PRIMARY) sys().display->setPrimarySelectionText(pszText);
    return TRUE;
}
