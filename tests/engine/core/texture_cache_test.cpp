// Pictures asked for together: the cache gives what it would give for each one on its own, says
// as much about the bad ones, and hands the backend only what it has not loaded yet, at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/texture.h"
#include "engine/headless/headless_texture_factory.h"
#include "engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

/// The headless factory, with a record of what it was asked to load.
class RecordingFactory : public engine::TextureFactory {
  public:
    std::vector<std::vector<std::string>> batches;
    int singles = 0;

    engine::Texture* loadFromFile(const std::string& fullPath, float contentScale) override {
        ++singles;
        return inner_.loadFromFile(fullPath, contentScale);
    }
    std::vector<engine::Texture*> loadFromFiles(const std::vector<std::string>& fullPaths,
                                                float contentScale) override {
        batches.push_back(fullPaths);
        std::vector<engine::Texture*> loaded;
        for (const std::string& path : fullPaths)
            loaded.push_back(inner_.loadFromFile(path, contentScale));
        return loaded;
    }
    engine::Texture* createFromPixels(int width, int height, const std::uint8_t* rgba,
                                      float contentScale) override {
        return inner_.createFromPixels(width, height, rgba, contentScale);
    }

  private:
    engine::HeadlessTextureFactory inner_;
};

/// A PNG header of `w` × `h` (all the headless backend reads).
std::string pngHeader(char w, char h) {
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0", 19) + w + std::string("\0\0\0", 3) +
           h;
}

TEST_F(EngineFixture, PicturesAskedForTogetherComeOutAsEachOnItsOwn) {
    TempDir dir;
    const std::string wide = dir.write("wide.png", pngHeader(3, 2));
    const std::string tall = dir.write("tall.png", pngHeader(2, 5));
    const std::string loaded = dir.write("loaded.png", pngHeader(4, 4));
    const std::string damaged = dir.write("damaged.png", "no picture at all");
    const std::string missing = dir / "missing.png";

    engine::Director* d = engine::Director::getInstance();
    RecordingFactory factory;
    engine::TextureFactory* before = d->getTextureCache().getFactory();
    d->setTextureFactory(&factory);
    engine::TextureCache& cache = d->getTextureCache();
    engine::Texture* early = cache.addImage(loaded);
    ASSERT_NE(early, nullptr);

    const std::vector<std::string> names = {wide, missing, loaded,  "",     damaged,
                                            tall, wide,    missing, damaged};
    ::testing::internal::CaptureStderr();
    const std::vector<engine::Texture*> got = cache.addImages(names);
    const std::string err = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(got.size(), names.size());
    const std::vector<bool> present = {true, false, true, false, false, true, true, false, false};
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(got[i] != nullptr, present[i]);
        EXPECT_EQ(got[i], cache.addImage(names[i]));  // what it gives on its own
    }
    EXPECT_EQ(got[2], early);
    EXPECT_EQ(got[0]->getPixelsWide(), 3);
    EXPECT_EQ(got[5]->getPixelsHigh(), 5);
    // One batch, each file once, none loaded before; one line for each bad one, in order.
    ASSERT_EQ(factory.batches.size(), 1u);
    EXPECT_EQ(factory.batches[0], (std::vector<std::string>{wide, damaged, tall}));
    EXPECT_EQ(factory.singles, 1);  // `loaded`, before
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_LT(err.find(missing), err.find(damaged)) << err;

    // Asked again: nothing to load, nothing more to say.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(cache.addImages(names), got);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(factory.batches.size(), 1u);
    EXPECT_TRUE(cache.addImages({}).empty());

    cache.removeAllTextures();
    d->setTextureFactory(before);
}

}  // namespace
