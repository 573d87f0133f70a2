#pragma once

#include "platform/plugins/ads_plugin.h"
#include "platform/plugins/game_services_plugin.h"
#include "platform/plugins/share_plugin.h"

/// The plug-ins in use, installed by the program before the game starts. The registry does
/// not own them: whoever installs one keeps it alive for as long as it is installed. None
/// installed (the default) means the service is absent and the game's calls to it do nothing.
namespace plugins {

void setAds(AdsPlugin* plugin);
[[nodiscard]] AdsPlugin* ads();

void setGameServices(GameServicesPlugin* plugin);
[[nodiscard]] GameServicesPlugin* gameServices();

void setShare(SharePlugin* plugin);
[[nodiscard]] SharePlugin* share();

/// Uninstalls all three (tests, and the end of the program).
void clear();

}  // namespace plugins
