# The include check on small trees of its own: each row writes one file with one include, runs the
# check on a folder as the build does, and says whether it must pass.
#   cmake -DCHECK=<cmake/check_includes.cmake> -DWORK=<scratch folder> -P check_includes_test.cmake
cmake_policy(VERSION 3.25)

# row: name | folder checked | recursive | allowed folders (comma-separated) | file | include | passes
set(rows
    "a window may include the draw folder and the interfaces|platform/qt|ON|platform,base|platform/qt/window/w.cpp|platform/qt/draw/d.h|1"
    "a window may not include the core|platform/qt|ON|platform,base|platform/qt/window/w.cpp|app/desk_clock.h|0"
    "nor the settings|platform/qt|ON|platform,base|platform/qt/window/w.h|settings/settings_io.h|0"
    "an interface may include base|platform|OFF|base|platform/clock.h|base/local_time.h|1"
    "an interface may not include the calendar|platform|OFF|base|platform/clock.h|calendar/moment_texts.h|0"
    "the core sees the interfaces but not the Qt layer|core|OFF|platform,calendar,base|core/c.cpp|platform/qt/qt_surface.h|0"
    "without RECURSE a subfolder is not the folder's own|core|OFF|platform,calendar,base|core/c.cpp|core/sub/s.h|0"
    "nor a subfolder of an allowed folder|core|OFF|platform,calendar,base|core/c.cpp|platform/qt/window/clock_window.h|0"
    "a main.cpp inside a folder is checked like any file of it|app|OFF|screens,core,platform,base|app/main.cpp|platform/qt/window/clock_window.h|0"
    "another file of app is not|app|OFF|screens,core,platform,base|app/launch.cpp|platform/qt/window/clock_window.h|0"
    "a screen may not see another screen|screens|OFF|core,platform,base|screens/digital_clock.cpp|screens/analog_clock.h|0"
    "but its own room|screens|OFF|core,platform,base|screens/digital_clock.cpp|screens/digital_layout.h|1")

set(failures "")
set(n 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 folder)
  list(GET fields 2 recurse)
  list(GET fields 3 allowed)
  list(GET fields 4 file)
  list(GET fields 5 include)
  list(GET fields 6 passes)
  string(REPLACE "," ";" allowed "${allowed}")
  math(EXPR n "${n} + 1")
  set(tree ${WORK}/row${n})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${file} "// A file of the fixture.\n#include \"${include}\"\n#include <vector>\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DALLOWED=${allowed}" -DRECURSE=${recurse}
            -DSOURCE_DIR=${tree} -DSTAMP=${tree}/stamp -P ${CHECK}
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(passes AND NOT rc EQUAL 0)
    string(APPEND failures "  ${name}: refused\n${err}\n")
  elseif(NOT passes AND rc EQUAL 0)
    string(APPEND failures "  ${name}: let through\n")
  elseif(NOT passes AND NOT err MATCHES "${file}: includes ${include}")
    string(APPEND failures "  ${name}: the message does not name the file and the include\n${err}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The include check is wrong on these rows:\n${failures}")
endif()
message(STATUS "${n} rows as expected")
