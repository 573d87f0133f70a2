/*
 * Records the text, tries the clipboard, then puts a notice over the scene. copied_ describes the
 * latest call only, while shared_ keeps growing.
 */
#include "platform/desktop/share_substitute.h"

#include <SDL.h>

#include <cstdio>

#include "platform/desktop/overlay_nodes.h"
#include "platform/desktop/overlay_texts.h"

namespace desktop {

void ShareSubstitute::shareString(const std::string& text) {
    shared_.push_back(text);
    // Reset first, so an earlier success does not linger when no copy is tried.
    copied_ = false;
    bool failed = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        copied_ = SDL_SetClipboardText(text.c_str()) == 0;
        failed = !copied_;
        if (failed) std::fprintf(stderr, "lattice-leap: clipboard: %s\n", SDL_GetError());
    }
    if (NoticeOverlay* notice = NoticeOverlay::create(
            failed ? overlayTexts().copyFailed : overlayTexts().copied, kNoticeSeconds))
        addToRunningScene(notice);
}

}  // namespace desktop
