# Build helpers shared by every folder.

# Adds each immediate subfolder of DIR that has a CMakeLists.txt, in name order.
function(quorvel_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

function(quorvel_add_optional dir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# quorvel_test(NAME name LABEL label SOURCES ... LIBS ... [QT] [TIMEOUT s] [INCLUDES ...] [DEFINITIONS ...])
# A GoogleTest test unless QT is given, in which case it is a Qt Test program.
# Every test runs on the offscreen platform with its own temporary folders (see tests/support).
# It draws with the project's font set (FONTCONFIG_FILE; see tests/CMakeLists.txt).
# The tests of one folder and kind are linked into one program (see quorvel_test_bundles), which
# runs the test named by its first argument; NAME stays a build target (building that program and
# what the test depends on) and a test of its own, with its label, timeout and environment.
# INCLUDES and DEFINITIONS are compile settings for this test's own sources alone.
function(quorvel_test)
  cmake_parse_arguments(T "QT" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;INCLUDES;DEFINITIONS" ${ARGN})
  set(sources "")
  foreach(s ${T_SOURCES})
    get_filename_component(s ${s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${s})
  endforeach()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  # The program is made in tests/, which sees a folder's own imported targets (pkg-config's)
  # only when they are global.
  get_property(folder_imported DIRECTORY PROPERTY IMPORTED_TARGETS)
  foreach(lib ${T_LIBS})
    if(lib IN_LIST folder_imported)
      set_target_properties(${lib} PROPERTIES IMPORTED_GLOBAL TRUE)
    endif()
  endforeach()
  # Built with everything, so what a test depends on (add_dependencies on NAME) is built too.
  add_custom_target(${T_NAME} ALL)
  set_target_properties(${T_NAME} PROPERTIES QUORVEL_TEST_FOLDER "${folder}" QUORVEL_TEST_QT "${T_QT}"
                        QUORVEL_TEST_SOURCES "${sources}" QUORVEL_TEST_LIBS "${T_LIBS}"
                        QUORVEL_TEST_INCLUDES "${T_INCLUDES}" QUORVEL_TEST_DEFINITIONS "${T_DEFINITIONS}")
  set_property(GLOBAL APPEND PROPERTY QUORVEL_TESTS ${T_NAME})
  add_test(NAME ${T_NAME} COMMAND $<TARGET_FILE:$<TARGET_PROPERTY:${T_NAME},QUORVEL_BUNDLE>> ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  # A runtime folder of the test's own: its programs and the companions they start meet only
  # their own locks and sockets, never those of a test running beside it or of a program the
  # developer has open.
  set(runtime "${CMAKE_BINARY_DIR}/runtime/${T_NAME}")
  file(MAKE_DIRECTORY "${runtime}")
  file(CHMOD "${runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(labels ${T_LABEL})
  if(T_NAME IN_LIST QUORVEL_TEXT_TESTS)
    list(APPEND labels text)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${QUORVEL_TEST_FONTCONFIG};XDG_RUNTIME_DIR=${runtime};QUORVEL_APP_TEMPLATE=${QUORVEL_APP_DIR};QUORVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUORVEL_SHARED_DIR=${CMAKE_SOURCE_DIR}/../shared;QUORVEL_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# quorvel_test_bundles(): called once in tests/, after every test is declared.
# Each test program paid some nine seconds of fixed work beyond its own source (Qt's code
# generation step, its compiled output, a link): the tests of one folder and kind now share one
# program, tests_<folder>_<kind>. The kinds keep each test's application as it was: GoogleTest
# ("gtest"), and Qt Test built with Qt Widgets ("qt"), with Qt Gui only ("qtgui") or Qt Core only
# ("qtcore"), since QTEST_MAIN makes the application of the most its program links.
# Each test source is compiled with its main renamed to quorvel_test_main_<name> (QTEST_MAIN
# and hand-written mains alike), and a generated source calls the one its first argument names,
# with that argument as the program's name (Qt names the application after it). A GoogleTest
# test runs only the tests defined in its own sources. Linking tests together would silently
# merge two same-named classes or inline functions of two sources: file-local helpers go in an
# anonymous namespace, which scripts/check-test-bundles checks (the list it reads is written
# here, to tests/bundles.list).
function(quorvel_test_bundles)
  get_property(tests GLOBAL PROPERTY QUORVEL_TESTS)
  set(bundles "")
  set(listing "")
  foreach(t ${tests})
    get_target_property(folder ${t} QUORVEL_TEST_FOLDER)
    get_target_property(qt ${t} QUORVEL_TEST_QT)
    get_target_property(libs ${t} QUORVEL_TEST_LIBS)
    get_target_property(sources ${t} QUORVEL_TEST_SOURCES)
    get_target_property(includes ${t} QUORVEL_TEST_INCLUDES)
    get_target_property(definitions ${t} QUORVEL_TEST_DEFINITIONS)
    if(qt)
      quorvel_libs_closure(closure quorvel_testsupport Qt6::Test ${libs})
      if("Qt6::Widgets" IN_LIST closure)
        set(kind qt)
      elseif("Qt6::Gui" IN_LIST closure)
        set(kind qtgui)
      else()
        set(kind qtcore)
      endif()
    else()
      set(kind gtest)
    endif()
    string(REPLACE "/" "_" bundle "tests_${folder}_${kind}")
    if(NOT bundle IN_LIST bundles)
      list(APPEND bundles ${bundle})
      set(${bundle}_tests "")
      set(${bundle}_sources "")
      set(${bundle}_libs "")
      set(${bundle}_kind ${kind})
    endif()
    list(APPEND ${bundle}_tests ${t})
    list(APPEND ${bundle}_libs ${libs})
    set_property(TARGET ${t} PROPERTY QUORVEL_BUNDLE ${bundle})
    add_dependencies(${t} ${bundle})
    set(own_main FALSE)
    set(${t}_files "")
    foreach(s ${sources})
      if(NOT s MATCHES "\\.(cpp|cc|cxx)$")
        if(NOT s IN_LIST ${bundle}_sources)
          list(APPEND ${bundle}_sources ${s})
        endif()
        continue()
      endif()
      if(s IN_LIST ${bundle}_sources)
        message(FATAL_ERROR "${s} is a source of two tests of ${bundle}; give it to one, or make it a library")
      endif()
      list(APPEND ${bundle}_sources ${s})
      file(STRINGS ${s} mains REGEX "^(int main\\(|QTEST_[A-Z_]*MAIN\\()")
      if(mains)
        set(own_main TRUE)
      endif()
      set_property(SOURCE ${s} APPEND PROPERTY COMPILE_DEFINITIONS main=quorvel_test_main_${t} ${definitions})
      if(includes)
        set_property(SOURCE ${s} APPEND PROPERTY INCLUDE_DIRECTORIES ${includes})
      endif()
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${s})
      list(APPEND ${t}_files ${rel})
      string(APPEND listing "${bundle}\t${t}\t${rel}\n")
    endforeach()
    if(qt AND NOT own_main)
      message(FATAL_ERROR "${t}: no source holds its main (QTEST_MAIN or int main)")
    endif()
    set(${t}_own_main ${own_main})
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/bundles.list CONTENT "${listing}")

  foreach(bundle ${bundles})
    set(kind ${${bundle}_kind})
    set(declarations "")
    set(entries "")
    foreach(t ${${bundle}_tests})
      set(files "")
      foreach(f ${${t}_files})
        string(APPEND files "\"${f}\", ")
      endforeach()
      if(${t}_own_main)
        string(APPEND declarations "int quorvel_test_main_${t}(int, char**);\n")
        string(APPEND entries "    {\"${t}\", &quorvel_test_main_${t}, {${files}nullptr}},\n")
      else()
        string(APPEND entries "    {\"${t}\", nullptr, {${files}nullptr}},\n")
      endif()
    endforeach()
    if(kind STREQUAL "gtest")
      set(gtest 1)
    else()
      set(gtest 0)
    endif()
    set(dispatch ${CMAKE_CURRENT_BINARY_DIR}/bundles/${bundle}.cpp)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/TestBundleMain.cpp.in ${dispatch} @ONLY)
    add_executable(${bundle} ${${bundle}_sources} ${dispatch})
    # Qt's code generation reads the dispatch source too, though it finds nothing there: the source
    # changes exactly when a test joins the bundle, and only then does the generation look for the
    # new test's moc output in an existing build folder.
    target_link_libraries(${bundle} PRIVATE quorvel_testsupport ${${bundle}_libs})
    if(gtest)
      target_link_libraries(${bundle} PRIVATE GTest::gtest)
      set_property(GLOBAL APPEND PROPERTY QUORVEL_GTESTS ${bundle})
    else()
      target_link_libraries(${bundle} PRIVATE Qt6::Test)
      set_property(GLOBAL APPEND PROPERTY QUORVEL_QT_TESTS ${bundle})
    endif()
  endforeach()
endfunction()

# Every target whose usage requirements reach a compilation that links the targets given: they
# and, through them, what each passes on.
function(quorvel_libs_closure out)
  set(queue ${ARGN})
  set(seen "")
  while(queue)
    list(POP_FRONT queue item)
    if(NOT TARGET "${item}")
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Every target whose usage requirements (compile definitions, include folders) reach the
# compilation of TARGET: its direct links and, through them, what each passes on.
function(quorvel_usage_closure target out)
  get_target_property(links ${target} LINK_LIBRARIES)
  quorvel_libs_closure(closure ${links})
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# quorvel_pch_holder(NAME name [LIBRARY] LIBS ... HEADERS ...)
# A small target that only compiles the precompiled header HEADERS with the usage requirements
# of LIBS, for the targets of one kind to reuse. The PCH is only sound for a target compiled
# with the same flags and at least the same definitions, so the holder is a program like the
# test programs (or, with LIBRARY, a library like the project's libraries) and links nothing its
# users do not.
# Only clang builds use them (the test build; the release build with g++ compiles as before).
# QUORVEL_PCH=OFF turns them off in a clang build as well (each source then parses what it
# includes, as with g++).
option(QUORVEL_PCH "Compile with the shared precompiled headers (clang builds)" ON)
function(quorvel_pch_holder)
  cmake_parse_arguments(H "LIBRARY" "NAME" "LIBS;HEADERS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT QUORVEL_PCH)
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${H_NAME}.cpp CONTENT "int main() { return 0; }\n")
  if(H_LIBRARY)
    add_library(${H_NAME} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${H_NAME}.cpp)
  else()
    add_executable(${H_NAME} ${CMAKE_CURRENT_BINARY_DIR}/${H_NAME}.cpp)
  endif()
  target_link_libraries(${H_NAME} PRIVATE ${H_LIBS})
  # The headers by a path below cmake/, so the generated header that includes them names no
  # folder of this checkout.
  target_include_directories(${H_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
  set_target_properties(${H_NAME} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${H_NAME} PRIVATE ${H_HEADERS})
  quorvel_pch_reproducible(${H_NAME} HOLDER)
endfunction()

# Clang's users of a PCH name its header with -include, which the compiler driver turns into the
# PCH beside it, rather than with -Xclang options: ccache rewrites the path of an -include to one
# relative to the build folder, so the command is the same in every checkout.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
endif()

# What a target that compiles or uses a precompiled header needs for the compiler cache to
# serve it. Clang stamps a PCH with its inputs' times unless told not to. ccache refuses a PCH
# unless told that the build keeps definitions and __TIME__ out of the question (the compiler
# checks the PCH's definitions, and no source uses __TIME__). A PCH holds its checkout's
# absolute paths, so ccache hashes the PCH's path-free sum (PchSum.sh) instead of the PCH, and
# what is compiled against it is shared between checkouts. The PCH itself is only reused in its
# own build folder (hash_dir): it names files there.
function(quorvel_pch_reproducible target)
  cmake_parse_arguments(P "HOLDER" "" "" ${ARGN})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
  find_program(QUORVEL_ENV_PROGRAM env)
  find_program(QUORVEL_BASH_PROGRAM bash)
  if(NOT launcher OR NOT QUORVEL_ENV_PROGRAM OR NOT QUORVEL_BASH_PROGRAM)
    return()
  endif()
  set(cache_settings CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_PCH_EXTSUM=1)
  if(P_HOLDER)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
                 ${QUORVEL_BASH_PROGRAM} ${CMAKE_SOURCE_DIR}/cmake/PchSum.sh ${CMAKE_CXX_COMPILER}
                 ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} --
                 ${QUORVEL_ENV_PROGRAM} ${cache_settings} CCACHE_HASHDIR=1 ${launcher})
  else()
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
                 ${QUORVEL_ENV_PROGRAM} ${cache_settings} ${launcher})
  endif()
endfunction()

# quorvel_pch_reuse(HOLDER holder TARGETS ... REQUIRES target ... [UNLESS target ...])
# Gives each of TARGETS that has no PCH yet the holder's precompiled header, when all of
# REQUIRES and none of UNLESS reach its compilation (the PCH was compiled with the definitions
# and include folders of REQUIRES); others compile without it.
function(quorvel_pch_reuse)
  cmake_parse_arguments(R "" "HOLDER" "TARGETS;REQUIRES;UNLESS" ${ARGN})
  if(NOT TARGET ${R_HOLDER})
    return()
  endif()
  foreach(t ${R_TARGETS})
    get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(reused)
      continue()
    endif()
    quorvel_usage_closure(${t} closure)
    set(fits TRUE)
    foreach(req ${R_REQUIRES})
      if(NOT req IN_LIST closure)
        set(fits FALSE)
      endif()
    endforeach()
    foreach(excluded ${R_UNLESS})
      if(excluded IN_LIST closure)
        set(fits FALSE)
      endif()
    endforeach()
    if(fits)
      target_precompile_headers(${t} REUSE_FROM ${R_HOLDER})
      quorvel_pch_reproducible(${t})
    endif()
  endforeach()
endfunction()

# Every buildsystem target defined in DIR or any folder below it.
function(quorvel_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    quorvel_targets_below(${child} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# quorvel_targets_in(out DIRS ...): every target defined in the folders DIRS (each a folder added
# to the top-level project) or below them.
function(quorvel_targets_in out)
  cmake_parse_arguments(L "" "" "DIRS" ${ARGN})
  set(found "")
  get_property(children DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    foreach(dir ${L_DIRS})
      if(child MATCHES "^${CMAKE_SOURCE_DIR}/${dir}(/|$)")
        quorvel_targets_below(${child} targets)
        list(APPEND found ${targets})
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# quorvel_libraries_in(out DIRS ...): the library targets among them.
function(quorvel_libraries_in out)
  cmake_parse_arguments(L "" "" "DIRS" ${ARGN})
  quorvel_targets_in(targets DIRS ${L_DIRS})
  set(libraries "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      list(APPEND libraries ${t})
    endif()
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# quorvel_moc_project_includes(DIRS ...)
# Qt's code generation for every target in the folders DIRS runs moc through
# cmake/MocProjectIncludes.sh, which gives moc only the project's and Qt's include folders: moc
# reads every header it can reach, and the C++ library headers behind Qt's cost it most of its
# time for the same output.
function(quorvel_moc_project_includes)
  cmake_parse_arguments(M "" "" "DIRS" ${ARGN})
  find_program(QUORVEL_BASH_PROGRAM bash)
  get_target_property(moc Qt6::moc LOCATION)
  get_target_property(qt_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT QUORVEL_BASH_PROGRAM OR NOT moc OR NOT qt_includes)
    return()
  endif()
  # AUTOMOC_EXECUTABLE is one program with no arguments: a launcher that names the rest.
  set(kept "")
  foreach(dir ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${qt_includes})
    string(APPEND kept " '${dir}'")
  endforeach()
  set(launcher ${CMAKE_BINARY_DIR}/moc-project-includes)
  file(CONFIGURE OUTPUT ${launcher} @ONLY CONTENT
       "#!@QUORVEL_BASH_PROGRAM@\nexec '@QUORVEL_BASH_PROGRAM@' '@CMAKE_SOURCE_DIR@/cmake/MocProjectIncludes.sh' '@moc@'@kept@ -- \"$@\"\n")
  file(CHMOD ${launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
       WORLD_EXECUTE)
  quorvel_targets_in(targets DIRS ${M_DIRS})
  foreach(t ${targets})
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      set_property(TARGET ${t} PROPERTY AUTOMOC_EXECUTABLE ${launcher})
    endif()
  endforeach()
endfunction()

# quorvel_automoc_where_needed(DIRS ...)
# Qt's code generation step costs a target about two seconds even when it finds nothing to do,
# and its empty output is compiled too: every target in the folders DIRS whose sources (and the
# headers beside them of the same name, which moc also reads) hold no Qt meta-object macro and
# include no moc output goes without it. A target with a source the build generates keeps it.
function(quorvel_automoc_where_needed)
  cmake_parse_arguments(M "" "" "DIRS" ${ARGN})
  quorvel_targets_in(targets DIRS ${M_DIRS})
  foreach(t ${targets})
    get_target_property(automoc ${t} AUTOMOC)
    get_target_property(type ${t} TYPE)
    if(NOT automoc OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    get_target_property(dir ${t} SOURCE_DIR)
    set(needed FALSE)
    foreach(s ${sources})
      if(s MATCHES "\\$<")
        set(needed TRUE)
        break()
      endif()
      get_filename_component(s ${s} ABSOLUTE BASE_DIR ${dir})
      get_filename_component(stem ${s} NAME_WLE)
      get_filename_component(folder ${s} DIRECTORY)
      set(candidates ${s})
      foreach(ext .h .hpp .hh .hxx)
        list(APPEND candidates ${folder}/${stem}${ext})
      endforeach()
      foreach(f ${candidates})
        if(f STREQUAL s AND NOT EXISTS ${f})
          set(needed TRUE)
        elseif(EXISTS ${f} AND NOT IS_DIRECTORY ${f})
          file(STRINGS ${f} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#[ \t]*include[ \t]*[\"<](moc_[^\">]*|[^\">]*\\.moc)[\">]")
          if(found)
            set(needed TRUE)
          endif()
        endif()
      endforeach()
      if(needed)
        break()
      endif()
    endforeach()
    if(NOT needed)
      set_property(TARGET ${t} PROPERTY AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# quorvel_library_unity(DIRS ...)
# With QUORVEL_UNITY_BUILD, each library in the folders DIRS compiles its sources in batches of
# up to QUORVEL_UNITY_BATCH (one compile per batch): the headers the sources share, the Qt
# templates they instantiate and the sanitizer code of every inline function are then compiled
# once a batch instead of once a source. File-local names (static functions, anonymous
# namespaces) must therefore differ between the sources of one library; a source that cannot
# join sets SKIP_UNITY_BUILD_INCLUSION. A library with fewer than two sources gains nothing.
function(quorvel_library_unity)
  cmake_parse_arguments(L "" "" "DIRS" ${ARGN})
  if(NOT QUORVEL_UNITY_BUILD)
    return()
  endif()
  quorvel_libraries_in(libraries DIRS ${L_DIRS})
  foreach(t ${libraries})
    set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUORVEL_UNITY_BATCH})
  endforeach()
endfunction()

# quorvel_library_pchs(DIRS ...)
# Parsing Qt's headers is most of a library source's compile time: one precompiled header per
# kind of library (Qt Widgets, Qt Gui, Qt Core), compiled once, serves every library of that
# kind in the folders DIRS (each folder below them is added on its own). A library's own
# definitions (its export macro, a version) do not keep it from reusing one: the compiler only
# refuses a PCH whose definitions the library lacks. Programs compile without one.
function(quorvel_library_pchs)
  cmake_parse_arguments(L "" "" "DIRS" ${ARGN})
  quorvel_libraries_in(libraries DIRS ${L_DIRS})
  quorvel_pch_holder(NAME quorvel_pch_widgets LIBRARY LIBS Qt6::Widgets HEADERS <pch/Widgets.h>)
  quorvel_pch_holder(NAME quorvel_pch_gui LIBRARY LIBS Qt6::Gui HEADERS <pch/Gui.h>)
  quorvel_pch_holder(NAME quorvel_pch_core LIBRARY LIBS Qt6::Core HEADERS <pch/Core.h>)
  quorvel_pch_reuse(HOLDER quorvel_pch_widgets TARGETS ${libraries} REQUIRES Qt6::Widgets Qt6::Gui Qt6::Core)
  quorvel_pch_reuse(HOLDER quorvel_pch_gui TARGETS ${libraries} REQUIRES Qt6::Gui Qt6::Core)
  quorvel_pch_reuse(HOLDER quorvel_pch_core TARGETS ${libraries} REQUIRES Qt6::Core)
endfunction()
