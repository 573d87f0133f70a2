# cmake -DSITE=<dir> -DTEMPLATE=<service-worker.js> -P service_worker.cmake
# Writes <dir>/service-worker.js from the template, with the list of the files it caches for
# playing offline and a cache name made from their contents.
set(files index.html shell.js manifest.webmanifest lattice-leap.js lattice-leap.wasm
          lattice-leap.data icons/lattice-leap-192.png icons/lattice-leap-256.png
          icons/lattice-leap-512.png)
set(sums "")
set(list "")
foreach(f ${files})
  file(MD5 ${SITE}/${f} sum)
  string(APPEND sums ${sum})
  string(APPEND list "  './${f}',\n")
endforeach()
string(MD5 version "${sums}")
string(SUBSTRING ${version} 0 12 version)
file(READ ${TEMPLATE} text)
string(REPLACE "@CACHE_VERSION@" "${version}" text "${text}")
string(REPLACE "@CACHED_FILES@" "${list}" text "${text}")
file(WRITE ${SITE}/service-worker.js.new "${text}")
file(COPY_FILE ${SITE}/service-worker.js.new ${SITE}/service-worker.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/service-worker.js.new)
