#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Dictionary;
}

/// The language of the texts.
enum LOCALETYPE : std::int32_t {
    LOCALE_EN = 0,
    LOCALE_KR = 1,
    LOCALE_JP = 2,  ///< reads the English texts
    LOCALE_DE = 3,  ///< reads the English texts
};

/// The user-visible texts of one language, looked up by key.
///
/// The table comes from "res/locales/<file>", an XML property list of key → text, chosen by
/// the "LOCALE" setting or, when none is stored, by the device's language. Made on first
/// use, never destroyed; main thread only.
///
/// The device's language can be overridden for the whole process (the program's `--lang`):
/// `setLanguageOverride` takes a language code and then stands in for the device in
/// `getDefaultLocal`. A stored "LOCALE" still wins, exactly as it does over the device.
class StringManager {
  public:
    static StringManager* getInstance();

    StringManager(const StringManager&) = delete;
    StringManager& operator=(const StringManager&) = delete;

    /// Loads the table of `getLocale`; without its file, or with one that cannot be read
    /// (damaged, over the size a property list may have, without texts), there is no table
    /// and one line says why.
    void initManager();

    /// No table: the key itself. Empty key: "". Otherwise the key's text, "" when missing.
    [[nodiscard]] std::string getString(const std::string& key) const;
    /// The key's text with its first "%d" replaced by `number` (a text without one gets the
    /// number after a space; no table: the key and the number).
    [[nodiscard]] std::string getString(const std::string& key, std::int32_t number) const;

    /// The stored "LOCALE", or `getDefaultLocal` when none is stored.
    [[nodiscard]] LOCALETYPE getLocale() const;
    void setLocale(LOCALETYPE locale);
    /// From the device's language (or the override): German, Korean and Japanese have their
    /// own value; every other language is English.
    [[nodiscard]] LOCALETYPE getDefaultLocal() const;
    /// "kr.xml" for `LOCALE_KR`, "en.xml" for anything else.
    [[nodiscard]] static std::string getLocaleFile(LOCALETYPE locale);
    /// Replaces the table by that language's; without a readable file the old table stays.
    void updateString(LOCALETYPE locale);

    /// A language code ("ko", "de_DE.UTF-8", ...) used instead of the device's language; ""
    /// removes the override.
    void setLanguageOverride(const std::string& code) { languageOverride_ = code; }
    [[nodiscard]] const std::string& getLanguageOverride() const { return languageOverride_; }

    /// Whether a table is loaded.
    [[nodiscard]] bool hasTable() const { return table_ != nullptr; }

  private:
    StringManager() = default;
    ~StringManager() = default;

    /// The dictionary of `locale`'s file (autoreleased), or none (with one line) when the file
    /// is missing or cannot be read.
    static engine::Dictionary* loadTable(LOCALETYPE locale);
    void replaceTable(engine::Dictionary* table);

    engine::Dictionary* table_ = nullptr;  // retained
    std::string languageOverride_;
};
