# cmake -DSRC=apps/web/sw.js -DSITE=<site dir> -P StampServiceWorker.cmake
# Writes SITE/sw.js: the source with its version set to a hash of every file of the site and
# its file list set to those files, so that each build is a cache of its own and a new build
# is a new service worker, which the browser installs. Left untouched when nothing changed.
file(READ "${SRC}" sw)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/*")
# The page is cached once, as ./ (the worker answers index.html with it).
list(REMOVE_ITEM files "sw.js" "index.html")
list(FILTER files EXCLUDE REGEX "(^|/)\\.")
# The compressed copies are the same files to a browser: the cache holds what they decode to.
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$")
list(SORT files)
set(digest "${sw}")
set(names "'./'")
foreach(f IN LISTS files)
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND digest "\n${f} ${h}")
  string(APPEND names ", '${f}'")
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING "${version}" 0 16 version)

string(REGEX REPLACE "const VERSION = '[^']*';" "const VERSION = '${version}';" out "${sw}")
string(REGEX REPLACE "const FILES = \\[[^;]*\\];" "const FILES = [${names}];" out "${out}")
if(out STREQUAL sw)
  message(FATAL_ERROR "${SRC}: no VERSION or FILES line to stamp")
endif()
set(old "")
if(EXISTS "${SITE}/sw.js")
  file(READ "${SITE}/sw.js" old)
endif()
if(NOT old STREQUAL out)
  file(WRITE "${SITE}/sw.js" "${out}")
endif()
