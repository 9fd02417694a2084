// decimal.h - reading the unsigned decimal numbers of settings, scripts and cache files.
#ifndef PM_BASE_DECIMAL_H
#define PM_BASE_DECIMAL_H

#include <string_view>

namespace pm {

// Digits only, one to maxDigits of them (at most 9, so that the value fits); no sign, no spaces.
inline bool parseDecimal(std::string_view s, size_t maxDigits, int* out) {
    if (s.empty() || s.size() > maxDigits) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

}  // namespace pm

#endif
