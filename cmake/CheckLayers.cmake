# The include check: no file under src/ includes a header of a layer above its own, and no
# subsystem includes another subsystem's header unless that header is a listed interface.
#
# Layers, lowest first: platform < components < core < ui < subsystems < app. A file may include
# its own layer and the layers below. Each other folder of src/ is a subsystem (selection,
# presentations, maps and calculations each hold one family of libraries, which share their
# helpers freely); a subsystem reaches another only through the interface headers listed below,
# small headers that other subsystems may include. Everything else between subsystems goes
# through a seam bound in src/app, the one place that includes every subsystem. The core holds
# no window, so it never includes Qt Widgets by its module path either (its target does not link
# Qt Widgets, so the short form cannot compile there).
#
# Run as: cmake -DSRC=<src folder> -P CheckLayers.cmake
cmake_policy(VERSION 3.16)
if(NOT SRC)
  message(FATAL_ERROR "CheckLayers: pass -DSRC=<the src folder>")
endif()

# The interface headers: what a subsystem publishes for the others to include, by path below src/.
set(interfaces
    # The editor control, the widget the QVEditor library exports to the windows that host it.
    editor/ctlWord.h
    # The indicator list's queries, windowless, which the search window runs as the step does.
    selection/queries/IndicatorQueries.h
    # The number form of class bounds, which the table and map legends share.
    maps/classify/BoundFormat.h
    # The preferences dialog and the metadata sheets browser, as the main window opens them.
    preferences/PreferencesWindows.h
    # The selection steps' lists, as the search window fills them.
    selection/queries/SearchTargets.h)

function(layer_of top out)
  if(top STREQUAL "platform")
    set(${out} 0 PARENT_SCOPE)
  elseif(top STREQUAL "components")
    set(${out} 1 PARENT_SCOPE)
  elseif(top STREQUAL "core")
    set(${out} 2 PARENT_SCOPE)
  elseif(top STREQUAL "ui")
    set(${out} 3 PARENT_SCOPE)
  elseif(top STREQUAL "app")
    set(${out} 5 PARENT_SCOPE)
  else()
    set(${out} 4 PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
list(SORT sources)
set(faults 0)
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" top "${source}")
  layer_of(${top} own)
  file(STRINGS ${SRC}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${includes})
    if(line MATCHES "#[ \t]*include[ \t]*\"(([^/\"]+)/[^\"]*)\"")
      set(target ${CMAKE_MATCH_1})
      set(target_top ${CMAKE_MATCH_2})
      if(IS_DIRECTORY ${SRC}/${target_top})
        layer_of(${target_top} theirs)
        if(theirs GREATER own)
          message(SEND_ERROR "${source}: ${line} reaches up from ${top} to ${target_top}")
          math(EXPR faults "${faults} + 1")
        elseif(own EQUAL 4 AND theirs EQUAL 4 AND NOT target_top STREQUAL top AND NOT target IN_LIST interfaces)
          message(SEND_ERROR "${source}: ${line} reaches into the subsystem ${target_top} past its interface headers")
          math(EXPR faults "${faults} + 1")
        endif()
      endif()
    endif()
    if(top STREQUAL "core" AND line MATCHES "#[ \t]*include[ \t]*<QtWidgets/")
      message(SEND_ERROR "${source}: ${line} brings a window into ${top}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "CheckLayers: ${faults} include(s) cross a layer or a subsystem")
endif()
list(LENGTH sources count)
message(STATUS "CheckLayers: ${count} files checked, no include reaches up or past an interface")
