/*
 * Checks the asset files that are not generated: a locale's XML and the number font. Both checks
 * return true or false, and on false put one reason into the caller's error string, stopping at
 * the first problem. The key list is the one reference for locales: a file must hold exactly its
 * keys, so the list and every locale file have to change together.
 */
#include "tools/asset_gen/locales.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <set>

namespace assetgen {

// Built on the first call and kept for the life of the program, so callers may hold the reference.
const std::vector<std::string>& localeKeys() {
    static const std::vector<std::string> keys = {
        "gamename",
        "message_quit",
        "message_reset",
        "message_share",
        "text_levelup",
        "text_mod_basic",
        "text_mod_infinite",
        "button_leaderboard",
        "button_feedback",
        "button_share",
        "button_rate",
        "button_reset",
        "button_showvideo",
        "button_restart",
        "button_exit",
        "button_yes",
        "button_no",
        "button_ok",
        "button_cancel",
        "button_close",
        "button_music",
        "button_sound",
        "button_vibrate",
        "button_battery",
        // the desktop's own screens: lists, the share and link notices
        "text_leaderboard",
        "text_no_scores",
        "text_achievements",
        "text_no_achievements",
        "text_unlocked",
        "text_steps",
        "text_close_hint",
        "text_copied",
        "text_copy_failed",
        "text_link_copied",
        "text_link_not_copied",
    };
    return keys;
}

// Walks the dictionary in pairs of <key> and <string>, then looks for known keys that never came
// up.
bool verifyLocale(const std::filesystem::path& file, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not readable XML: ") + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
    // A missing <plist> also ends as a null dict, so one test covers both levels.
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (dict == nullptr) {
        error = "no <plist><dict> at the top";
        return false;
    }
    std::set<std::string> seen;
    const std::vector<std::string>& known = localeKeys();
    for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        if (std::string(e->Name()) != "key") {
            error = std::string("expected <key>, found <") + e->Name() + ">";
            return false;
        }
        // GetText gives null for an element without text. Such a key becomes "" and is refused
        // below as unknown.
        const std::string key = e->GetText() ? e->GetText() : "";
        const tinyxml2::XMLElement* value = e->NextSiblingElement();
        if (value == nullptr || std::string(value->Name()) != "string") {
            error = "key \"" + key + "\" has no <string> after it";
            return false;
        }
        if (value->GetText() == nullptr || std::string(value->GetText()).empty()) {
            error = "key \"" + key + "\" has an empty text";
            return false;
        }
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            error = "unknown key \"" + key + "\"";
            return false;
        }
        // insert reports false in its second member when the key was already there.
        if (!seen.insert(key).second) {
            error = "key \"" + key + "\" appears twice";
            return false;
        }
        // Moves onto the value, so the loop's own step lands on the next key.
        e = value;
    }
    // Unknown and repeated keys are already refused, so a missing key is the only difference left.
    for (const std::string& key : known) {
        if (seen.count(key) == 0) {
            error = "key \"" + key + "\" is missing";
            return false;
        }
    }
    return true;
}

bool verifyFont(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open";
        return false;
    }
    // Zeroed, so a file shorter than four bytes leaves defined values to compare; the failed read
    // is caught by the !in test below.
    std::array<unsigned char, 4> tag{};
    in.read(reinterpret_cast<char*>(tag.data()), tag.size());
    const bool trueType = tag == std::array<unsigned char, 4>{0x00, 0x01, 0x00, 0x00} ||
                          tag == std::array<unsigned char, 4>{'t', 'r', 'u', 'e'};
    const bool openType = tag == std::array<unsigned char, 4>{'O', 'T', 'T', 'O'};
    if (!in || (!trueType && !openType)) {
        error = "not a TrueType or OpenType font";
        return false;
    }
    // Reading position at the end is the size in bytes: 9999 is refused, 10000 passes.
    in.seekg(0, std::ios::end);
    if (in.tellg() < 10000) {
        error = "too small to hold a digit set";
        return false;
    }
    return true;
}

}  // namespace assetgen
