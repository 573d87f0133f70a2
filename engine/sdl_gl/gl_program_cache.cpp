/*
 * Keeps linked GL programs on disk, one file per key, so that a later run can hand the driver its
 * own binary instead of compiling the sources. A key hashes the driver's identity with the shader
 * texts and attribute bindings; loading checks the file's header and check sum before the driver
 * sees it. Failures are silent: loading returns 0 and storing leaves the program as it is, so the
 * caller can always link from source. For a program to be stored, prepareProgramBinary has to run
 * before it is linked and storeProgramBinary after.
 */
#include "engine/sdl_gl/gl_program_cache.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/fnv1a.h"
#include "engine/sdl_gl/gl_functions.h"

namespace engine {

namespace {

// While this is empty the cache is off: load, prepare and store return at once.
std::string gDirectory;

constexpr char kMagic[4] = {'L', 'L', 'P', 'B'};
constexpr std::uint32_t kFileVersion = 1;
// 20 bytes: magic at 0, version at 4, format at 8, check sum at 12, and the binary from 20 on.
constexpr std::size_t kHeaderBytes = 4 + 4 + 4 + 8;  // magic, version, format, check sum
/// A program binary larger than this is not one of ours.
constexpr std::size_t kMaxBinaryBytes = 8u << 20;  // bytes

/// The driver's program binary entry points, looked up once for each context.
struct BinaryFunctions {
    std::uint64_t context = 0;
    bool usable = false;
    PFNGLGETPROGRAMBINARYPROC get = nullptr;
    PFNGLPROGRAMBINARYPROC load = nullptr;
    PFNGLPROGRAMPARAMETERIPROC hint = nullptr;  // none on a phone
};

/// The context's OpenGL version as major × 10 + minor; 0 when it does not say.
int glVersion() {
    int major = 0;
    int minor = 0;
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // "4.1 ..." gives 41. An OpenGL ES string begins with words, so nothing is parsed and the
    // result is 0.
    if (text && std::sscanf(text, "%d.%d", &major, &minor) == 2) return major * 10 + minor;
    return 0;
}

/// A refused binary or a query the driver does not know leaves an error behind: not the
/// renderer's to see (a lost context may keep reporting one, hence the bound).
void clearErrors() {
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// The lookup is repeated only when the context id changes. With no context the result is an
// unusable set of null pointers.
const BinaryFunctions& functions() {
    static BinaryFunctions f;
    const std::uint64_t context = gl::currentContext();
    if (f.context == context) return f;
    f = BinaryFunctions{};
    f.context = context;
    if (context == 0) return f;
#if defined(__ANDROID__) || defined(LL_GLES2)
    if (SDL_GL_ExtensionSupported("GL_OES_get_program_binary")) {
        f.get = reinterpret_cast<PFNGLGETPROGRAMBINARYPROC>(
            SDL_GL_GetProcAddress("glGetProgramBinaryOES"));
        f.load =
            reinterpret_cast<PFNGLPROGRAMBINARYPROC>(SDL_GL_GetProcAddress("glProgramBinaryOES"));
    }
#else
    if (glVersion() >= 41 || SDL_GL_ExtensionSupported("GL_ARB_get_program_binary")) {
        f.get = reinterpret_cast<PFNGLGETPROGRAMBINARYPROC>(
            SDL_GL_GetProcAddress("glGetProgramBinary"));
        f.load = reinterpret_cast<PFNGLPROGRAMBINARYPROC>(SDL_GL_GetProcAddress("glProgramBinary"));
        f.hint = reinterpret_cast<PFNGLPROGRAMPARAMETERIPROC>(
            SDL_GL_GetProcAddress("glProgramParameteri"));
    }
#endif
    // A driver may export both functions and still support no format, so `usable` needs a count
    // above 0; the count stays 0 when a pointer is missing.
    GLint formats = 0;
    if (f.get && f.load) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    clearErrors();
    f.usable = formats > 0;
    return f;
}

std::filesystem::path fileOf(const std::string& key) {
    return std::filesystem::path(gDirectory) / ("program-" + key + ".bin");
}

// Lowest byte first whatever the machine's own order, matching getLe: 1 is written as 01 00 00 00.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint64_t getLe(const char* p, int bytes) {
    std::uint64_t v = 0;
    // Through unsigned char first: where char is signed, a byte 0xF0 would otherwise widen to a
    // negative value and set all the higher bits.
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

}  // namespace

void setProgramCacheDirectory(const std::string& dir) { gDirectory = dir; }

// Needs a current context for glGetString. With the driver's strings in the hash, an updated
// driver looks for another file name instead of getting a binary made by the old one.
std::string programCacheKey(const std::string& vertexSource, const std::string& fragmentSource,
                            const std::string& bindings) {
    std::uint64_t hash = kFnv1aOffsetBasis;
    for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        hash = fnv1a(text ? text : "", hash);
        // The zero byte marks where a part ends, so "ab" then "c" hashes differently from "a" then
        // "bc". The length 1 is explicit because a view built from "\0" alone would be empty.
        hash = fnv1a(std::string_view("\0", 1), hash);
    }
    for (const std::string* part : {&vertexSource, &fragmentSource, &bindings}) {
        hash = fnv1a(*part, hash);
        hash = fnv1a(std::string_view("\0", 1), hash);
    }
    // 16 hex digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

unsigned int loadProgramBinary(const std::string& key) {
    if (gDirectory.empty()) return 0;
    const BinaryFunctions& f = functions();
    if (!f.usable) return 0;
    std::ifstream file(fileOf(key), std::ios::binary);
    if (!file) return 0;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The size test comes first: it guarantees that the header reads after it stay inside `bytes`.
    if (bytes.size() <= kHeaderBytes || bytes.size() > kHeaderBytes + kMaxBinaryBytes ||
        std::memcmp(bytes.data(), kMagic, 4) != 0 || getLe(bytes.data() + 4, 4) != kFileVersion)
        return 0;
    const auto format = static_cast<GLenum>(getLe(bytes.data() + 8, 4));
    const std::string_view binary(bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes);
    // Catches a cut or altered file before its bytes reach the driver.
    if (getLe(bytes.data() + 12, 8) != fnv1a(binary)) return 0;
    const GLuint program = gl::CreateProgram();
    if (program == 0) return 0;
    f.load(program, format, binary.data(), static_cast<GLsizei>(binary.size()));
    // glProgramBinary reports through the link status: a driver that refuses the binary leaves it
    // false, and the 0 returned below sends the caller back to the sources.
    GLint linked = GL_FALSE;
    gl::GetProgramiv(program, GL_LINK_STATUS, &linked);
    clearErrors();
    if (linked == GL_TRUE) return program;
    gl::DeleteProgram(program);
    return 0;
}

// The hint takes effect at the next link, so this must be called before glLinkProgram.
void prepareProgramBinary(unsigned int program) {
    if (gDirectory.empty()) return;
    const BinaryFunctions& f = functions();
    if (f.usable && f.hint) f.hint(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void storeProgramBinary(unsigned int program, const std::string& key) {
    if (gDirectory.empty()) return;
    const BinaryFunctions& f = functions();
    if (!f.usable) return;
    GLint length = 0;
    gl::GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::size_t>(length) > kMaxBinaryBytes) return;
    std::string binary(static_cast<std::size_t>(length), '\0');
    GLsizei got = 0;
    GLenum format = 0;
    f.get(program, length, &got, &format, binary.data());
    clearErrors();
    if (got <= 0) return;
    // Cut to what the driver really wrote, so the check sum and the file hold no padding.
    binary.resize(static_cast<std::size_t>(got));
    std::string out(kMagic, 4);
    putU32(out, kFileVersion);
    putU32(out, format);
    putU64(out, fnv1a(binary));
    out += binary;

    std::error_code error;
    // A failure here is not tested; opening the temporary file then fails and ends the store.
    std::filesystem::create_directories(gDirectory, error);
    const std::filesystem::path target = fileOf(key);
    std::filesystem::path temporary = target;
    // Written under a name with the process id, then renamed: two processes storing the same key
    // don't write into one file, and a reader doesn't find a half-written one under the final
    // name.
    temporary += ".part-" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return;
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        // Flushing brings out write errors such as a full disk while the partial file can still be
        // dropped. The enclosing block closes the file before the rename.
        if (!file.flush()) {
            file.close();
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error) std::filesystem::remove(temporary, error);
}

}  // namespace engine
