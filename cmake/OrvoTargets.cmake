# Helpers that keep every library, program and test built the same way.

# Two precompiled headers serve the whole build: one for every library and program, one (with the test
# framework) for every test program. Each is built once and reused, so a compile pays for loading it
# rather than for parsing the standard library and Qt again. Only system headers go in, so editing our
# own headers never rebuilds them.
set(ORVO_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <expected> <functional> <limits> <map>
    <memory> <mutex> <numbers> <optional> <set> <string> <unordered_map> <utility> <variant> <vector>
    <QByteArray> <QString> <QStringList> <QList> <QHash> <QSet> <QVariant> <QVariantMap> <QJsonDocument>
    <QJsonObject> <QJsonArray> <QJsonValue> <QDir> <QFile> <QFileInfo> <QObject> <QPointer> <QTimer> <QUrl>
    <QDateTime> <QRegularExpression> <QCoreApplication> <QThread> <QMutex>
    <QImage> <QPainter> <QPainterPath> <QColor> <QFont> <QRectF> <QPointF> <QSizeF> <QTransform>
    <QLinearGradient> <QGuiApplication> <QWidget>
    <QDBusConnection> <QDBusMessage>)
set(ORVO_TEST_PCH_HEADERS ${ORVO_PCH_HEADERS} <QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)

# Every target compiles its sources in unity translation units of this many files. Loading the
# precompiled header costs a few seconds of a compile whatever the file, and most of our files take
# far less than that to compile; a batch pays for it once, and is small enough to keep every core busy.
set(ORVO_UNITY_BATCH 8 CACHE STRING "Sources per unity translation unit (0: every source on its own)")
if(ORVO_UNITY_BATCH GREATER 0)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ORVO_UNITY_BATCH})
  # A type in one file's anonymous namespace stays that file's own inside a unity source; GCC's
  # warning about other files' types holding it says nothing there.
  add_compile_options(-Wno-subobject-linkage)
endif()

set(_pch_dir "${CMAKE_BINARY_DIR}/pch")
file(MAKE_DIRECTORY "${_pch_dir}")
file(CONFIGURE OUTPUT "${_pch_dir}/pch.cpp" CONTENT "// The precompiled header's own translation unit.\n")
# A compile may use a precompiled header only if every macro defined when the header was built is
# defined alike, so the header sees Qt Core's macros (every target links Qt Core) and only the include
# folders of the other modules, not the macros that name them.
function(_orvo_pch_target name)
  add_library(${name} STATIC "${_pch_dir}/pch.cpp")
  target_link_libraries(${name} PRIVATE Qt6::Core ${ARGN})
  foreach(_module Gui Widgets DBus)
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::${_module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()
_orvo_pch_target(OrvoPch)
target_precompile_headers(OrvoPch PRIVATE ${ORVO_PCH_HEADERS})
if(ORVO_BUILD_TESTS)
  _orvo_pch_target(OrvoTestPch GTest::gtest GTest::gmock)
  target_precompile_headers(OrvoTestPch PRIVATE ${ORVO_TEST_PCH_HEADERS})
endif()

# orvo_sources(<var> <dir>): every .cpp/.h below <dir>, except tests/, benchmarks/ and TestSupport/ folders.
function(orvo_sources var dir)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  list(FILTER _all EXCLUDE REGEX "/tests/")
  list(FILTER _all EXCLUDE REGEX "/benchmarks/")
  list(FILTER _all EXCLUDE REGEX "/TestSupport/")
  set(${var} ${_all} PARENT_SCOPE)
endfunction()

# orvo_pch(<target> [TEST]): the target compiles against the shared precompiled header.
function(orvo_pch target)
  if("TEST" IN_LIST ARGN)
    target_precompile_headers(${target} REUSE_FROM OrvoTestPch)
  else()
    target_precompile_headers(${target} REUSE_FROM OrvoPch)
  endif()
endfunction()

# orvo_library(<name> DIR <dir> LIBS <libs...> [EXCLUDE <subfolders...>])
# EXCLUDE leaves out subfolders that build something else (a build-time tool, say).
function(orvo_library name)
  cmake_parse_arguments(A "" "DIR" "LIBS;EXCLUDE" ${ARGN})
  orvo_sources(_src "${A_DIR}")
  foreach(_sub IN LISTS A_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "^${A_DIR}/${_sub}/")
  endforeach()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC "${A_DIR}")
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  orvo_pch(${name})
endfunction()

# orvo_test_support(<name> DIR <dir> LIBS <libs...>)
# A library's test doubles, kept in its TestSupport/ folder so that no program carries them: a library
# of their own that only the tests and benchmarks link.
function(orvo_test_support name)
  if(NOT ORVO_BUILD_TESTS AND NOT ORVO_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(A "" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${A_DIR}/*.cpp" "${A_DIR}/*.h")
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC "${A_DIR}")
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  orvo_pch(${name})
endfunction()

# orvo_test(<name> DIR <tests dir> LIBS <libs...> [GUI] [DBUS] [WIDGETS] [XVFB] [WM] [SHARDS <n>] [TWICE <filter>]
#            [LOCKS <resources...>])
# One test executable per library; GUI tests get an offscreen QGuiApplication, DBUS tests their own session bus,
# XVFB tests a virtual X server of their own (the browser engine renders nothing on the offscreen platform),
# WM tests a 1920x1080 virtual X server with a window manager (openbox, no compositing manager) and a session bus.
# SHARDS splits a long program into that many CTest entries, each running its share of the cases in a
# process of its own, so that `ctest -j` spreads it over the cores. TWICE adds the entry <name>-2x, which
# runs the cases the GoogleTest filter names once more at twice the scale (QT_SCALE_FACTOR=2).
#
# An XVFB program keeps its X server and the browser engine's processes busy beside itself: it takes two
# of ctest's slots, so that on a small machine these programs take turns instead of starving one another,
# and it starts early, since it is among the longest. LOCKS names resources the program may not share
# with another running at the same time (see ORVO_PROGRAM_PROCESSES).
# Tests that start the real main program, and tests that ask the process table whether it runs (a copy
# that runs counts as the program running), take turns: neither may see the other's copy.
set(ORVO_PROGRAM_PROCESSES rudodor-processes)

function(orvo_test name)
  if(NOT ORVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GUI;DBUS;WIDGETS;XVFB;WM" "DIR;SHARDS;TWICE" "LIBS;LOCKS" ${ARGN})
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${A_DIR}/*.cpp" "${A_DIR}/*.h")
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  if(A_WIDGETS)
    target_link_libraries(${name} PRIVATE OrvoTestMainWidgets)
  elseif(A_GUI)
    target_link_libraries(${name} PRIVATE OrvoTestMainGui)
  else()
    target_link_libraries(${name} PRIVATE OrvoTestMainCore)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock)
  target_include_directories(${name} PRIVATE "${A_DIR}")
  target_compile_definitions(${name} PRIVATE ORVO_TEST_DATA_DIR="${A_DIR}/data" ORVO_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  orvo_pch(${name} TEST)
  set(_command $<TARGET_FILE:${name}>)
  set(_platform offscreen)
  if(A_WM)
    set(_platform xcb)
    set(_command xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "${PROJECT_SOURCE_DIR}/scripts/with-window-manager"
                 $<TARGET_FILE:${name}>)
  elseif(A_XVFB)
    set(_platform xcb)
    set(_command xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
  elseif(A_DBUS)
    set(_command dbus-run-session -- $<TARGET_FILE:${name}>)
  endif()
  set(_env "QT_QPA_PLATFORM=${_platform};RUDODOR_RESOURCES=${ORVO_RESOURCE_DIR};QT_LOGGING_RULES=qt.qpa.*=false")
  set(_load TIMEOUT 600)
  if(A_XVFB OR A_WM)
    set(_load TIMEOUT 900 PROCESSORS 2 COST 200)
  endif()
  if(A_LOCKS)
    list(APPEND _load RESOURCE_LOCK "${A_LOCKS}")
  endif()
  if(A_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${_command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}" ${_load})
  else()
    math(EXPR _last "${A_SHARDS} - 1")
    foreach(_i RANGE ${_last})
      math(EXPR _n "${_i} + 1")
      set(_test "${name}-${_n}of${A_SHARDS}")
      add_test(NAME ${_test} COMMAND ${_command})
      # The long shards start first, so the short programs fill the cores around them.
      set_tests_properties(${_test} PROPERTIES
        ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${_i}"
        COST 100 ${_load})
    endforeach()
  endif()
  if(A_TWICE)
    add_test(NAME ${name}-2x COMMAND ${_command} --gtest_filter=${A_TWICE})
    set_tests_properties(${name}-2x PROPERTIES ENVIRONMENT "${_env};QT_SCALE_FACTOR=2" ${_load})
  endif()
endfunction()
