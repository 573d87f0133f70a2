/*
 * Tries to put an address on the clipboard, then shows it in a timed notice; the copy comes first
 * because the heading reports its result.
 */
#include "platform/desktop/link_notice.h"

#include <SDL.h>

#include <cstdio>

#include "platform/desktop/overlay_nodes.h"
#include "platform/desktop/overlay_texts.h"

namespace desktop {

bool LinkNotice::show(const std::string& url) {
    bool copied = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        copied = SDL_SetClipboardText(url.c_str()) == 0;
        if (!copied) std::fprintf(stderr, "lattice-leap: clipboard: %s\n", SDL_GetError());
    }
    // Without a running scene the notice is dropped; the copy still counts.
    if (NoticeOverlay* notice = NoticeOverlay::create(text(url, copied), kSeconds))
        addToRunningScene(notice);
    return copied;
}

std::string LinkNotice::text(const std::string& url, bool copied) {
    const OverlayTexts& texts = overlayTexts();
    return (copied ? texts.linkCopied : texts.linkNotCopied) + "\n" + url;
}

}  // namespace desktop
