# Fails when a file of a folder includes a header it may not see. Run by the build before the
# folder's library is compiled:
#   cmake -DFOLDER=screens -DALLOWED="core;platform;calendar;base" -DSOURCE_DIR=... -DSTAMP=... -P
# A file may include its own folder and the folders named in ALLOWED, each of them alone and not
# its subfolders; with -DRECURSE=ON the folder's subfolders are checked too, and may include one
# another. In screens/ each screen is a room of its own: a file there includes only the headers
# whose names start like its own (digital_..., analog_...), so no screen sees another. The one
# composition root, src/main.cpp, which wires the platform layer to the core, is in no folder.
cmake_policy(VERSION 3.25)
if(RECURSE)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${FOLDER}/*.h ${SOURCE_DIR}/${FOLDER}/*.cpp)
else()
  file(GLOB files ${SOURCE_DIR}/${FOLDER}/*.h ${SOURCE_DIR}/${FOLDER}/*.cpp)
endif()
set(errors "")
foreach(f IN LISTS files)
  file(RELATIVE_PATH path ${SOURCE_DIR} ${f})
  get_filename_component(name ${f} NAME)
  string(REGEX REPLACE "_.*" "" room ${name})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    get_filename_component(dir "${header}" DIRECTORY)
    if(dir STREQUAL FOLDER OR (RECURSE AND dir MATCHES "^${FOLDER}/"))
      if(FOLDER STREQUAL "screens")
        get_filename_component(hname ${header} NAME)
        string(REGEX REPLACE "_.*" "" hroom ${hname})
        if(NOT hroom STREQUAL room)
          string(APPEND errors "  ${path}: includes ${header}, another screen's\n")
        endif()
      endif()
    elseif(NOT dir IN_LIST ALLOWED)
      list(JOIN ALLOWED ", " allowed)
      string(APPEND errors "  ${path}: includes ${header}; ${FOLDER}/ may see only ${FOLDER}/ "
                           "and ${allowed}\n")
    endif()
  endforeach()
endforeach()
if(errors)
  message(FATAL_ERROR "Includes against the direction of the dependencies:\n${errors}")
endif()
file(TOUCH ${STAMP})
