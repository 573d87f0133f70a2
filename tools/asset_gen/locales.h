// Checks of the committed locale files: XML property lists holding every text the game asks for.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// Every key the game looks up.
const std::vector<std::string>& localeKeys();

// The file is a plist whose top dictionary maps each key, once, to a non-empty string, and
// holds no key the game does not know.
bool verifyLocale(const std::filesystem::path& file, std::string& error);

// The number font is a TrueType or OpenType file.
bool verifyFont(const std::filesystem::path& file, std::string& error);

}  // namespace assetgen
