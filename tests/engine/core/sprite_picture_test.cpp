// Sprites made from picture files that cannot be used: the caller gets none and the player's
// terminal gets one line per picture, however often the game asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

struct BadPicture {
    const char* name;
    const char* content;  // null: no file at all
};
void PrintTo(const BadPicture& c, std::ostream* os) { *os << c.name; }

class SpritePicture : public EngineFixture, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(SpritePicture, GivesNoSpriteAndOneLineNamingThePicture) {
    TempDir dir;
    const BadPicture& c = GetParam();
    const std::string path =
        c.content ? dir.write(std::string(c.name) + ".png", c.content) : dir / "absent.png";
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(engine::Sprite::create(path), nullptr) << i;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_EQ(engine::Director::getInstance()->getTextureCache().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpritePicture,
                         ::testing::Values(BadPicture{"missing", nullptr}, BadPicture{"empty", ""},
                                           BadPicture{"text", "this is no picture at all"},
                                           BadPicture{"truncated", "\x89PNG\r\n\x1a\n"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EngineFixture, APictureThatAppearsLaterIsFoundThen) {
    TempDir dir;
    const std::string path = dir / "late.png";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(engine::Sprite::create(path), nullptr);
    ::testing::internal::GetCapturedStderr();
    // A 3 × 2 PNG header is all the headless backend reads.
    const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x02", 24);
    dir.write("late.png", header);
    engine::Sprite* s = engine::Sprite::create(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), engine::Size(3.f, 2.f));
}

}  // namespace
