# Shared build settings: strict warnings everywhere, optional sanitizers, and one helper
# that turns a folder of sources into a library so modules stay small and self-describing.

set(LL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)

if(LL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# ll_module(NAME DIR <folder> [DEPS <targets>...])
# Builds every .cpp directly inside <folder> into a static library NAME, but main.cpp: that is
# a program's entry point, which its own add_executable builds and links to the library, and
# the files a build names in LL_SOURCES_LEFT_OUT (the browser build's: see cmake/Web.cmake).
function(ll_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(LL_SOURCES_LEFT_OUT)
    list(REMOVE_ITEM srcs ${LL_SOURCES_LEFT_OUT})
  endif()
  if(NOT srcs)
    # Header-only so far: still a target, so dependants link the same way.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${LL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# ll_test(NAME DIR <folder> [DEPS <targets>...] [LABELS <labels>...])
# One GoogleTest executable from every .cpp in <folder>, registered with CTest.
function(ll_test name)
  # SERIAL: each test runs alone (it keeps real time, which a loaded machine would upset).
  cmake_parse_arguments(T "SERIAL" "DIR" "DEPS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${LL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(TARGET ll_test_support)
    target_link_libraries(${name} PRIVATE ll_test_support)
  endif()
  target_compile_definitions(${name} PRIVATE LL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             LL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(T_SERIAL)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}"
                         RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
