#pragma once

/// Links no browser could open show their address in a notice over the game, and the address
/// goes to the clipboard: a link the device refuses at once (no program to start a browser,
/// or not a web address), and on the desktop one whose opener ends in failure (xdg-open with
/// no browser), watched from the running scene a few times a second.
///
/// Called once the game's scene runs. The desktop device forgets its handler when it goes,
/// the watch goes with the scene; the game's handler stays until
/// `HelperManager::setLinkFailureHandler(nullptr)`.
void watchLinkFailures();
