#include "engine/core/texture.h"

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/log.h"

namespace engine {

Texture::Texture(int pixelsWide, int pixelsHigh, float contentScale)
    : pixelsWide_(pixelsWide),
      pixelsHigh_(pixelsHigh),
      contentScale_(contentScale > 0.f ? contentScale : 1.f) {}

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

Texture* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(fileName);
    if (full.empty()) {
        if (!reportedMissing_[fileName]) {
            reportedMissing_[fileName] = true;
            logLine("picture not found: %s", fileName.c_str());
        }
        return nullptr;
    }
    if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
    if (!factory_ || undecodable_.contains(full)) return nullptr;
    Texture* t = factory_->loadFromFile(full, Director::getInstance()->getContentScaleFactor());
    if (!t) {
        undecodable_.insert(full);  // the factory said why; once is enough
        return nullptr;
    }
    t->setPath(full);
    textures_[full] = t;
    t->release();  // the factory's reference; the cache keeps its own
    return t;
}

Texture* TextureCache::getTextureForKey(const std::string& fileName) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(fileName);
    auto it = textures_.find(full);
    return it == textures_.end() ? nullptr : it->second.get();
}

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
