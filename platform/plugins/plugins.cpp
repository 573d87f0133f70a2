/*
 * Holds one plain pointer per service, which its setter overwrites and its getter hands back. No
 * lock guards them.
 */
#include "platform/plugins/plugins.h"

namespace plugins {
namespace {

AdsPlugin* gAds = nullptr;
GameServicesPlugin* gGameServices = nullptr;
SharePlugin* gShare = nullptr;

}  // namespace

void setAds(AdsPlugin* plugin) { gAds = plugin; }
AdsPlugin* ads() { return gAds; }

void setGameServices(GameServicesPlugin* plugin) { gGameServices = plugin; }
GameServicesPlugin* gameServices() { return gGameServices; }

void setShare(SharePlugin* plugin) { gShare = plugin; }
SharePlugin* share() { return gShare; }

// Only forgets the pointers: no plug-in is deleted or told.
void clear() {
    gAds = nullptr;
    gGameServices = nullptr;
    gShare = nullptr;
}

}  // namespace plugins
