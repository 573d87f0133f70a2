/*
 * Checks how StringManager chooses a language, loads that language's locale file and answers
 * lookups from it. The choice goes from a stored LOCALE setting to the language override and then
 * to the device's language; initManager loads the file for the result, while updateString loads a
 * given locale without storing it. Some tests use the game's own files and compare with a direct
 * read of them; others point the resource root at a temporary folder to try missing or broken
 * files. The root has to be changed before the load, as the file is read at that moment.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/plist.h"
#include "services_fixture.h"

namespace {

class StringManagerTest : public ServicesFixture {
  protected:
    static StringManager* strings() { return StringManager::getInstance(); }

    /// The text of `key` in a locale file of the game, read directly.
    static std::string fileText(const std::string& file, const std::string& key) {
        // Goes past StringManager and the current resource root to the source folder, so the
        // expected text does not depend on the code under test or on useLocaleFiles.
        const auto entries =
            engine::readPlistDictionary(std::string(LL_SOURCE_DIR) + "/res/locales/" + file);
        auto it = entries.find(key);
        // A key absent from the file gives a text that differs from both fallbacks of getString,
        // the empty text and the key itself, so a comparison cannot pass by accident.
        return it == entries.end() ? std::string("<missing>") : it->second;
    }
    /// A resource root of its own with `files` (name → content) under res/locales/.
    void useLocaleFiles(const std::vector<std::pair<std::string, std::string>>& files) {
        // An empty list gives a root without any locale file. The root is shared by the whole
        // process, and the fixture sets it back after each test.
        const std::string root = makeTempDir("ll-locales");
        for (const auto& [name, content] : files) writeFile(root + "/res/locales/" + name, content);
        engine::FileUtils::getInstance()->setResourceRoot(root);
    }
    // Wraps key and string pairs into a well-formed file; an empty body gives a valid dictionary
    // with no texts.
    static std::string plist(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
               body + "</dict>\n</plist>\n";
    }
};

struct LanguageCase {
    const char* code;
    LOCALETYPE locale;
    const char* file;
};

// Only the language part of the code counts, so "ko_KR.UTF-8" is the same as "ko". Japanese and
// German have a locale value of their own but read the English file, and an unknown language
// becomes LOCALE_EN.
TEST_F(StringManagerTest, TheDeviceLanguagePicksTheLocaleAndItsFile) {
    const LanguageCase cases[] = {
        {"en", LOCALE_EN, "en.xml"}, {"en_GB.UTF-8", LOCALE_EN, "en.xml"},
        {"ko", LOCALE_KR, "kr.xml"}, {"ko_KR.UTF-8", LOCALE_KR, "kr.xml"},
        {"ja", LOCALE_JP, "en.xml"}, {"ja_JP", LOCALE_JP, "en.xml"},
        {"de", LOCALE_DE, "en.xml"}, {"de_AT.UTF-8", LOCALE_DE, "en.xml"},
        {"fr", LOCALE_EN, "en.xml"}, {"zh_CN", LOCALE_EN, "en.xml"},
        {"C", LOCALE_EN, "en.xml"},  {"xx", LOCALE_EN, "en.xml"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.code);
        device().setLanguageCode(c.code);
        EXPECT_EQ(strings()->getDefaultLocal(), c.locale);
        EXPECT_EQ(strings()->getLocale(), c.locale) << "nothing stored: the device decides";
        strings()->initManager();
        EXPECT_EQ(strings()->getString("gamename"), fileText(c.file, "gamename"));
        EXPECT_FALSE(engine::UserDefaults::getInstance()->hasKey("LOCALE"))
            << "the language is never stored by loading it";
    }
}

TEST_F(StringManagerTest, TheTwoFilesReallyDiffer) {
    // Otherwise every language test above would pass with one file for both.
    EXPECT_NE(fileText("kr.xml", "gamename"), fileText("en.xml", "gamename"));
    EXPECT_NE(fileText("kr.xml", "button_yes"), fileText("en.xml", "button_yes"));
}

TEST_F(StringManagerTest, AStoredLocaleWinsOverTheDevice) {
    for (const char* code : {"en", "de", "ja", "fr"}) {
        SCOPED_TRACE(code);
        device().setLanguageCode(code);
        // The stored number 1 stands for LOCALE_KR, and it must win over each of the four device
        // languages.
        engine::UserDefaults::getInstance()->setIntegerForKey("LOCALE", 1);
        EXPECT_EQ(strings()->getLocale(), LOCALE_KR);
        strings()->initManager();
        EXPECT_EQ(strings()->getString("button_ok"), fileText("kr.xml", "button_ok"));
    }
    // The opposite case: a Korean device with English stored. It shows that the setting wins in
    // both directions.
    device().setLanguageCode("ko");
    strings()->setLocale(LOCALE_EN);
    // English is stored as 0, so the fallback of -1 is needed to tell a stored value from a
    // missing one.
    EXPECT_EQ(engine::UserDefaults::getInstance()->getIntegerForKey("LOCALE", -1), 0);
    strings()->initManager();
    EXPECT_EQ(strings()->getString("button_ok"), fileText("en.xml", "button_ok"));
}

TEST_F(StringManagerTest, LocaleFileOfEachValue) {
    EXPECT_EQ(StringManager::getLocaleFile(LOCALE_KR), "kr.xml");
    // Includes numbers outside the known locales: whatever is not Korean gets the English file.
    // The 1 is left out because it is LOCALE_KR.
    for (int value : {0, 2, 3, 4, -1, 99})
        EXPECT_EQ(StringManager::getLocaleFile(static_cast<LOCALETYPE>(value)), "en.xml") << value;
}

TEST_F(StringManagerTest, LookupsWithATable) {
    strings()->initManager();
    ASSERT_TRUE(strings()->hasTable());
    EXPECT_EQ(strings()->getString(""), "");
    // With a table loaded, an unknown key gives an empty text; the key itself comes back only when
    // there is no table.
    EXPECT_EQ(strings()->getString("no_such_key"), "");
    EXPECT_EQ(strings()->getString("message_share"), fileText("en.xml", "message_share"));
}

TEST_F(StringManagerTest, WithoutALocaleFileEveryLookupAnswersWithItsKey) {
    useLocaleFiles({});
    // Capturing starts just before the load and ends right after it, so the text holds only what
    // the load reported.
    testing::internal::CaptureStderr();
    strings()->initManager();
    const std::string err = testing::internal::GetCapturedStderr();
    // Counting line breaks checks that the failure is reported exactly once, not once per lookup.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("en.xml"), std::string::npos) << "the missing file is named: " << err;
    EXPECT_FALSE(strings()->hasTable());
    EXPECT_EQ(strings()->getString("message_share"), "message_share");
    EXPECT_EQ(strings()->getString("gamename"), "gamename");
    EXPECT_EQ(strings()->getString(""), "");
}

TEST_F(StringManagerTest, OnlyTheChosenLanguagesFileCounts) {
    // A Korean device with only the English file: there is no table, not the English one.
    useLocaleFiles({{"en.xml", plist("<key>gamename</key><string>Only English</string>\n")}});
    // The folder lacks kr.xml, so the load fails and the lookup returns its key although an
    // English text lies next to it.
    device().setLanguageCode("ko");
    strings()->initManager();
    EXPECT_FALSE(strings()->hasTable());
    EXPECT_EQ(strings()->getString("gamename"), "gamename");
    // A German device reads the English file.
    device().setLanguageCode("de");
    strings()->initManager();
    EXPECT_EQ(strings()->getString("gamename"), "Only English");
}

// A locale file that cannot be read is a missing one: the keys show (the buttons keep a
// label), never empty texts; one line says why. A table loaded before stays.
TEST_F(StringManagerTest, AnUnreadableLocaleFileIsTreatedAsAMissingOne) {
    // The text alone has as many characters as the limit allows bytes, so the surrounding tags
    // push the file over it.
    const std::string huge = plist("<key>gamename</key><string>" +
                                   std::string(engine::kMaxPlistBytes, 'x') + "</string>\n");
    const struct {
        // One kind of broken file: a label for the failure message, the file's content, and a
        // piece of the reason expected in the error line.
        const char* name;
        // A std::string and not a char pointer, because the binary sample begins with a zero byte
        // and needs its explicit length of 4.
        std::string content;
        const char* said;
    } cases[] = {
        {"unclosed", "<plist><dict><key>gamename</key><string>unclosed", "not well-formed"},
        {"noDictionary", "<plist><array/></plist>", "does not hold"},
        {"notAPlist", "<html><body>gamename</body></html>", "no"},
        {"noTexts", plist(""), "holds no texts"},
        {"tooLarge", huge, "bytes, more than the"},
        {"binary", std::string("\0\x01\xff\xfe", 4), "not well-formed"},
    };
    // The broken files come before any good one: a table already loaded would survive a failed
    // load and hide the result checked here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useLocaleFiles({{"en.xml", c.content}});
        testing::internal::CaptureStderr();
        strings()->initManager();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("en.xml"), std::string::npos) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_FALSE(strings()->hasTable());
        EXPECT_EQ(strings()->getString("button_yes"), "button_yes");
        EXPECT_EQ(strings()->getString(""), "");
    }
    // Loads a good table first and then breaks the file, to show that a failed updateString leaves
    // the earlier texts in use.
    useLocaleFiles({{"en.xml", plist("<key>gamename</key><string>Kept</string>\n")}});
    strings()->initManager();
    useLocaleFiles({{"en.xml", "<plist>"}});
    testing::internal::CaptureStderr();
    strings()->updateString(LOCALE_EN);
    // Ends the capture and discards the text; the message is expected here and was checked in the
    // loop.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(strings()->getString("gamename"), "Kept");
}

TEST_F(StringManagerTest, UpdateStringSwitchesTablesAndKeepsTheOldOneWithoutAFile) {
    strings()->initManager();
    strings()->updateString(LOCALE_KR);
    EXPECT_EQ(strings()->getString("gamename"), fileText("kr.xml", "gamename"));
    // Japanese reads the English file, so this also brings the game's English texts back before
    // the root changes.
    strings()->updateString(LOCALE_JP);
    EXPECT_EQ(strings()->getString("gamename"), fileText("en.xml", "gamename"));

    useLocaleFiles({{"en.xml", plist("<key>gamename</key><string>Fresh</string>\n")}});
    strings()->updateString(LOCALE_KR);  // no kr.xml here: the table stays
    // Still the game's English text from the previous load, neither the key nor "Fresh" from the
    // new folder.
    EXPECT_EQ(strings()->getString("gamename"), fileText("en.xml", "gamename"));
    strings()->updateString(LOCALE_EN);
    EXPECT_EQ(strings()->getString("gamename"), "Fresh");
    EXPECT_FALSE(engine::UserDefaults::getInstance()->hasKey("LOCALE"))
        << "updateString does not change the setting";
}

TEST_F(StringManagerTest, TheLanguageOverrideStandsInForTheDevice) {
    device().setLanguageCode("en");
    // The override takes the same form of code as the device and goes before the device's "en".
    strings()->setLanguageOverride("ko_KR.UTF-8");
    EXPECT_EQ(strings()->getDefaultLocal(), LOCALE_KR);
    strings()->initManager();
    EXPECT_EQ(strings()->getString("gamename"), fileText("kr.xml", "gamename"));
    strings()->setLanguageOverride("ja");
    // The new override counts at once for getLocale; the table changes only with the next load.
    EXPECT_EQ(strings()->getLocale(), LOCALE_JP);
    // A stored setting still wins, as it does over the device.
    strings()->setLocale(LOCALE_EN);
    EXPECT_EQ(strings()->getLocale(), LOCALE_EN);
    strings()->setLanguageOverride("");
    device().setLanguageCode("de");
    // LOCALE_EN is still stored at this point, so getDefaultLocal evidently ignores the setting,
    // while getLocale honours it.
    EXPECT_EQ(strings()->getDefaultLocal(), LOCALE_DE);
}

TEST_F(StringManagerTest, BothLocaleFilesHoldEveryKeyTheGameAsksFor) {
    // The list is written by hand, so a new key must be added here to be checked in both
    // languages.
    const char* keys[] = {
        "gamename",         "message_quit",     "message_reset",        "message_share",
        "text_levelup",     "text_mod_basic",   "text_mod_infinite",    "button_leaderboard",
        "button_feedback",  "button_share",     "button_rate",          "button_reset",
        "button_showvideo", "button_restart",   "button_exit",          "button_yes",
        "button_no",        "button_ok",        "button_cancel",        "button_close",
        "button_music",     "button_sound",     "button_vibrate",       "button_battery",
        "text_leaderboard", "text_no_scores",   "text_achievements",    "text_no_achievements",
        "text_unlocked",    "text_steps",       "text_close_hint",      "text_copied",
        "text_copy_failed", "text_link_copied", "text_link_not_copied",
    };
    for (LOCALETYPE locale : {LOCALE_EN, LOCALE_KR}) {
        strings()->updateString(locale);
        for (const char* key : keys) {
            const std::string text = strings()->getString(key);
            // A loaded table answers a missing key with an empty text, so this catches both a key
            // left out of a file and one without a text.
            EXPECT_FALSE(text.empty()) << key << " in " << StringManager::getLocaleFile(locale);
        }
    }
}

}  // namespace
