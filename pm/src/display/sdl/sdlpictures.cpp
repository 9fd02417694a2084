// sdlpictures.cpp - the windows' pixels (shared memory on an X server), filled from the framebuffer and sent.
#include "display/sdl/sdldisplay.h"

#include "display/sdl/x11.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pm {

namespace {

// Narrows the rows of at to those where the framebuffer (at fx, fy) differs from what the window
// shows; false when none does. A repaint often draws again what was there (a window disabled
// behind a dialog), and then neither the copy nor the trip to the server is needed.
bool changedRows(const Framebuffer& fb, int fx, int fy, const Canvas& to, SDL_Rect* at) {
    if (to.format != SDL_PIXELFORMAT_RGB888) return true;
    const size_t bytes = size_t(at->w) * 4;
    auto same = [&](int y) {
        return std::memcmp(to.row(at->x, at->y + y), fb.pixels() + size_t(fy + y) * size_t(fb.width()) + size_t(fx),
                           bytes) == 0;
    };
    int first = 0, last = at->h - 1;
    while (first <= last && same(first)) ++first;
    if (first > last) return false;
    while (last > first && same(last)) --last;
    at->y += first;
    at->h = last - first + 1;
    return true;
}

void copyPixels(const Framebuffer& fb, int fx, int fy, const Canvas& to, const SDL_Rect& at) {
    const uint32_t* from = fb.pixels() + size_t(fy) * size_t(fb.width()) + size_t(fx);
    if (to.format == SDL_PIXELFORMAT_RGB888) {
        uint8_t* dst = to.row(at.x, at.y);
        for (int y = 0; y < at.h; ++y)
            std::memcpy(dst + size_t(y) * size_t(to.pitch), from + size_t(y) * size_t(fb.width()), size_t(at.w) * 4);
        return;
    }
    const int bytesPerPixel = SDL_BYTESPERPIXEL(to.format);
    uint8_t* dst = to.pixels + size_t(at.y) * size_t(to.pitch) + size_t(at.x) * size_t(bytesPerPixel);
    SDL_ConvertPixels(at.w, at.h, SDL_PIXELFORMAT_RGB888, from, fb.width() * 4, to.format, dst, to.pitch);
}

}  // namespace

// Each window gets the parts of the damage that it shows, copied straight into its own pixels
// and sent to the desktop as they are: no rendering library in between.
void SdlDisplay::present(const std::vector<PixelRect>& damaged) {
    for (ShownWindow& s : shown_) {
        Canvas target;
        if (!canvasOf(s, &target)) continue;
        const PixelRect& r = s.surface.rect;
        const SDL_Rect whole{0, 0, std::min(r.width, target.width), std::min(r.height, target.height)};
        std::vector<SDL_Rect> rects;
        if (s.copyAll) {
            rects.push_back(whole);
            s.stale.clear();
        } else {
            applyMoves(s, whole, &rects);
            for (const PixelRect& d : damaged) {
                SDL_Rect local{d.x - r.x, d.y - r.y, d.width, d.height}, cut;
                if (SDL_IntersectRect(&local, &whole, &cut)) rects.push_back(cut);
            }
            leaveOutCovered(s, &rects);
        }
        if (rects.empty()) continue;
        const SDL_Rect inFramebuffer{-r.x, -r.y, fb_.width(), fb_.height()};
        std::vector<SDL_Rect> sent;
        for (const SDL_Rect& at : rects) {
            SDL_Rect cut;
            if (!SDL_IntersectRect(&at, &inFramebuffer, &cut)) continue;
            if (!s.copyAll && !isStale(s, cut) && !changedRows(fb_, cut.x + r.x, cut.y + r.y, target, &cut)) continue;
            if (sent.empty()) willChange(s);
            copyPixels(fb_, cut.x + r.x, cut.y + r.y, target, cut);
            sent.push_back(cut);
            s.stale.erase(std::remove_if(s.stale.begin(), s.stale.end(),
                                         [&](const SDL_Rect& st) {
                                             SDL_Rect u;
                                             SDL_UnionRect(&st, &cut, &u);
                                             return SDL_RectEquals(&u, &cut);
                                         }),
                          s.stale.end());
        }
        doneChanging(s);
        send(s, sent);
        s.copyAll = false;
    }
    moves_.clear();
}

// Taken while some window has a picture on an X server, which can move its pixels there; a few
// at a time, which is all that scrolling between two presents makes.
bool SdlDisplay::moved(const PixelRect& to, int dx, int dy) {
    if (moves_.size() >= 32) return false;
    if (std::none_of(shown_.begin(), shown_.end(), [](const ShownWindow& s) { return s.picture != nullptr; }))
        return false;
    moves_.push_back(Move{to, dx, dy});
    return true;
}

// The moves since the last present, repeated on the server in the window's pixels where their
// source and their place both lie in it and under no window of its own; rects gets the parts of
// the window that the moves changed and that are to be sent instead, carried along by the moves
// that follow. Before the damage is sent, which is what the framebuffer holds after the moves.
void SdlDisplay::applyMoves(ShownWindow& s, const SDL_Rect& whole, std::vector<SDL_Rect>* rects) {
    const PixelRect& r = s.surface.rect;
    std::vector<XPictureMove> copies;
    for (const Move& m : moves_) {
        const SDL_Rect to{m.to.x - r.x, m.to.y - r.y, m.to.width, m.to.height};
        SDL_Rect inside, copied;
        if (!SDL_IntersectRect(&to, &whole, &inside)) continue;  // nothing of this window moved
        const SDL_Rect sourceInside{whole.x + m.dx, whole.y + m.dy, whole.w, whole.h};
        const SDL_Rect source{inside.x - m.dx, inside.y - m.dy, inside.w, inside.h};
        if (!s.picture || !SDL_IntersectRect(&inside, &sourceInside, &copied) || coveredAbove(s, inside) ||
            coveredAbove(s, source)) {
            rects->push_back(inside);
            continue;
        }
        // What was to be sent from the old place is now to be sent from the new one as well.
        const size_t before = rects->size();
        for (size_t i = 0; i < before; ++i) {
            const SDL_Rect there{(*rects)[i].x + m.dx, (*rects)[i].y + m.dy, (*rects)[i].w, (*rects)[i].h};
            SDL_Rect cut;
            if (SDL_IntersectRect(&there, &copied, &cut)) rects->push_back(cut);
        }
        pushOutside(inside, copied, rects);  // whose source lay outside the window
        copies.push_back(XPictureMove{XPictureRect{copied.x, copied.y, copied.w, copied.h}, m.dx, m.dy});
        markStale(s, copied);
    }
    if (copies.empty()) return;
    std::vector<XPictureRect> exposed;
    movePicture(s.picture, copies.data(), int(copies.size()), &exposed);
    for (const XPictureRect& e : exposed) rects->push_back(SDL_Rect{e.x, e.y, e.width, e.height});
}

// Whether a window that belongs to this one covers a part of r (in this one's pixels), where the
// framebuffer holds the other's picture.
bool SdlDisplay::coveredAbove(const ShownWindow& below, const SDL_Rect& r) {
    for (const ShownWindow& above : shown_) {
        if (&above == &below || !ownedBy(above, below.surface.id)) continue;
        const PixelRect& a = above.surface.drawn.width > 0 ? above.surface.drawn : above.surface.rect;
        const SDL_Rect cover{a.x - below.surface.rect.x, a.y - below.surface.rect.y, a.width, a.height};
        if (SDL_HasIntersection(&r, &cover)) return true;
    }
    return false;
}

void SdlDisplay::markStale(ShownWindow& s, const SDL_Rect& r) {
    for (const SDL_Rect& st : s.stale) {
        SDL_Rect u;
        SDL_UnionRect(&st, &r, &u);
        if (SDL_RectEquals(&u, &st)) return;  // already stale
    }
    s.stale.push_back(r);
}

bool SdlDisplay::isStale(const ShownWindow& s, const SDL_Rect& r) {
    return std::any_of(s.stale.begin(), s.stale.end(),
                       [&](const SDL_Rect& st) { return SDL_HasIntersection(&st, &r); });
}

// The window's pixels: a picture of ours on an X server, made again when the window's size
// changed, else SDL's window surface (a new one after a resize).
bool SdlDisplay::canvasOf(ShownWindow& s, Canvas* canvas) {
    if (!s.sdlSurface) {
        int w = 0, h = 0;
        SDL_GetWindowSize(s.window, &w, &h);
        if (!s.picture || pictureWidth(s.picture) != w || pictureHeight(s.picture) != h) {
            destroyPicture(s.picture);
            s.picture = createPicture(s.window, w, h);
            s.sdlSurface = !s.picture;
            s.copyAll = true;
        }
        if (s.picture) {
            *canvas = Canvas{picturePixels(s.picture), picturePitch(s.picture), w, h, SDL_PIXELFORMAT_RGB888};
            return true;
        }
    }
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (!surface) return false;
    *canvas = Canvas{static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h,
                     surface->format->format};
    return true;
}

void SdlDisplay::willChange(ShownWindow& s) {
    if (s.picture) {
        pictureWillChange(s.picture);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (surface && SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
}

void SdlDisplay::doneChanging(ShownWindow& s) {
    if (s.picture) return;
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (surface && SDL_MUSTLOCK(surface) && surface->locked) SDL_UnlockSurface(surface);
}

void SdlDisplay::send(ShownWindow& s, const std::vector<SDL_Rect>& rects) {
    if (rects.empty()) return;
    if (!s.picture) {
        SDL_UpdateWindowSurfaceRects(s.window, rects.data(), int(rects.size()));
        return;
    }
    std::vector<XPictureRect> xRects;
    for (const SDL_Rect& r : rects) xRects.push_back(XPictureRect{r.x, r.y, r.w, r.h});
    sendPicture(s.picture, xRects.data(), int(xRects.size()));
}

// The picture that the window already has, sent again (the desktop lost what it showed); where
// the server moved pixels that the picture was not moved with, the framebuffer's.
void SdlDisplay::sendAgain(ShownWindow& s) {
    if (!s.stale.empty()) {
        s.copyAll = true;
        present({});
        return;
    }
    if (!s.picture) {
        SDL_UpdateWindowSurface(s.window);
        return;
    }
    send(s, {SDL_Rect{0, 0, pictureWidth(s.picture), pictureHeight(s.picture)}});
}

// A window that another one belongs to (a dialog's owner, a menu's) lies below it: there the
// framebuffer holds the other's picture, which this window would never show.
void SdlDisplay::leaveOutCovered(const ShownWindow& below, std::vector<SDL_Rect>* rects) {
    for (const ShownWindow& above : shown_) {
        if (&above == &below || !ownedBy(above, below.surface.id)) continue;
        const PixelRect& a = above.surface.drawn.width > 0 ? above.surface.drawn : above.surface.rect;
        const SDL_Rect cover{a.x - below.surface.rect.x, a.y - below.surface.rect.y, a.width, a.height};
        std::vector<SDL_Rect> left;
        for (const SDL_Rect& r : *rects) pushOutside(r, cover, &left);
        rects->swap(left);
    }
}

// The parts of r outside cut: at most four bands around their intersection.
void SdlDisplay::pushOutside(const SDL_Rect& r, const SDL_Rect& cut, std::vector<SDL_Rect>* out) {
    SDL_Rect i;
    if (!SDL_IntersectRect(&r, &cut, &i)) {
        out->push_back(r);
        return;
    }
    if (i.y > r.y) out->push_back(SDL_Rect{r.x, r.y, r.w, i.y - r.y});
    if (i.y + i.h < r.y + r.h) out->push_back(SDL_Rect{r.x, i.y + i.h, r.w, r.y + r.h - (i.y + i.h)});
    if (i.x > r.x) out->push_back(SDL_Rect{r.x, i.y, i.x - r.x, i.h});
    if (i.x + i.w < r.x + r.w) out->push_back(SDL_Rect{i.x + i.w, i.y, r.x + r.w - (i.x + i.w), i.h});
}

}  // namespace pm
