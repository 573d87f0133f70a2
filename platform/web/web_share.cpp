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
    // The share sheet or the clipboard answer later; the clipboard's answer shows the notice.
    // clang-format off
    EM_ASM({
        const text = UTF8ToString($0);
        const copy = function() {
            if (!navigator.clipboard || !navigator.clipboard.writeText) {
                console.log('lattice-leap: clipboard: the browser offers none');
                Module._ll_web_share_copied(0);
                return;
            }
            navigator.clipboard.writeText(text).then(
                function() { Module._ll_web_share_copied(1); },
                function(e) {
                    console.log('lattice-leap: clipboard: ' + e);
                    Module._ll_web_share_copied(0);
                });
        };
        if (navigator.share) {
            navigator.share({text: text}).catch(function(e) {
                // Closed by the player: nothing to say. Refused: the clipboard instead.
                if (e && e.name != 'AbortError') copy();
            });
        } else {
            copy();
        }
    }, text.c_str());
    // clang-format on
}

}  // namespace web
