# The include check on a copy of src/ with one include planted at a time: it passes the copy as
# it stands, refuses each planted include that crosses a layer or reaches into another subsystem
# past its interface headers, and each planted link to another subsystem's window library (naming
# the file), and lets the allowed kinds through.
#
# Run as: cmake -DSRC=<src folder> -DCHECK=<CheckLayers.cmake> -DWORK=<scratch folder> -P CheckLayersTest.cmake
cmake_policy(VERSION 3.16)
if(NOT SRC OR NOT CHECK OR NOT WORK)
  message(FATAL_ERROR "CheckLayersTest: pass -DSRC, -DCHECK and -DWORK")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SRC}/ DESTINATION ${WORK}/src)

set(failures 0)
# Runs the check with `include` planted in `file` (below src/; none for an empty file) and
# compares the outcome with `expect` (PASS or FAIL); a refusal must name the planted file. The
# files named in `more_readers` count as readers of the application settings besides the listed. An
# `include` that starts with "void " is planted as that declaration instead, and one that starts
# with "target_link_libraries" as that line (for a planted CMakeLists.txt).
function(check_case file include expect)
  if(file AND include MATCHES "^(void |target_link_libraries)")
    file(WRITE ${WORK}/src/${file} "// planted\n${include}\n")
  elseif(file)
    file(WRITE ${WORK}/src/${file} "// planted\n#include \"${include}\"\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${WORK}/src "-DMORE_SETTINGS_READERS=${more_readers}" -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(file)
    file(REMOVE ${WORK}/src/${file})
  endif()
  if(rc EQUAL 0)
    set(got PASS)
  else()
    set(got FAIL)
  endif()
  if(NOT got STREQUAL expect)
    message(SEND_ERROR "${file} including ${include}: ${got}, expected ${expect}\n${out}")
    math(EXPR failures "${failures} + 1")
  elseif(got STREQUAL "FAIL" AND NOT out MATCHES "${file}")
    message(SEND_ERROR "${file} including ${include}: refused without naming the file\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# The copy as it stands.
check_case("" "" PASS)
# One subsystem into another's window or helper, both ways, and into a family of subsystems.
check_case(selection/areas/Planted.cpp shell/PrintSummaryView.h FAIL)
check_case(shell/Planted.cpp dataview/frmData.h FAIL)
check_case(shell/Planted.cpp preferences/frmProperties.h FAIL)
check_case(dataview/Planted.h selection/areas/frmAreas.h FAIL)
check_case(presentations/table/Planted.cpp gallery/frmGALMain.h FAIL)
# Up a family: a library into a sibling above it (the calculation kinds into the wizard's window,
# the ground beneath the kinds into a kind).
check_case(selection/autoselect/Planted.cpp selection/areas/frmAreas.h FAIL)
check_case(selection/time/Planted.cpp selection/areas/AreaMapFiles.h FAIL)
check_case(maps/layers/Planted.cpp maps/display/LayerLoading.h FAIL)
check_case(calculations/kinds/Planted.cpp calculations/wizard/frmCalculates.h FAIL)
check_case(calculations/ground/Planted.cpp calculations/kinds/RatioKinds.h FAIL)
check_case(calculations/ground/Planted.cpp calculations/wizard/frmCalculates.h FAIL)
# A subsystem's library linking the main window's, and the main window linking its own.
check_case(selection/time/planted/CMakeLists.txt "target_link_libraries(qv_planted PUBLIC qv_core qv_shell)" FAIL)
check_case(dataview/planted/CMakeLists.txt "target_link_libraries(qv_planted PUBLIC qv_shell_extra)" PASS)
check_case(shell/planted/CMakeLists.txt "target_link_libraries(qv_planted PUBLIC qv_shell)" PASS)
# A subsystem's library linking another subsystem's window library, directly or through one of
# that subsystem's libraries that does; its seam's library, its own family's windows, the hosted
# editor control, and the program's wiring pass.
check_case(dataview/planted/CMakeLists.txt "target_link_libraries(qv_planted PUBLIC qv_core qv_gallery)" FAIL)
check_case(selection/areas/planted/CMakeLists.txt "target_link_libraries(qv_planted PUBLIC qv_layers)" FAIL)
check_case(shell/planted/CMakeLists.txt "target_link_libraries(qv_planted PRIVATE qv_preferences)" FAIL)
check_case(reports/planted/CMakeLists.txt "target_link_libraries(qv_planted PUBLIC qv_mapexport)" FAIL)
check_case(dataview/planted/CMakeLists.txt "target_link_libraries(qv_planted PUBLIC qv_gallery_window)" PASS)
check_case(selection/areas/planted/CMakeLists.txt "target_link_libraries(qv_planted PUBLIC qv_map_working_copy)" PASS)
check_case(maps/wizard/planted/CMakeLists.txt "target_link_libraries(qv_planted PUBLIC qv_layers)" PASS)
check_case(preferences/planted/CMakeLists.txt "target_link_libraries(qv_planted PUBLIC QVEditor)" PASS)
check_case(app/planted/CMakeLists.txt "target_link_libraries(qv_planted PUBLIC qv_gallery)" PASS)
# The user's preferences changed outside their subsystem; read there, or changed within it.
check_case(shell/Planted.cpp "void Planted() { PrefsRef().bMute = true; }" FAIL)
check_case(gallery/Planted.cpp "void Planted() { PrefsRef().sIndicatorTabPrefs[1][0] += x; }" FAIL)
check_case(app/Planted.cpp "void Planted() { WritePrefINIFile(); }" FAIL)
check_case(shell/Planted.cpp "void Planted() { if (PrefsRef().bMute == x) y = PrefsRef().iFontSize; }" PASS)
check_case(preferences/Planted.cpp "void Planted() { PrefsRef().bMute = true; }" PASS)
# The application settings read past a library's reader, in a subsystem, the windows' layer or
# the program's wiring, by the core's accessor or its type; read through the reader, or in core.
check_case(shell/Planted.cpp "void Planted() { title = SettingsRef().sProductName; }" FAIL)
check_case(maps/wizard/Planted.cpp "void Planted() { const qv::ProductSettings& s = qv::SettingsRef(); }" FAIL)
check_case(ui/Planted.cpp "void Planted() { font = SettingsRef ().sDefaultFont; }" FAIL)
check_case(app/Planted.cpp "void Planted() { const ProductSettings before = x; }" FAIL)
check_case(shell/Planted.cpp "void Planted() { title = ShellSettingsRef().sProductName; }" PASS)
check_case(core/Planted.cpp "void Planted() { title = SettingsRef().sProductName; }" PASS)
# A listed reader may read them; a second reader in a library that has one is refused, in a family's
# library as in a plain subsystem.
set(more_readers selection/time/PlantedSettings.h)
check_case(selection/time/PlantedSettings.h "void Planted() { title = SettingsRef().sProductName; }" FAIL)
set(more_readers selection/queries/PlantedSettings.h)
check_case(selection/queries/PlantedSettings.h "void Planted() { title = SettingsRef().sProductName; }" PASS)
set(more_readers dataview/PlantedSettings.h)
check_case(dataview/PlantedSettings.h "void Planted() { title = SettingsRef().sProductName; }" FAIL)
set(more_readers "")
# The databases' password reached outside the code that opens them, by its accessor or its header.
check_case(shell/Planted.cpp "void Planted() { key = DatabasePassword(); }" FAIL)
check_case(core/Planted.cpp "void Planted() { key = qv::DatabasePassword(); }" FAIL)
check_case(ui/Planted.cpp core/DatabasePassword.h FAIL)
check_case(core/Planted.h "void Planted() { key = SettingsRef().sDatabasePassword; }" FAIL)
check_case(core/Planted.h "void Planted(); // the password is kept in core/DatabasePassword.h" PASS)
# A shell window included from a subsystem.
check_case(calculations/wizard/frmPlanted.cpp shell/frmMain.h FAIL)
check_case(dataview/Planted.cpp shell/AddressBar.h FAIL)
# A binding that is not listed.
check_case(shell/PlantedHooks.h "void BindPlantedHooks();" FAIL)
# Up the layers.
check_case(ui/Planted.cpp shell/frmMain.h FAIL)
check_case(core/Planted.cpp ui/Messages.h FAIL)
# A listed interface, the subsystem's own family, the layers below, and the program's wiring.
check_case(preferences/Planted.cpp editor/ctlWord.h PASS)
check_case(shell/Planted.cpp selection/queries/IndicatorQueries.h PASS)
check_case(shell/Planted.cpp preferences/PreferencesWindows.h PASS)
check_case(dataview/Planted.cpp gallery/GalleryWindow.h PASS)
check_case(selection/time/Planted.cpp selection/autoselect/frmAutoSelect.h PASS)
check_case(maps/wizard/Planted.cpp maps/layers/MapFiles.h PASS)
check_case(calculations/wizard/frmPlanted.cpp calculations/kinds/RatioKinds.h PASS)
check_case(calculations/kinds/Planted.cpp calculations/ground/CalcKind.h PASS)
check_case(dataview/Planted.cpp calculations/ground/CalcKinds.h PASS)
check_case(dataview/Planted.cpp calculations/kinds/KindMakers.h FAIL)
check_case(selection/time/Planted.cpp ui/Messages.h PASS)
check_case(selection/time/Planted.cpp ui/SelectionSummary.h PASS)
check_case(app/Planted.cpp shell/PrintSummaryView.h PASS)

file(REMOVE_RECURSE ${WORK})
if(failures GREATER 0)
  message(FATAL_ERROR "CheckLayersTest: ${failures} case(s) wrong")
endif()
message(STATUS "CheckLayersTest: every case as expected")
