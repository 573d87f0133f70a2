/*
 * Reads one language's property list into a dictionary and answers text lookups from it. The
 * locale chooses the file, loadTable turns it into a dictionary or null, and replaceTable swaps it
 * in as the table the lookups share. Until initManager has run, lookups give back their keys.
 * Storing a locale and changing the table are separate steps: setLocale touches only the setting
 * and updateString only the table, so a lasting change of language that shows at once needs both.
 */
#include "game/services/string_manager.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/core/device.h"
#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"
#include "engine/core/user_defaults.h"
#include "game/common/game_constants.h"
#include "game/common/settings_keys.h"

StringManager* StringManager::getInstance() {
    static StringManager* instance = new StringManager();
    return instance;
}

engine::Dictionary* StringManager::loadTable(LOCALETYPE locale) {
    const std::string path = std::string(kLocaleDirectory) + getLocaleFile(locale);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        engine::logLine("cannot read the texts in %s (missing); showing their keys", path.c_str());
        return nullptr;
    }
    // A file that cannot be read (damaged, too large, holding no texts) is as good as a
    // missing one: the keys show, never a screen of empty texts.
    std::string whyNot;
    std::optional<engine::PlistDictionary> entries =
        engine::loadPlistDictionary(files->fullPathForFilename(path), whyNot);
    if (!entries || entries->empty()) {
        // An empty reason here is taken to mean that the file was read but had no entries.
        engine::logLine("cannot read the texts in %s (%s); showing their keys", path.c_str(),
                        whyNot.empty() ? "it holds no texts" : whyNot.c_str());
        return nullptr;
    }
    return engine::Dictionary::createWithEntries(std::move(*entries));
}

void StringManager::replaceTable(engine::Dictionary* table) {
    // The new table is retained before the old one is released, so passing the table already held
    // cannot destroy it in between. loadTable's result is autoreleased and would not outlive the
    // pool without this. Null is accepted and leaves no table.
    if (table) table->retain();
    if (table_) table_->release();
    table_ = table;
}

// Passes a failed load on as null, which drops any earlier table, unlike updateString.
void StringManager::initManager() { replaceTable(loadTable(getLocale())); }

std::string StringManager::getString(const std::string& key) const {
    if (!table_) return key;
    if (key.empty()) return {};
    return table_->valueForKey(key);
}

std::string StringManager::getString(const std::string& key, std::int32_t number) const {
    std::string text = getString(key);
    const std::string digits = std::to_string(number);
    const std::size_t at = text.find("%d");
    // Examples with number 12: "Best: %d" gives "Best: 12", "Best" gives "Best 12", and a key
    // without a text gives just "12", with no leading space.
    if (at == std::string::npos) return text.empty() ? digits : text + " " + digits;
    return text.replace(at, 2, digits);
}

LOCALETYPE StringManager::getLocale() const {
    engine::UserDefaults* store = engine::UserDefaults::getInstance();
    if (!store->hasKey(kKeyLocale)) return getDefaultLocal();
    // The stored number is cast without a range check; getLocaleFile maps any value other than
    // LOCALE_KR to the English file.
    return static_cast<LOCALETYPE>(store->getIntegerForKey(kKeyLocale, getDefaultLocal()));
}

void StringManager::setLocale(LOCALETYPE locale) {
    engine::UserDefaults::getInstance()->setIntegerForKey(kKeyLocale, static_cast<int>(locale));
}

LOCALETYPE StringManager::getDefaultLocal() const {
    // Stays English when there is neither an override nor a device.
    engine::LanguageType language = engine::LanguageType::English;
    if (!languageOverride_.empty()) {
        language = engine::languageFromCode(languageOverride_);
    } else if (engine::Device* device = engine::Director::getInstance()->getDevice()) {
        language = device->getCurrentLanguage();
    }
    switch (language) {
        case engine::LanguageType::German:
            return LOCALE_DE;
        case engine::LanguageType::Korean:
            return LOCALE_KR;
        case engine::LanguageType::Japanese:
            return LOCALE_JP;
        default:
            return LOCALE_EN;
    }
}

std::string StringManager::getLocaleFile(LOCALETYPE locale) {
    return locale == LOCALE_KR ? "kr.xml" : "en.xml";
}

void StringManager::updateString(LOCALETYPE locale) {
    // A failed load returns null and skips the swap, so the player keeps readable texts instead of
    // seeing keys.
    if (engine::Dictionary* table = loadTable(locale)) replaceTable(table);
}
