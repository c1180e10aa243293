# Reads a folder setting from the application settings file the build ships
# (resources/app/QV.ini, kept plain in the source tree) so that files the build places into
# the application folder land where the program will look for them.
# quorvel_setting_folder(<out-var> <key> <fallback>): the value with "\" turned into "/".
function(quorvel_setting_folder out key fallback)
  set(value "${fallback}")
  file(GLOB ini_candidates ${CMAKE_SOURCE_DIR}/resources/app/[Qq][Vv].[Ii][Nn][Ii])
  if(ini_candidates)
    list(GET ini_candidates 0 ini)
    file(STRINGS ${ini} lines)
    foreach(line ${lines})
      if(line MATCHES "^[ \t]*${key}[ \t]*=[ \t]*(.*)$")
        string(STRIP "${CMAKE_MATCH_1}" found)
        if(NOT found STREQUAL "")
          set(value "${found}")
        endif()
        break()
      endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ini})
  endif()
  string(REPLACE "\\" "/" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
