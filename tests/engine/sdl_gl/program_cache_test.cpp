// Linked programs kept on disk for the next run: a program built again comes from its file,
// a damaged file is linked again from the sources and replaced, and with no directory nothing
// is kept.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/shader.h"
#include "engine/core/sprite.h"
#include "engine/sdl_gl/gl_program.h"
#include "engine/sdl_gl/gl_program_cache.h"
#include "tests/support/gl_test.h"

namespace {

namespace fs = std::filesystem;

const char* const kPlainFragment = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }
)";

// The same with a uniform of its own, which tells the two programs apart.
const char* const kProbeFragment = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_probe;
void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord) * u_probe; }
)";

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) files.push_back(entry.path());
    return files;
}

class ProgramCacheTest : public gltest::GlFixture {
  protected:
    void tearDownWorld() override { engine::setProgramCacheDirectory(""); }

    /// Whether a program built now from the probe's sources has the probe's uniform (false
    /// when it does not build).
    static bool hasProbe(const char* fragment) {
        std::string error;
        std::unique_ptr<engine::GlProgram> p =
            engine::GlProgram::build(engine::kDefaultVertexShader, fragment, error);
        EXPECT_TRUE(p) << error;
        return p && p->uniformLocation("u_probe") >= 0;
    }
};

TEST_F(ProgramCacheTest, ProgramsComeBackFromTheirFilesAndDamagedOnesAreLinkedAgain) {
    const fs::path dir = dir_ / "programs";
    engine::setProgramCacheDirectory(dir.string());
    EXPECT_FALSE(hasProbe(kPlainFragment));
    const std::vector<fs::path> first = filesIn(dir);
    if (first.empty()) GTEST_SKIP() << "the driver offers no program binaries";
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(hasProbe(kProbeFragment));
    const std::vector<fs::path> both = filesIn(dir);
    ASSERT_EQ(both.size(), 2u);
    const fs::path plainFile = first[0];
    const fs::path probeFile = both[0] == plainFile ? both[1] : both[0];
    const std::string plain = bytesOf(plainFile);
    const std::string probe = bytesOf(probeFile);

    // Built again, a program is what its file holds.
    write(plainFile, probe);
    EXPECT_TRUE(hasProbe(kPlainFragment));
    write(plainFile, plain);
    EXPECT_FALSE(hasProbe(kPlainFragment));

    // Damaged (a byte of the program changed, cut short, empty, not ours): linked from the
    // sources again, and the file replaced by one that loads.
    std::string flipped = probe;
    flipped[flipped.size() / 2] = static_cast<char>(~flipped[flipped.size() / 2]);
    for (const std::string& damaged :
         {flipped, probe.substr(0, 10), std::string(), std::string(64, 'x')}) {
        SCOPED_TRACE(damaged.size());
        write(probeFile, damaged);
        EXPECT_TRUE(hasProbe(kProbeFragment));
        EXPECT_NE(bytesOf(probeFile), damaged);
        write(plainFile, bytesOf(probeFile));  // the new file is a program that loads
        EXPECT_TRUE(hasProbe(kPlainFragment));
        write(plainFile, plain);
    }
    EXPECT_EQ(filesIn(dir).size(), 2u);  // no file left half written

    // A frame drawn with the renderer's own program from its file looks as it should.
    renderer_.releaseGl();
    render();
    renderer_.releaseGl();
    auto* sprite = engine::Sprite::createWithTexture(solid("grey.png", 8, 8, {100, 100, 100, 255}));
    sprite->setPosition(engine::Vec2(100.f, 150.f));
    scene_->addChild(sprite);
    EXPECT_TRUE(gltest::near(at(render(), 100.f, 150.f), {100, 100, 100}));

    // Without a directory nothing is kept.
    engine::setProgramCacheDirectory("");
    fs::remove_all(dir);
    EXPECT_TRUE(hasProbe(kProbeFragment));
    EXPECT_FALSE(fs::exists(dir));
}

}  // namespace
