# Every parameter name the harness reader accepts must appear in the reference.
# The names come from the reader's own dispatch table, so a new parameter
# without documentation fails here.
file(READ "${SETTER_SOURCE}" source)
string(REGEX MATCHALL "\\{\"[a-z]+\", &ParameterSetter::" entries "${source}")
string(REGEX MATCHALL "same\\(name, \"[a-z]+\"\\)" specials "${source}")
set(names "")
foreach(entry IN LISTS entries specials)
  string(REGEX REPLACE ".*\"([a-z]+)\".*" "\\1" name "${entry}")
  list(APPEND names "${name}")
endforeach()

list(LENGTH names count)
# The table holds well over a dozen names; finding fewer means the pattern no
# longer matches the source and this test would pass vacuously.
if(count LESS 15)
  message(FATAL_ERROR "found only ${count} parameter names in ${SETTER_SOURCE}: ${names}")
endif()

file(READ "${REFERENCE}" reference)
string(TOLOWER "${reference}" reference)
set(missing "")
foreach(name IN LISTS names)
  string(FIND "${reference}" "`${name}`" at)
  if(at EQUAL -1)
    list(APPEND missing "${name}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "parameters missing from ${REFERENCE}: ${missing}")
endif()
message(STATUS "all ${count} harness parameters are in the reference")
