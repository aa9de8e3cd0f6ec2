# Writes the digests of the helper's script, of every file in its framework folder and of its test
# program as a source file, rewritten only when a digest changed.
foreach(_v SCRIPT FRAMEWORK TEST_CLIENT OUTPUT)
  if(NOT DEFINED ${_v})
    message(FATAL_ERROR "GenerateIntegrity.cmake needs -D${_v}=")
  endif()
endforeach()

file(SHA256 "${SCRIPT}" _script)
file(SHA256 "${TEST_CLIENT}" _test)
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${FRAMEWORK}" "${FRAMEWORK}/*")
list(SORT _files)
set(_entries "")
foreach(_f IN LISTS _files)
  file(SHA256 "${FRAMEWORK}/${_f}" _d)
  string(APPEND _entries "        {QStringLiteral(\"${_f}\"), QStringLiteral(\"${_d}\")},\n")
endforeach()

set(_content "// Written when the now-playing helper is built; do not edit.
#include \"NowPlaying/HelperIntegrity.h\"

const HelperIntegrity& HelperIntegrity::shipped()
{
    static const HelperIntegrity values{
        QStringLiteral(\"${_script}\"),
        {
${_entries}        },
        QStringLiteral(\"${_test}\"),
    };
    return values;
}
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _old)
  if(_old STREQUAL _content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${_content}")
