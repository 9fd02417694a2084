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
        } else {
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
            if (!s.copyAll && !changedRows(fb_, cut.x + r.x, cut.y + r.y, target, &cut)) continue;
            if (sent.empty()) willChange(s);
            copyPixels(fb_, cut.x + r.x, cut.y + r.y, target, cut);
            sent.push_back(cut);
        }
        doneChanging(s);
        send(s, sent);
        s.copyAll = false;
    }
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

// The picture that the window already has, sent again (the desktop lost what it showed).
void SdlDisplay::sendAgain(ShownWindow& s) {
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
