/*
 * Turns file names into shared textures. Names are first resolved to full paths, which are the
 * cache keys, so two names for one file share a texture. What the factory returns passes through
 * keep, which files it as a texture or as undecodable, and later loads consult both records before
 * asking the factory again. The returned pointers are borrowed: the cache holds the reference, so
 * a caller that needs a texture beyond its removal must retain it.
 */
#include "engine/core/texture.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/log.h"

namespace engine {

// A scale that is zero, negative or NaN becomes 1, so getContentSize can divide without a check.
Texture::Texture(int pixelsWide, int pixelsHigh, float contentScale)
    : pixelsWide_(pixelsWide),
      pixelsHigh_(pixelsHigh),
      contentScale_(contentScale > 0.f ? contentScale : 1.f) {}

// A 200 by 100 pixel picture loaded at scale 2 measures 100 by 50 points.
Size Texture::getContentSize() const {
    return Size(static_cast<float>(pixelsWide_) / contentScale_,
                static_cast<float>(pixelsHigh_) / contentScale_);
}

void TextureCache::setFactory(TextureFactory* factory) {
    if (factory != factory_) {
        textures_.clear();  // textures belong to the old backend
        undecodable_.clear();
    }
    factory_ = factory;
}

std::vector<Texture*> TextureFactory::loadFromFiles(const std::vector<std::string>& fullPaths,
                                                    float contentScale) {
    std::vector<Texture*> loaded;
    loaded.reserve(fullPaths.size());
    for (const std::string& path : fullPaths) loaded.push_back(loadFromFile(path, contentScale));
    return loaded;
}

std::string TextureCache::find(const std::string& fileName) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(fileName);
    // The lookup adds a false entry on the first miss, which the next line turns true, so later
    // misses of this name stay quiet.
    if (full.empty() && !reportedMissing_[fileName]) {
        reportedMissing_[fileName] = true;
        logLine("picture not found: %s", fileName.c_str());
    }
    return full;
}

void TextureCache::keep(const std::string& fullPath, Texture* loaded) {
    if (!loaded) {
        undecodable_.insert(fullPath);  // the factory said why; once is enough
        return;
    }
    loaded->setPath(fullPath);
    textures_[fullPath] = loaded;
    loaded->release();  // the factory's reference; the cache keeps its own
}

Texture* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    const std::string full = find(fileName);
    if (full.empty()) return nullptr;
    if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
    if (!factory_ || undecodable_.contains(full)) return nullptr;
    keep(full, factory_->loadFromFile(full, Director::getInstance()->getContentScaleFactor()));
    // After a failed load there is no entry, so this gives null.
    return getTextureForPath(full);
}

std::vector<Texture*> TextureCache::addImages(const std::vector<std::string>& fileNames) {
    std::vector<std::string> fulls;
    fulls.reserve(fileNames.size());
    std::vector<std::string> toLoad;
    for (const std::string& name : fileNames) {
        fulls.push_back(name.empty() ? std::string() : find(name));
        const std::string& full = fulls.back();
        if (full.empty() || textures_.contains(full) || undecodable_.contains(full)) continue;
        // Two names may resolve to one path, which is then loaded once: a.png, b.png, a.png make
        // two loads and three results.
        if (std::find(toLoad.begin(), toLoad.end(), full) == toLoad.end()) toLoad.push_back(full);
    }
    if (factory_ && !toLoad.empty()) {
        const std::vector<Texture*> loaded =
            factory_->loadFromFiles(toLoad, Director::getInstance()->getContentScaleFactor());
        // If the factory returns fewer entries than asked for, the rest count as undecodable.
        for (std::size_t i = 0; i < toLoad.size(); ++i)
            keep(toLoad[i], i < loaded.size() ? loaded[i] : nullptr);
    }
    std::vector<Texture*> result;
    result.reserve(fulls.size());
    // Empty paths have no entry and give null, so the result keeps the length and order of
    // fileNames.
    for (const std::string& full : fulls) result.push_back(getTextureForPath(full));
    return result;
}

Texture* TextureCache::getTextureForPath(const std::string& fullPath) const {
    auto it = textures_.find(fullPath);
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::getTextureForKey(const std::string& fileName) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(fileName);
    auto it = textures_.find(full);
    return it == textures_.end() ? nullptr : it->second.get();
}

// Forgetting a failed decode as well lets the next addImage try the file again.
void TextureCache::removeTextureForKey(const std::string& fileName) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(fileName);
    textures_.erase(full);
    undecodable_.erase(full);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    reportedMissing_.clear();
    undecodable_.clear();
}

}  // namespace engine
