// mnemonic.h - whether a control's label has a given character as its mnemonic ("~" before it).
//
// Follows the way WinDrawText shows the label: "~~" is a literal "~", and only the first marked
// character is underlined, so only that one answers.
#ifndef PM_CONTROLS_MNEMONIC_H
#define PM_CONTROLS_MNEMONIC_H

#include <cstdint>
#include <string>

#include "base/utf8.h"

namespace pm {

// Lower case for the letters a keyboard's mnemonics use: ASCII and the Latin-1 letters.
inline uint32_t mnemonicFold(uint32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    return cp;
}

// The character marked by the first "~" of the label, or 0 when there is none.
inline uint32_t labelMnemonic(const std::string& label) {
    const char* p = label.data();
    const char* end = p + label.size();
    while (p < end) {
        if (*p++ != '~') continue;
        if (p >= end) return 0;
        if (*p == '~') {
            ++p;
            continue;
        }
        return utf8Next(p, end);
    }
    return 0;
}

inline bool labelHasMnemonic(const std::string& label, uint32_t ch) {
    const uint32_t marked = labelMnemonic(label);
    return marked != 0 && ch != 0 && mnemonicFold(marked) == mnemonicFold(ch);
}

}  // namespace pm

#endif
