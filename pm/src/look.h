// look.h - the look of the desktop: its colours, and the painter of the shapes that the frame
// controls and the controls share (the sunken border of a field, a raised face, an arrow), so
// that each is drawn the same everywhere.
#ifndef PM_LOOK_H
#define PM_LOOK_H

#include <cstdint>

#include "pm.h"

namespace pm {

struct PresentationSpace;

namespace look {

constexpr uint32_t kDesktop = 0x3A6EA5;
constexpr uint32_t kFace = 0xCCCCCC;  // pale grey of frames, menus and dialogs
constexpr uint32_t kLight = 0xFFFFFF;
constexpr uint32_t kShadow = 0x808080;
constexpr uint32_t kDark = 0x000000;
constexpr uint32_t kTitleActive = 0x000080;
constexpr uint32_t kTitleActiveText = 0xFFFFFF;
constexpr uint32_t kTitleInactive = 0xCCCCCC;
constexpr uint32_t kTitleInactiveText = 0x808080;
constexpr uint32_t kMenuHilite = 0x000080;
constexpr uint32_t kMenuHiliteText = 0xFFFFFF;
constexpr uint32_t kWindow = 0xFFFFFF;
constexpr uint32_t kWindowText = 0x000000;
constexpr uint32_t kDisabledText = 0x808080;

// Everything is lit from the upper left. Rectangles are in window coordinates of ps, and every
// shape lies inside its rectangle.

// An edge `width` pixels wide: raised, light above and left and shadow below and right, or sunken
// the other way round. The top and bottom edges run the full width, so the upper-right corner
// takes the top's colour and the lower-left one the bottom's, as WinDrawBorder draws them.
void drawEdge(PresentationSpace* ps, const RECTL& r, LONG width, bool sunken);

// A button's face: filled with `face` inside a raised edge, or a sunken one while pressed.
void drawRaisedFace(PresentationSpace* ps, const RECTL& r, LONG edge, bool pressed, uint32_t face = kFace);

// The two-line sunken border of a field: the outer line shadow above and left, light below and
// right; the inner line dark above and left, the face colour below and right. A rectangle under
// 4 pixels either way gets the outer line only, one under 2 pixels nothing.
void drawSunkenBorder(PresentationSpace* ps, const RECTL& r);

enum class Direction { Up, Down, Left, Right };

// A solid triangle pointing in `dir`, centred in r, `rows` lines from its base to its tip (each
// line a pixel shorter at both ends than the one before), dark or, greyed, shadow. A pressed
// button's arrow moves a pixel down and right, as if pushed in.
void drawArrow(PresentationSpace* ps, const RECTL& r, Direction dir, LONG rows, bool enabled, bool pressed);

}  // namespace look
}  // namespace pm

#endif
