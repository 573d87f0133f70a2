/*
 * Reads the top level of an XML property list into a flat map of texts. File and string input meet
 * in one parser, which reports failure through an empty optional and a reason; the printing
 * wrappers turn that into an empty map and a line on stderr. The file path is checked for
 * existence, kind and size before anything is opened. The dictionary object wraps the resulting
 * map with reference counting.
 */
#include "engine/core/plist.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/readable_text.h"

namespace engine {

namespace {

// Just these four characters count, whatever the locale, and a negative char is harmless, which it
// would not be for std::isspace.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// The element's own text children, joined (entities resolved, CDATA included).
std::string ownText(const tinyxml2::XMLElement& e) {
    // A comment inside the element splits its text into several nodes, so they are joined: "ab", a
    // comment and "cd" give "abcd". Text inside nested elements is not collected.
    std::string out;
    for (const tinyxml2::XMLNode* n = e.FirstChild(); n; n = n->NextSibling())
        if (const tinyxml2::XMLText* t = n->ToText()) out += t->Value();
    return out;
}

std::string trimmed(const std::string& s) {
    // For " 42\n" the bounds end at 1 and 3, leaving "42"; for blank text they meet and the result
    // is empty.
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

/// The text form of a leaf value; none for containers and unknown elements.
std::optional<std::string> leafText(const tinyxml2::XMLElement& e) {
    const std::string tag = e.Name();
    if (tag == "string") return ownText(e);
    if (tag == "integer" || tag == "real" || tag == "date") return trimmed(ownText(e));
    if (tag == "true" || tag == "false") return tag;
    if (tag == "data") {
        // Encoded data is often wrapped and indented, so white space goes from the middle too; the
        // base64 itself is not decoded.
        std::string out;
        for (char c : ownText(e))
            if (!isSpace(c)) out += c;
        return out;
    }
    return std::nullopt;
}

}  // namespace

namespace {

std::optional<PlistDictionary> parsePlist(const std::string& xml, const std::string& origin,
                                          std::string& whyNot) {
    tinyxml2::XMLDocument doc;
    // Empty text also fails here, since tinyxml2 reports an empty document as an error.
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        whyNot = origin + " is not well-formed XML (" + doc.ErrorName() + ", line " +
                 std::to_string(doc.ErrorLineNum()) + ")";
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    const tinyxml2::XMLElement* dict = nullptr;
    if (root && std::strcmp(root->Name(), "plist") == 0) {
        dict = root->FirstChildElement();
    } else {
        dict = root;
    }
    // The pointer is null when the document has no root element or the plist element has no child
    // element.
    if (!dict || std::strcmp(dict->Name(), "dict") != 0) {
        whyNot = origin + " does not hold a property-list dictionary";
        return std::nullopt;
    }
    PlistDictionary result;
    std::optional<std::string> key;
    for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "key") == 0) {
            key = ownText(*e);  // a previous key that got no value is dropped
            continue;
        }
        if (!key) continue;  // a value without a key
        // A nested container stores nothing but still uses up its key, so if it repeats an earlier
        // key, the earlier text stays.
        if (std::optional<std::string> text = leafText(*e)) result[*key] = std::move(*text);
        // Without this, a second value in a row would overwrite the first under the same key.
        key.reset();
    }
    return result;
}

}  // namespace

PlistDictionary readPlistDictionaryFromString(const std::string& xml, const std::string& origin) {
    std::string whyNot;
    std::optional<PlistDictionary> result = parsePlist(xml, origin, whyNot);
    if (!result) std::fprintf(stderr, "plist: %s\n", whyNot.c_str());
    return result ? std::move(*result) : PlistDictionary{};
}

std::optional<PlistDictionary> loadPlistDictionary(const std::string& fullPath,
                                                   std::string& whyNot) {
    whyNot.clear();
    struct stat st {};
    // An embedded NUL would cut the C string short, and stat would then look at a different path.
    if (fullPath.empty() || fullPath.find('\0') != std::string::npos ||
        ::stat(fullPath.c_str(), &st) != 0) {
        return std::nullopt;  // missing: nothing to say
    }
    const std::string shown = readableExcerpt(fullPath, kReasonBytes);
    // Ruled out before opening, because opening a pipe, for example, could block.
    if (!S_ISREG(st.st_mode)) {
        whyNot = shown + " is not a file";
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxPlistBytes) {
        whyNot = shown + " is " + std::to_string(st.st_size) + " bytes, more than the " +
                 std::to_string(kMaxPlistBytes) + " a property list may have";
        return std::nullopt;
    }
    std::ifstream in(fullPath, std::ios::binary);
    std::string xml;
    if (in) xml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The stream buffer iterators leave the stream's state alone at end of file, so a complete
    // read does not count as a failure. The length is tested again because the file may have grown
    // since stat.
    if (!in || in.bad() || xml.size() > kMaxPlistBytes) {
        whyNot = "cannot read " + shown + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return parsePlist(xml, shown, whyNot);
}

PlistDictionary readPlistDictionary(const std::string& fullPath) {
    std::string whyNot;
    std::optional<PlistDictionary> result = loadPlistDictionary(fullPath, whyNot);
    // An empty reason means that the file is missing, which callers may expect, so it stays
    // silent.
    if (!result && !whyNot.empty()) std::fprintf(stderr, "plist: %s\n", whyNot.c_str());
    return result ? std::move(*result) : PlistDictionary{};
}

Dictionary* Dictionary::create() { return createWithEntries({}); }

Dictionary* Dictionary::createWithContentsOfFile(const std::string& fullPath) {
    return createWithEntries(readPlistDictionary(fullPath));
}

Dictionary* Dictionary::createWithEntries(PlistDictionary entries) {
    auto* d = new Dictionary(std::move(entries));
    d->autorelease();
    return d;
}

std::string Dictionary::valueForKey(const std::string& key) const {
    // An entry with empty text and an absent key look the same here; `find` tells them apart.
    const std::string* v = find(key);
    return v ? *v : std::string();
}

const std::string* Dictionary::find(const std::string& key) const {
    auto it = entries_.find(key);
    // The pointer leads into the map and holds only while the entry and this object exist; setting
    // the key again changes the text it points to.
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace engine
