/*
 * Holds the one Screen that all callers share, made on first use.
 */
#include "screen.h"

namespace pm {

Screen& screen() {
    static Screen theScreen;
    return theScreen;
}

}  // namespace pm
