// msgbox.h - the layout of a message box, shared by WinMessageBox and whoever needs to know where
// its parts will appear before it is shown.
#ifndef PM_MSGBOX_H
#define PM_MSGBOX_H

#include <string>
#include <vector>

#include "pm.h"

namespace pm {

enum class MessageBoxSign { None, Error, Warning, Information, Question };

struct MessageBoxButton {
    const char* label;
    ULONG result;  // MBID_*
    RECTL rc;      // client coordinates
};

struct MessageBoxLayout {
    RECTL frame{};   // screen coordinates, centred on the screen
    RECTL client{};  // frame coordinates, where the frame places its client
    MessageBoxSign sign = MessageBoxSign::None;
    RECTL icon{};                    // client coordinates; empty without a sign
    std::vector<std::string> lines;  // the text as wrapped, one entry a line
    LONG textLeft = 0, textTop = 0;  // client coordinates of the top-left corner of the first line
    LONG lineHeight = 0;
    LONG maxLineWidth = 0;                  // no line is wider than this
    std::vector<MessageBoxButton> buttons;  // left to right
    int defaultButton = 0;                  // the one that has the focus at the start
    ULONG escapeResult = MBID_OK;           // what Esc and closing the box answer
};

// Where everything of a box with this text, caption and style goes on the present screen.
MessageBoxLayout messageBoxLayout(PCSZ text, PCSZ caption, ULONG style);

// Called with what each box says as it comes up, when set: tests read the questions a program asks.
extern void (*messageBoxShown)(PCSZ text, PCSZ caption, ULONG style);

// A rectangle in the box's client coordinates, on the screen.
RECTL messageBoxToScreen(const MessageBoxLayout& layout, const RECTL& clientRect);

}  // namespace pm

#endif
