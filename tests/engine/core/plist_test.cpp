/*
 * Feeds property lists to the reader and compares the flat table of strings it returns. Each case
 * goes through a file and, where it has text, through the string variant too, and both must give
 * the same table. Input that cannot be used yields an empty table and a line on stderr, so the
 * tests capture that stream and count its lines. The last test covers Dictionary, the
 * reference-counted object around such a table, with its lookups and its lifetime.
 */
#include "engine/core/plist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using engine::PlistDictionary;

// Takes only the inside of the top-level dict; cases with another root or broken XML spell out the
// whole document.
std::string plist(const std::string& dictBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           dictBody + "\n</dict>\n</plist>\n";
}

struct PlistCase {
    const char* name;
    const char* xml;  // null: no file at all
    PlistDictionary expected;
    bool complains;  // one line on stderr
};
void PrintTo(const PlistCase& c, std::ostream* os) { *os << c.name; }

class PlistCaseTest : public ::testing::TestWithParam<PlistCase> {};

TEST_P(PlistCaseTest, ReadsTheTopLevelDictionary) {
    const PlistCase& c = GetParam();
    TempDir dir;
    // Null and "" are different cases: a missing file is passed over in silence, while an empty
    // one costs a line on stderr.
    const std::string path = c.xml ? dir.write("table.xml", c.xml) : dir / "missing.xml";
    testing::internal::CaptureStderr();
    const PlistDictionary got = engine::readPlistDictionary(path);
    // GoogleTest allows one capture of stderr at a time, so this one has to end before the next
    // begins below.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.complains ? 1 : 0) << err;
    if (c.xml) {
        // Captured only to keep the output out of the test's own; its lines are not checked for
        // the string variant.
        testing::internal::CaptureStderr();
        EXPECT_EQ(engine::readPlistDictionaryFromString(c.xml), c.expected);
        testing::internal::GetCapturedStderr();
    }
}

// The cases keep c_str() pointers into these strings, so they have to be objects that live as long
// as the cases do.
const std::string kBasic = plist(
    "\t<key>gamename</key>\n\t<string>Lattice Leap</string>\n"
    "\t<key>padded</key><string>  two  spaces  </string>\n"
    "\t<!-- a comment between a key and its value -->\n"
    "\t<key>quit</key><!-- here too --><string>Quit?</string>");
// "&amp;amp;" must be decoded once, to "&amp;", and not again to "&". The hexadecimal D55C and the
// decimal 44544 each come out as three bytes of UTF-8.
const std::string kEntities = plist(
    "<key>a&amp;b</key><string>&lt;b&gt; &quot;x&quot; &apos;y&apos; &amp;amp; "
    "&#xD55C;&#44544;</string>"
    "<key>cdata</key><string><![CDATA[<raw> & stuff]]></string>"
    "<key>utf8</key><string>\xed\x95\x9c\xea\xb8\x80</string>");
// An empty key element is a key like any other: the table gets an entry under "".
const std::string kEmpty =
    plist("<key>e1</key><string/><key>e2</key><string></string><key/><string>k</string>");
// Values stay text: a boolean becomes its element's name, the integer loses the blanks around it,
// and data loses its white space but remains base64, "aGVs" and "bG8=" joined.
const std::string kLeaves = plist(
    "<key>t</key><true/><key>f</key><false/><key>i</key><integer> -42 </integer>"
    "<key>r</key><real>2.5</real><key>d</key><date>2024-01-02T03:04:05Z</date>"
    "<key>data</key><data>\n\taGVs\n\tbG8=\n</data>");
// A container is skipped together with its key, and nothing inside it reaches the table; reading
// goes on with "after".
const std::string kNested = plist(
    "<key>before</key><string>1</string>"
    "<key>inner</key><dict><key>deep</key><string>no</string></dict>"
    "<key>list</key><array><string>no</string><dict/></array>"
    "<key>after</key><string>2</string>");
// A key directly followed by another key is dropped, so "x" belongs to "b" and not to "lonely". A
// string without a key and a key before an unknown element leave no entry either.
const std::string kOrphans = plist(
    "<key>lonely</key><key>b</key><string>x</string>"
    "<string>value without key</string>"
    "<key>odd</key><unknown>?</unknown><key>c</key><string>y</string>"
    "<key>trailing</key>");
const std::string kDuplicates =
    plist("<key>k</key><string>first</string><key>k</key><string>last</string>");
const std::string kArrayRoot = "<plist version=\"1.0\"><array><string>a</string></array></plist>";
const std::string kBareDict = "<dict><key>k</key><string>v</string></dict>";
const std::string kNotPlist = "<html><body><key>k</key><string>v</string></body></html>";
const std::string kEmptyPlist = "<plist version=\"1.0\"/>";
// The string is never closed. Nothing read before the error is kept, so the table is empty.
const std::string kBroken = "<plist><dict><key>k</key><string>v</dict></plist>";

INSTANTIATE_TEST_SUITE_P(
    Cases, PlistCaseTest,
    ::testing::Values(
        PlistCase{"missingFile", nullptr, {}, false}, PlistCase{"emptyFile", "", {}, true},
        PlistCase{"notXml", "LEVEL UP!\n", {}, true},
        PlistCase{"malformedXml", kBroken.c_str(), {}, true},
        PlistCase{"xmlButNotPlist", kNotPlist.c_str(), {}, true},
        PlistCase{"plistWithoutDict", kEmptyPlist.c_str(), {}, true},
        PlistCase{"arrayRoot", kArrayRoot.c_str(), {}, true},
        PlistCase{"bareDictRoot", kBareDict.c_str(), {{"k", "v"}}, false},
        PlistCase{"basic",
                  kBasic.c_str(),
                  {{"gamename", "Lattice Leap"}, {"padded", "  two  spaces  "}, {"quit", "Quit?"}},
                  false},
        PlistCase{"entities",
                  kEntities.c_str(),
                  {{"a&b", "<b> \"x\" 'y' &amp; \xed\x95\x9c\xea\xb8\x80"},
                   {"cdata", "<raw> & stuff"},
                   {"utf8", "\xed\x95\x9c\xea\xb8\x80"}},
                  false},
        PlistCase{"emptyStrings", kEmpty.c_str(), {{"e1", ""}, {"e2", ""}, {"", "k"}}, false},
        PlistCase{"otherLeaves",
                  kLeaves.c_str(),
                  {{"t", "true"},
                   {"f", "false"},
                   {"i", "-42"},
                   {"r", "2.5"},
                   {"d", "2024-01-02T03:04:05Z"},
                   {"data", "aGVsbG8="}},
                  false},
        PlistCase{
            "nestedContainersSkipped", kNested.c_str(), {{"before", "1"}, {"after", "2"}}, false},
        PlistCase{"keysWithoutValues", kOrphans.c_str(), {{"b", "x"}, {"c", "y"}}, false},
        PlistCase{"duplicateKeyLastWins", kDuplicates.c_str(), {{"k", "last"}}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PlistTest, ADirectoryIsNoFile) {
    TempDir dir;
    testing::internal::CaptureStderr();
    // Unlike a missing file, a path that exists but is a directory draws a complaint.
    EXPECT_TRUE(engine::readPlistDictionary(dir.path()).empty());
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST(PlistTest, TheShippedLocaleFilesAreReadable) {
    for (const char* name : {"res/locales/en.xml", "res/locales/kr.xml"}) {
        const std::string path = std::string(LL_SOURCE_DIR) + "/" + name;
        // GTEST_SKIP returns from the test, so if the first file is absent the second is not
        // looked at.
        if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not in this checkout";
        const PlistDictionary table = engine::readPlistDictionary(path);
        EXPECT_FALSE(table.empty()) << name;
        EXPECT_TRUE(table.count("gamename")) << name;
    }
}

TEST(DictionaryTest, WrapsTheTableAsAnEngineObject) {
    TempDir dir;
    const std::string path = dir.write("t.xml", kBasic);
    const std::size_t before = engine::Ref::liveObjectCount();
    {
        engine::RefPtr<engine::Dictionary> d = engine::Dictionary::createWithContentsOfFile(path);
        // Once the pool has let go, `d` holds the only reference, hence the count of 1 below.
        engine::AutoreleasePool::current().drain();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->getReferenceCount(), 1u);
        EXPECT_EQ(d->count(), 3u);
        EXPECT_EQ(d->valueForKey("quit"), "Quit?");
        // An absent key reads like an empty value here; find and hasKey tell the two apart.
        EXPECT_EQ(d->valueForKey("absent"), "");
        EXPECT_EQ(d->find("absent"), nullptr);
        EXPECT_TRUE(d->hasKey("gamename"));

        // A missing file gives an empty dictionary and not null.
        engine::Dictionary* missing = engine::Dictionary::createWithContentsOfFile(dir / "no.xml");
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->count(), 0u);
        // Only the pool holds the second dictionary, so it must be drained before the live objects
        // are compared; `d` goes with the end of the block.
        engine::AutoreleasePool::current().drain();
    }
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

}  // namespace
