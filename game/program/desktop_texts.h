#pragma once

namespace desktop {
class GameServicesSubstitute;
}

/// Puts the game's language into the desktop stand-ins' own screens: the list titles and
/// hints, the board titles, the share and link notices. Reads the locale table the game has
/// loaded, so it is called once the game has started; a key the table lacks keeps its English
/// text.
void applyDesktopTexts(desktop::GameServicesSubstitute& games);
