#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

/// Backend-owned data attached to an engine object (a GL texture, a compiled program).
class BackendResource {
  public:
    virtual ~BackendResource() = default;
};

/// A picture in memory. Its size in points is its pixel size divided by the content scale
/// factor in force when it was loaded.
class Texture : public Ref {
  public:
    Texture(int pixelsWide, int pixelsHigh, float contentScale);

    [[nodiscard]] int getPixelsWide() const { return pixelsWide_; }
    [[nodiscard]] int getPixelsHigh() const { return pixelsHigh_; }
    [[nodiscard]] Size getContentSize() const;
    [[nodiscard]] float getContentScale() const { return contentScale_; }
    [[nodiscard]] const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    /// Set by the backend that made the texture.
    [[nodiscard]] BackendResource* getBackendResource() const { return backend_.get(); }
    void setBackendResource(std::unique_ptr<BackendResource> r) { backend_ = std::move(r); }

  private:
    int pixelsWide_;
    int pixelsHigh_;
    float contentScale_;
    std::string path_;
    std::unique_ptr<BackendResource> backend_;
};

/// Makes textures for one backend: the headless one reads only the picture's size, the
/// OpenGL one decodes and uploads it. Both calls return a new texture whose one reference
/// belongs to the caller (not autoreleased).
class TextureFactory {
  public:
    virtual ~TextureFactory() = default;
    /// Loads a PNG from a full path; none (and one line on stderr) on failure.
    virtual Texture* loadFromFile(const std::string& fullPath, float contentScale) = 0;
    /// Loads several PNGs: one entry for each path, in their order, as loadFromFile of each
    /// in turn would give it (with its line on stderr for a failure, in the same order). This
    /// one loads them one after another; a backend may decode them side by side. Called from
    /// one thread; the textures are made on it.
    virtual std::vector<Texture*> loadFromFiles(const std::vector<std::string>& fullPaths,
                                                float contentScale);
    /// A texture from straight-alpha RGBA8 pixels, row 0 at the top (labels).
    virtual Texture* createFromPixels(int width, int height, const std::uint8_t* rgba,
                                      float contentScale) = 0;
};

/// Pictures by file name, found through the file utilities' search paths and kept until
/// removed. A picture that is missing is reported once and gives none; one that is there
/// but cannot be decoded is reported once (by the factory) and gives none from then on,
/// until the cache is emptied.
class TextureCache {
  public:
    explicit TextureCache(TextureFactory* factory = nullptr) : factory_(factory) {}
    void setFactory(TextureFactory* factory);
    [[nodiscard]] TextureFactory* getFactory() const { return factory_; }

    /// The texture of `fileName` (a bare name or a path), loading it on first use.
    Texture* addImage(const std::string& fileName);
    /// The textures of `fileNames`, one entry each (none where addImage gives none), with
    /// the pictures not loaded yet loaded together (TextureFactory::loadFromFiles: side by
    /// side, where the backend can). Reports as addImage does: the missing names first, then
    /// the pictures that cannot be decoded, each in the order of the list.
    std::vector<Texture*> addImages(const std::vector<std::string>& fileNames);
    [[nodiscard]] Texture* getTextureForKey(const std::string& fileName) const;
    void removeTextureForKey(const std::string& fileName);
    void removeAllTextures();
    [[nodiscard]] std::size_t size() const { return textures_.size(); }

  private:
    /// The full path of `fileName`; empty (reported once) when it is nowhere.
    std::string find(const std::string& fileName);
    void keep(const std::string& fullPath, Texture* loaded);
    [[nodiscard]] Texture* getTextureForPath(const std::string& fullPath) const;

    TextureFactory* factory_ = nullptr;
    std::map<std::string, RefPtr<Texture>> textures_;  // by full path
    std::map<std::string, bool> reportedMissing_;
    std::set<std::string> undecodable_;  // full paths the factory could not load
};

}  // namespace engine
