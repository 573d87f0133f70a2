#pragma once

#include <string>

namespace engine {

/// Linked programs kept on disk from one run to the next. Compiling and linking the first
/// program of a run costs a driver several milliseconds (its compiler's own start-up); giving
/// it back the program it linked last time costs a fraction of one. One file per program in a
/// directory of the caller's, named after the driver (vendor, renderer, version) and the
/// program's sources and attribute bindings, so a new driver or a changed shader simply finds
/// no file. Used only where the driver offers program binaries (OpenGL 4.1,
/// GL_ARB_get_program_binary or, on a phone, GL_OES_get_program_binary) with at least one
/// format. A file that is damaged (its check sum), or that the driver refuses, is linked
/// from the sources again and replaced. Every failure is silent: it is only a cache.
///
/// Main thread, in the context the programs belong to.

/// Where programs are kept; empty (the default) keeps none. The directory is made when the
/// first program is stored.
void setProgramCacheDirectory(const std::string& dir);

/// The cache's name for a program of these sources (as the compiler gets them) and these
/// attribute bindings (any text that tells them apart) in the current context's driver.
std::string programCacheKey(const std::string& vertexSource, const std::string& fragmentSource,
                            const std::string& bindings);

/// A program made from the binary kept for `key`, linked as from its sources; 0 when the cache
/// is off, none is kept, the driver offers no program binaries or refuses the one kept.
unsigned int loadProgramBinary(const std::string& key);

/// Before the link: asks the driver to keep the program's binary for storeProgramBinary (where
/// the driver has such a hint).
void prepareProgramBinary(unsigned int program);

/// Keeps the binary of `program` (linked a moment ago) for `key`, written to a file of its own
/// name and put in place whole. Nothing when the cache is off or the driver offers no
/// binaries.
void storeProgramBinary(unsigned int program, const std::string& key);

}  // namespace engine
