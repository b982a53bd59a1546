# Writes the local date to FILE, leaving the file untouched when it already
# holds it, so that what depends on it is made again only on another day.
string(TIMESTAMP day "%Y-%m-%d")
if(EXISTS ${FILE})
  file(READ ${FILE} old)
  if(old STREQUAL "${day}\n")
    return()
  endif()
endif()
file(WRITE ${FILE} "${day}\n")
