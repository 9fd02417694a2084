// accessible.h - how a window class tells the accessible tree about the things it draws that are
// not windows of their own (the buttons of a message box). Only asked for when a tree is built.
#ifndef PM_ACCESSIBLE_H
#define PM_ACCESSIBLE_H

#include <string>
#include <vector>

#include "pm.h"

namespace pm {

// mp1: std::vector<AccessibleChild>* to append to; mp2: 0. Answers TRUE when the class draws such children.
// Below WM_USER and unused by pm.h, so that no program's message can be taken for it.
constexpr ULONG WM_QUERYACCESSIBLECHILDREN = 0x00A0;

// mp1: the index of one of the children that WM_QUERYACCESSIBLECHILDREN told of, which is pressed
// as a click on it would press it. Answers TRUE when there is such a child.
constexpr ULONG WM_PRESSACCESSIBLECHILD = 0x00A1;

struct AccessibleChild {
    enum class Kind { PushButton };
    Kind kind = Kind::PushButton;
    std::string name;  // as shown, mnemonic marks included
    RECTL rc{};        // window coordinates
    bool focused = false;
    bool isDefault = false;
    bool pressed = false;
};

}  // namespace pm

#endif
