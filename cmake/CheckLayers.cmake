# The include check: no file under src/ includes a header of a layer above its own, no
# subsystem includes another subsystem's header unless that header is a listed interface, and
# within a family of libraries no library includes a sibling above it.
#
# Layers, lowest first: platform < components < core < ui < subsystems < app. A file may include
# its own layer and the layers below. Each other folder of src/ is a subsystem (selection,
# presentations, maps and calculations each hold one family of libraries, ranked below); a
# subsystem reaches another only through the interface headers listed below, small headers that
# other subsystems may include. Everything else between subsystems goes through a seam bound in
# src/app, the one place that includes every subsystem. The core holds no window, so it never
# includes Qt Widgets by its module path either (its target does not link Qt Widgets, so the
# short form cannot compile there).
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
    # The preferences the rest of the program changes (the preferences subsystem writes them all).
    preferences/PreferenceChanges.h
    # The selection steps' lists, as the search window fills them.
    selection/queries/SearchTargets.h
    # The working copies of map files the area step draws from, which the map layers make.
    maps/layers/MapWorkingCopy.h
    # The database summary report, as the main window's Tools menu builds and shows it.
    reports/DatabaseSummaryReport.h
    # The gallery window, as the main menu, the start page and the data view open it.
    gallery/GalleryWindow.h
    # The calculation kinds' declarations, as the data view lists the kinds.
    calculations/ground/CalcKinds.h)

# The seams a subsystem (or the core, or the windows' common layer) asks through for itself, which
# only its own folder, the layers above it, and src/app include: each declares Bind<Name>, bound by
# src/app at start-up, by a live window for its lifetime (the main window's link and hooks), or by
# tests in place of the desktop, the kinds' table or the selection tables. Listed so that every
# binding of the program is named here; a header that declares a Bind function and is in neither
# list is a fault.
set(bound_by_app
    core/MainWindowLink.h
    core/MetadataPage.h
    core/SelectionChanges.h
    core/SelectionData.h
    core/SelectionProbe.h
    core/WindowHooks.h
    dataview/DataViewRequery.h
    dataview/DataViewWizards.h
    editor/EditorHooks.h
    calculations/kinds/KindMakers.h
    presentations/table/TableWizardHooks.h
    selection/indicators/IndicatorStepHooks.h
    shell/DesktopHooks.h
    shell/StepWindows.h
    shell/StartPageHooks.h
    ui/GalleryDialog.h
    ui/PrintWindow.h
    ui/SelectionSummary.h
    calculations/wizard/DatabaseOpener.h
    core/ErrorReport.h
    core/FatalMessage.h
    ui/Messages.h
    ui/StepWindow.h
    # The save dialogs' refusal box, which the windows' layer binds as it is loaded.
    platform/responder/Responder.h)

# The one file per library (a family's library, or a folder of src/ outside the families) that reads
# the application settings file, QV.ini: outside src/core no other file reads the settings core
# holds (SettingsRef(), ProductSettings), so what each library takes from the file is listed in
# its reader and the file's layout is known to core alone. The program's wiring reads the main
# window's. MORE_SETTINGS_READERS adds to the list (for the check's own test).
set(settings_readers
    calculations/ground/CalcGroundSettings.h
    calculations/wizard/CalcWizardSettings.h
    companions/progress/ProgressSettings.h
    dataview/DataViewSettings.h
    gallery/GallerySettings.h
    maps/display/MapDisplaySettings.h
    maps/layers/MapLayerSettings.h
    maps/wizard/MapWizardSettings.h
    preferences/PreferencesSettings.h
    presentations/graph/GraphSettings.h
    presentations/layouts/LayoutSettings.h
    presentations/table/TableSettings.h
    reports/ReportSettings.h
    selection/areas/AreaSettings.h
    selection/indicators/IndicatorSettings.h
    selection/time/TimeSettings.h
    shell/ShellSettings.h
    ui/WindowSettings.h
    ${MORE_SETTINGS_READERS})

# The indicator databases' password: set by the settings reader, read by the code that opens
# databases; outside them no file calls its accessor or includes its header (or names a member that
# would hold it).
set(password_holders core/DatabasePassword.h core/DatabasePassword.cpp core/QuorSettings.cpp core/Database.cpp)

# The libraries of each family, by path prefix below src/ (the longest prefix that matches names
# a file's library), each with its rank: a library includes its own files and siblings of a lower
# rank only.
set(family_libraries
    "platform/error/|error|0" "platform/fs/|fs|1" "platform/ini/|ini|2" "platform/registry/|registry|3"
    "platform/sql/|sql|2" "platform/sheet/|sheet|2" "platform/slides/|slides|2" "platform/mapcontrol/|mapcontrol|2"
    "platform/sound/|sound|2" "platform/instance/|instance|2" "platform/responder/|responder|2"
    "platform/sheetview/|sheetview|3"
    "components/tooltip/|tooltip|0" "components/menu/|menu|0" "components/msgbox/|msgbox|1"
    "companions/common/|common|0" "companions/permissions/|permissions|1" "companions/uninstall/|uninstall|1"
    "companions/progress/|progress|1"
    "selection/queries/|queries|0" "selection/autoselect/|autoselect|1" "selection/time/|time|2"
    "selection/areas/|areas|2" "selection/indicators/|indicators|2"
    "presentations/layouts/|layouts|0" "presentations/graph/|graph|1" "presentations/table/|table|1"
    "maps/classify/|classify|0" "maps/layers/|layers|0" "maps/display/|display|1" "maps/export/|export|2"
    "maps/wizard/|mapwizard|3"
    "calculations/ground/|calc_ground|0" "calculations/kinds/|calc_kinds|1" "calculations/wizard/|calc_wizard|2")

# The library and rank of the file at `path` (below src/); empty outside every family.
function(library_of path out_library out_rank)
  set(best "")
  set(library "")
  set(rank "")
  foreach(entry ${family_libraries})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 prefix)
    string(LENGTH "${prefix}" length)
    string(LENGTH "${best}" best_length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL prefix AND length GREATER best_length)
      set(best "${prefix}")
      list(GET fields 1 library)
      list(GET fields 2 rank)
    endif()
  endforeach()
  set(${out_library} "${library}" PARENT_SCOPE)
  set(${out_rank} "${rank}" PARENT_SCOPE)
endfunction()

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
        elseif(target_top STREQUAL top)
          library_of("${source}" source_library source_rank)
          library_of("${target}" target_library target_rank)
          if(source_library AND target_library AND NOT source_library STREQUAL target_library
             AND NOT target_rank LESS source_rank)
            message(SEND_ERROR "${source}: ${line} reaches from ${source_library} to its sibling ${target_library}, "
                               "which is not below it")
            math(EXPR faults "${faults} + 1")
          endif()
        endif()
      endif()
    endif()
    if(top STREQUAL "core" AND line MATCHES "#[ \t]*include[ \t]*<QtWidgets/")
      message(SEND_ERROR "${source}: ${line} brings a window into ${top}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
# The user's preferences are changed by their owner alone: outside src/preferences no file sets a
# member of PrefsRef() nor reads or writes Pref.ini itself (preferences/PreferenceChanges.h does).
foreach(source ${sources})
  if(NOT source MATCHES "^preferences/")
    file(STRINGS ${SRC}/${source} writes
         REGEX "PrefsRef\\(\\)(\\.[A-Za-z_0-9]+(\\[[^]]*\\])*)?[ \t]*(=[^=]|\\+=|-=|\\+\\+|--)|(Read|Write)PrefINIFile\\(")
    foreach(line ${writes})
      string(STRIP "${line}" line)
      message(SEND_ERROR "${source}: ${line} changes the user's preferences outside the preferences subsystem")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endif()
endforeach()
# The application settings are read through one reader per library: outside src/core a file that
# reads core's settings is a listed reader, and no library has two.
foreach(source ${sources})
  if(NOT source MATCHES "^core/" AND NOT source IN_LIST settings_readers)
    file(STRINGS ${SRC}/${source} reads REGEX "(^|[^A-Za-z0-9_])(SettingsRef[ \t]*\\(|ProductSettings)")
    foreach(line ${reads})
      string(STRIP "${line}" line)
      message(SEND_ERROR "${source}: ${line} reads the application settings past its library's reader "
                         "(listed in settings_readers)")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endif()
endforeach()
set(reading_libraries "")
foreach(reader ${settings_readers})
  library_of("${reader}" library rank)
  if(NOT library)
    string(REGEX MATCH "^[^/]+" library "${reader}")
  endif()
  if(library IN_LIST reading_libraries)
    message(SEND_ERROR "${reader}: a second reader of the application settings in ${library}")
    math(EXPR faults "${faults} + 1")
  endif()
  list(APPEND reading_libraries ${library})
endforeach()
foreach(source ${sources})
  if(NOT source IN_LIST password_holders)
    file(STRINGS ${SRC}/${source} names REGEX "sDatabasePassword|DatabasePassword([ \t]*\\(|\\.h\")")
    foreach(line ${names})
      string(STRIP "${line}" line)
      message(SEND_ERROR "${source}: ${line} reaches the databases' password outside the code that opens them")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endif()
endforeach()
# Every binding is named: a header that declares a Bind function is listed.
foreach(source ${sources})
  if(source MATCHES "\\.h$")
    file(STRINGS ${SRC}/${source} binds REGEX "^[ \t]*([A-Z_]+[ \t]+)?void[ \t]+Bind[A-Z]")
    if(binds AND NOT source IN_LIST interfaces AND NOT source IN_LIST bound_by_app)
      message(SEND_ERROR "${source}: declares a binding but is listed neither as an interface nor as bound by src/app")
      math(EXPR faults "${faults} + 1")
    endif()
  endif()
endforeach()
# No library below the program links the main window's: a subsystem reaches the shell only
# through a seam bound in src/app.
file(GLOB_RECURSE build_files RELATIVE ${SRC} ${SRC}/*/CMakeLists.txt)
foreach(build_file ${build_files})
  string(REGEX MATCH "^[^/]+" top "${build_file}")
  if(NOT top STREQUAL "shell" AND NOT top STREQUAL "app")
    file(STRINGS ${SRC}/${build_file} links REGEX "(^|[ \t(])qv_shell([ \t)]|$)")
    if(links)
      message(SEND_ERROR "${build_file}: links qv_shell, the main window's library")
      math(EXPR faults "${faults} + 1")
    endif()
  endif()
endforeach()
# No subsystem links another subsystem's window library: what one subsystem reaches of another's
# windows is a seam in a small library of its own, below both (the gallery's qv_gallery_window,
# the report's qv_reports_seam, the map layers' qv_map_working_copy, the preferences'
# qv_preferences_store), never the library that makes the windows. The editor control is the one library of windows
# made to be hosted by other subsystems' windows (as the components' are). A window library is a
# subsystem's library that links Qt Widgets, the windows' layer (qv_ui) or another such library.
set(hosted_controls QVEditor)
set(subsystem_linkers "")
foreach(build_file ${build_files})
  string(REGEX MATCH "^[^/]+" top "${build_file}")
  file(READ ${SRC}/${build_file} text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "add_(library|executable)\\([ \t\n]*[A-Za-z0-9_]+" made "${text}")
  foreach(m ${made})
    string(REGEX REPLACE "^add_(library|executable)\\([ \t\n]*" "" name "${m}")
    set(top_of_${name} ${top})
  endforeach()
  string(REGEX MATCHALL "target_link_libraries\\([^)]*\\)" links "${text}")
  foreach(l ${links})
    string(REGEX REPLACE "^target_link_libraries\\(|\\)$" "" body "${l}")
    string(REGEX REPLACE "[ \t\n]+" ";" words "${body}")
    list(REMOVE_ITEM words "" PUBLIC PRIVATE INTERFACE)
    list(POP_FRONT words target)
    list(APPEND deps_of_${target} ${words})
    if(NOT DEFINED file_of_${target})
      set(file_of_${target} ${build_file})
      set(link_top_of_${target} ${top})
      list(APPEND subsystem_linkers ${target})
    endif()
  endforeach()
endforeach()
set(window_libraries "")
set(grew TRUE)
while(grew)
  set(grew FALSE)
  foreach(target ${subsystem_linkers})
    layer_of(${link_top_of_${target}} own)
    if(own EQUAL 4 AND NOT target IN_LIST window_libraries)
      foreach(dep ${deps_of_${target}})
        if(dep STREQUAL "Qt6::Widgets" OR dep STREQUAL "qv_ui" OR dep IN_LIST window_libraries)
          list(APPEND window_libraries ${target})
          set(grew TRUE)
          break()
        endif()
      endforeach()
    endif()
  endforeach()
endwhile()
foreach(target ${subsystem_linkers})
  set(top ${link_top_of_${target}})
  layer_of(${top} own)
  if(own EQUAL 4)
    foreach(dep ${deps_of_${target}})
      if(dep IN_LIST window_libraries AND DEFINED top_of_${dep} AND NOT dep IN_LIST hosted_controls)
        set(their_top ${top_of_${dep}})
        layer_of(${their_top} theirs)
        if(theirs EQUAL 4 AND NOT their_top STREQUAL top)
          message(SEND_ERROR "${file_of_${target}}: ${target} links ${dep}, a window library of the subsystem "
                             "${their_top}; link its seam's library instead")
          math(EXPR faults "${faults} + 1")
        endif()
      endif()
    endforeach()
  endif()
endforeach()
foreach(listed ${interfaces} ${bound_by_app} ${settings_readers} ${password_holders})
  if(NOT EXISTS ${SRC}/${listed})
    message(SEND_ERROR "${listed}: listed but not there")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "CheckLayers: ${faults} include(s) cross a layer or a subsystem")
endif()
list(LENGTH sources count)
message(STATUS "CheckLayers: ${count} files checked, no include reaches up, past an interface or up a family, "
               "every binding is listed, no subsystem links another's windows, and the settings are read "
               "through one reader per library")
