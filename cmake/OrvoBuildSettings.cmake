# Reads Config/Orvo.xcconfig (plain "KEY = value" lines, "//" comments) into ORVO_SETTING_<KEY> variables,
# and writes a header that the Bundle layer serves as information-property-list values.
set(_xcconfig "${CMAKE_SOURCE_DIR}/Config/Orvo.xcconfig")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_xcconfig}")
file(STRINGS "${_xcconfig}" _lines)
set(ORVO_SETTING_KEYS "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^[ \t]*//" OR _line MATCHES "^[ \t]*$")
    continue()
  endif()
  if(_line MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*(.*[^ \t]|)[ \t]*$")
    set(ORVO_SETTING_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    list(APPEND ORVO_SETTING_KEYS ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT ORVO_SETTING_APP_GROUP_ID)
  message(FATAL_ERROR "APP_GROUP_ID is missing from Config/Orvo.xcconfig")
endif()

set(_entries "")
foreach(_key IN LISTS ORVO_SETTING_KEYS)
  string(REPLACE "\\" "\\\\" _v "${ORVO_SETTING_${_key}}")
  string(REPLACE "\"" "\\\"" _v "${_v}")
  string(APPEND _entries "    {\"${_key}\", \"${_v}\"},\n")
endforeach()
set(ORVO_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
file(CONFIGURE OUTPUT "${ORVO_GENERATED_DIR}/OrvoBuildSettings.inc" CONTENT
"// Generated from Config/Orvo.xcconfig; do not edit.
${_entries}")
