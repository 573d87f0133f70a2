# The browser build (emcmake cmake ... -DLL_WEB_PREFIX=<dir>): the same libraries of the tree,
# compiled to WebAssembly with Emscripten and linked against the static libraries that
# tools/web/build-libs.sh builds from Debian's sources into LL_WEB_PREFIX. Emscripten's own
# "ports" (-sUSE_SDL=2 and the like, and -lSDL2, which selects them) would download at build
# time, so every library is linked here by its full path. The desktop's targets keep their
# names (PkgConfig::SDL2 ...), so the folders' build files are the same for both builds.

set(LL_WEB_PREFIX "" CACHE PATH "Where tools/web/build-libs.sh installed the libraries")
if(NOT EXISTS "${LL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "LL_WEB_PREFIX (${LL_WEB_PREFIX}) holds no libSDL2.a: run ./web")
endif()

# One imported target per library, as pkg-config and find_package name them on the desktop.
function(ll_web_library target)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib IN LISTS L_LIBS)
    list(APPEND files ${LL_WEB_PREFIX}/lib/${lib})
  endforeach()
  set(dirs)
  foreach(dir IN LISTS L_INCLUDES)
    list(APPEND dirs ${LL_WEB_PREFIX}/include/${dir})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${files};${L_DEPS}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${dirs}")
endfunction()

ll_web_library(PkgConfig::SDL2 LIBS libSDL2.a INCLUDES .)
# Emscripten puts its own SDL 1.2 headers (include/SDL of its system root) before every
# system directory: SDL2's must come before them, as an ordinary -I.
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_COMPILE_OPTIONS
             "-I${LL_WEB_PREFIX}/include/SDL2")
ll_web_library(PkgConfig::SDL2_IMAGE LIBS libSDL2_image.a DEPS PkgConfig::SDL2)
ll_web_library(PkgConfig::FREETYPE LIBS libfreetype.a INCLUDES freetype2)
ll_web_library(PkgConfig::SDL2_TTF LIBS libSDL2_ttf.a DEPS PkgConfig::SDL2 PkgConfig::FREETYPE)
# SDL_mixer is linked (a page cannot load a library the way a desktop program does).
ll_web_library(PkgConfig::SDL2_MIXER LIBS libSDL2_mixer.a DEPS PkgConfig::SDL2)
ll_web_library(PkgConfig::SQLITE3 LIBS libsqlite3.a INCLUDES .)
ll_web_library(PkgConfig::TINYXML2 LIBS libtinyxml2.a INCLUDES .)
set(SDL2_MIXER_INCLUDE_DIRS ${LL_WEB_PREFIX}/include/SDL2)
# What the browser has in place of them: fonts come with the page (engine/web), WebGL is
# Emscripten's own, and there is no X server nor a thread library to link.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
add_library(X11::X11 INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# WebGL is OpenGL ES 2.0. Threads fail over to the calling thread (every std::thread the
# engine starts is caught and run in place), which needs exceptions.
add_compile_definitions(LL_GLES2)
# Helpers that only the desktop's OpenGL calls are left unused by the GL ES one.
list(APPEND LL_WARNINGS -Wno-unused-function)
# Emscripten's EM_ASM blocks are JavaScript, whose $0, $1 ... name the arguments.
list(APPEND LL_WARNINGS -Wno-dollar-in-identifier-extension)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The floating-point std::to_chars and std::from_chars that Emscripten's libc++ lacks.
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/engine/web/charconv_floats.h")

# Sources the browser build leaves out, each replaced by one of engine/web: fontconfig's
# font lookup, loading SDL_mixer at run time, and ALSA's quieting (both through dlopen).
set(LL_SOURCES_LEFT_OUT
    ${PROJECT_SOURCE_DIR}/engine/text/font_resolver.cpp
    ${PROJECT_SOURCE_DIR}/engine/sdl_gl/mixer_library.cpp
    ${PROJECT_SOURCE_DIR}/engine/sdl_gl/alsa_quiet.cpp)
