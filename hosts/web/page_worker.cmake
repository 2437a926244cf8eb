# Writes the page's service worker, FOLDER/worker.js, from TEMPLATE: the page's FILES (names in
# FOLDER, joined by commas) that it keeps, and its version, a hash of their names and bytes and
# of the template, so that a build that changes any of them makes a new worker, and with it a new
# cache.
#   cmake -DTEMPLATE=page/worker.js.in -DFOLDER=DIR -DFILES=index.html,page.js -P page_worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(hashed "")
set(quoted "")
foreach(file ${files})
  if(NOT EXISTS ${FOLDER}/${file})
    message(FATAL_ERROR "the page has no ${file} in ${FOLDER}")
  endif()
  file(SHA256 ${FOLDER}/${file} sum)
  string(APPEND hashed "${file} ${sum}\n")
  list(APPEND quoted "'${file}'")
endforeach()
file(SHA256 ${TEMPLATE} sum)
string(APPEND hashed "worker ${sum}\n")
string(SHA256 version "${hashed}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
list(JOIN quoted ", " PAGE_FILES)
configure_file(${TEMPLATE} ${FOLDER}/worker.js @ONLY)
