# Writes the site's service worker from its template: the files it keeps,
# and a hash of them all, which names its cache.
#   cmake -DSITE=<folder> -DTEMPLATE=<sw.js.in> -DFILES=<names> -P ServiceWorker.cmake
set(hashes "")
set(list "\"./\"")
foreach(file IN LISTS FILES)
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND hashes "${hash} ${file}\n")
    string(APPEND list ", \"${file}\"")
endforeach()
string(SHA256 all "${hashes}")
string(SUBSTRING "${all}" 0 16 RUKATTO_FILES_HASH)
set(RUKATTO_FILES "${list}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
