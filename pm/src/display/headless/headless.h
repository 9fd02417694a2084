// headless.h - a display without a window: a framebuffer in memory and input from a queue.
//
// The queue holds input events and screenshots in order. The program receives an event only when it
// waits for one, which it does only when nothing is left to paint; so a screenshot reached on the way
// shows everything drawn up to that point. When the queue is used up, waitEvent() returns false.
#ifndef PM_DISPLAY_HEADLESS_HEADLESS_H
#define PM_DISPLAY_HEADLESS_HEADLESS_H

#include "display/display.h"
#include "display/framebuffer.h"
#include "display/headless/script.h"

#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace pm {

class HeadlessDisplay : public Display {
public:
    HeadlessDisplay(int width, int height);

    int width() const override { return fb_.width(); }
    int height() const override { return fb_.height(); }
    uint32_t* pixels() override { return fb_.pixels(); }
    void present(const std::vector<PixelRect>&) override {}
    int scale() const override { return scale_; }
    void setScale(int scale) { scale_ = scale; }

    bool waitEvent(InputEvent& ev) override;
    bool waitEventFor(InputEvent& ev, int timeoutMs) override;
    // Always false: each event waits until the program asks for input with nothing left to paint.
    bool pollEvent(InputEvent&) override { return false; }

    void setTitle(const std::string& utf8) override { title_ = utf8; }
    void setIcon(const uint32_t* argb, int w, int h) override;
    std::string clipboardText() override { return clipboard_; }
    void setClipboardText(const std::string& utf8) override { clipboard_ = utf8; }
    std::string primarySelectionText() override { return primary_; }
    void setPrimarySelectionText(const std::string& utf8) override { primary_ = utf8; }

    // For tests and for the script.
    void push(const InputEvent& ev);
    void pushScript(const std::vector<ScriptAction>& actions);
    // Queues a Resize event; the framebuffer takes the new size when the event is delivered, so
    // that pixels() stays valid until then.
    void resize(int width, int height);
    // Writes the framebuffer as it is now; on failure says why on stderr.
    bool writePng(const std::string& path);

    const std::string& title() const { return title_; }
    const std::vector<uint32_t>& icon() const { return icon_; }
    int iconWidth() const { return iconWidth_; }
    int iconHeight() const { return iconHeight_; }
    size_t pending() const { return queue_.size(); }

private:
    using Clock = std::chrono::steady_clock;
    // The next input of the script, after the shots and waits before it; with until, a wait
    // that lasts longer ends there with an event of type None.
    bool nextAction(InputEvent& ev, const Clock::time_point* until);

    Framebuffer fb_;
    bool waiting_ = false;  // in the script's wait at its front, which ends at waitEnds_
    Clock::time_point waitEnds_;
    std::deque<ScriptAction> queue_;
    std::string title_;
    std::string clipboard_;
    std::string primary_;
    std::vector<uint32_t> icon_;
    int iconWidth_ = 0, iconHeight_ = 0;
    int scale_ = 1;
};

}  // namespace pm

#endif
