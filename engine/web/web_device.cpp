#include "engine/web/web_device.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/device_support.h"

namespace engine {

namespace {

/// The browser's preferred language, as a BCP 47 tag ("ko-KR", "en-GB"); "C" when the
/// browser names none.
std::string browserLanguage() {
    // clang-format off
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a wasm32 address, as EM_ASM_INT returns it
    char* tag = reinterpret_cast<char*>(static_cast<std::uintptr_t>(EM_ASM_INT({
        const tag = (navigator.languages && navigator.languages[0]) || navigator.language || 'C';
        return stringToNewUTF8(String(tag));
    })));
    // clang-format on
    if (!tag) return "C";
    std::string text(tag);
    std::free(tag);
    // The POSIX form the engine's code reader takes ("ko_KR").
    for (char& c : text)
        if (c == '-') c = '_';
    return text;
}

}  // namespace

WebDevice::WebDevice() : languageCode_(normalizeLanguageCode(browserLanguage())) {}

LanguageType WebDevice::getCurrentLanguage() { return languageFromCode(languageCode_); }

std::string WebDevice::getCurrentLanguageCode() { return languageCode_; }

bool WebDevice::openURL(const std::string& url) {
    if (!isWebUrl(url)) return false;
    // clang-format off
    const int opened = EM_ASM_INT(
        {
            try {
                // With noopener the browser gives no handle back, so a blocked tab cannot be
                // told from an opened one that way: open it without, then cut the tie.
                const tab = window.open(UTF8ToString($0), '_blank');
                if (!tab) return 0;
                try {
                    tab.opener = null;
                } catch (e) {
                }
                return 1;
            } catch (e) {
                return 0;
            }
        },
        url.c_str());
    // clang-format on
    return opened != 0;
}

void WebDevice::vibrate(float seconds) {
    vibrations.push_back(seconds);
    const int milliseconds = static_cast<int>(std::lround(seconds * 1000.f));
    // clang-format off
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        milliseconds);
    // clang-format on
}

}  // namespace engine
