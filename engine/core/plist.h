#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "engine/core/ref.h"

namespace engine {

/// Key → text of the top-level dictionary of an XML property list.
using PlistDictionary = std::map<std::string, std::string>;

/// Reads the top-level <dict> of an XML property list (root <plist> holding a <dict>, or a
/// bare <dict> root) from a file path used as given.
///   - <string> leaves keep their text exactly (entities and CDATA resolved; <string/> is "");
///   - <integer>, <real> and <date> give their trimmed text, <true/> and <false/> give "true"
///     and "false", <data> its base64 text without white space;
///   - nested <dict> and <array> values are skipped, so are keys without a value and values
///     without a key; of duplicate keys the last one wins.
/// A missing file gives an empty result silently; an unreadable, oversized (`kMaxPlistBytes`)
/// or malformed one, or a root that is not a plist dictionary, gives an empty result and one
/// line on stderr.
PlistDictionary readPlistDictionary(const std::string& fullPath);

/// The most a property-list file may hold: a larger one is refused unread (a parse takes
/// many times its size in memory).
inline constexpr std::size_t kMaxPlistBytes = std::size_t{1} << 20;  // bytes

/// The same as `readPlistDictionary`, telling a failure apart from an empty dictionary:
/// none when the file is missing (`whyNot` empty), or when it is no file, cannot be read, is
/// larger than `kMaxPlistBytes`, is not well-formed or holds no dictionary (`whyNot` says which
/// in words, the path quoted safely). Prints nothing.
std::optional<PlistDictionary> loadPlistDictionary(const std::string& fullPath,
                                                   std::string& whyNot);
/// The same from XML text; `origin` names it in the message.
PlistDictionary readPlistDictionaryFromString(const std::string& xml,
                                              const std::string& origin = "plist text");

/// A property-list dictionary as an engine object, so that it can be shared and retained.
class Dictionary : public Ref {
  public:
    /// An autoreleased, empty dictionary.
    static Dictionary* create();
    /// An autoreleased dictionary with the file's entries (empty when it cannot be read).
    static Dictionary* createWithContentsOfFile(const std::string& fullPath);
    /// An autoreleased dictionary holding `entries`.
    static Dictionary* createWithEntries(PlistDictionary entries);

    /// The text stored under `key`, or "" when absent.
    [[nodiscard]] std::string valueForKey(const std::string& key) const;
    /// The text stored under `key`, or null when absent.
    [[nodiscard]] const std::string* find(const std::string& key) const;
    [[nodiscard]] bool hasKey(const std::string& key) const { return entries_.count(key) != 0; }
    [[nodiscard]] std::size_t count() const { return entries_.size(); }
    [[nodiscard]] const PlistDictionary& getEntries() const { return entries_; }
    void setValueForKey(const std::string& key, const std::string& value) { entries_[key] = value; }

  protected:
    explicit Dictionary(PlistDictionary entries) : entries_(std::move(entries)) {}
    ~Dictionary() override = default;

  private:
    PlistDictionary entries_;
};

}  // namespace engine
