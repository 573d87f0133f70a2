#include "platform/web/web_share.h"

#include <emscripten.h>

#include "platform/desktop/overlay_nodes.h"
#include "platform/desktop/overlay_texts.h"

extern "C" {

/// The clipboard's answer, from the page: 1 when the text is on it.
EMSCRIPTEN_KEEPALIVE void ll_web_share_copied(int copied) {
    const desktop::OverlayTexts& texts = desktop::overlayTexts();
    if (desktop::NoticeOverlay* notice = desktop::NoticeOverlay::create(
            copied ? texts.copied : texts.copyFailed, web::WebShare::kNoticeSeconds))
        desktop::addToRunningScene(notice);
}
}

namespace web {

void WebShare::shareString(const std::string& text) {
    shared_.push_back(text);
    EM_ASM(
        {
            const text = UTF8ToString($0);
            const copy = () => {
                if (!navigator.clipboard || !navigator.clipboard.writeText) {
                    console.log('lattice-leap: clipboard: the browser offers none');
                    Module._ll_web_share_copied(0);
                    return;
                }
                navigator.clipboard.writeText(text).then(
                    () => Module._ll_web_share_copied(1), (e) => {
                        console.log('lattice-leap: clipboard: ' + e);
                        Module._ll_web_share_copied(0);
                    });
            };
            if (navigator.share) {
                navigator.share({text : text}).catch((e) => {
                    // Closed by the player: nothing to say. Refused: the clipboard instead.
                    if (e && e.name !== 'AbortError') copy();
                });
            } else {
                copy();
            }
        },
        text.c_str());
}

}  // namespace web
