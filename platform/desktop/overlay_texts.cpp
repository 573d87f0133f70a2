/*
 * A function-local static holds the texts, so they exist by the first call, even during static
 * initialization.
 */
#include "platform/desktop/overlay_texts.h"

#include <utility>

namespace desktop {

namespace {

OverlayTexts& current() {
    static OverlayTexts texts;
    return texts;
}

}  // namespace

const OverlayTexts& overlayTexts() { return current(); }

void setOverlayTexts(OverlayTexts texts) { current() = std::move(texts); }

}  // namespace desktop
