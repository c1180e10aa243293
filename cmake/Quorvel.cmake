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

# quorvel_test(NAME name LABEL label SOURCES ... LIBS ... [QT])
# A GoogleTest test unless QT is given, in which case it is a Qt Test program.
# Every test runs on the offscreen platform with its own temporary folders (see tests/support).
function(quorvel_test)
  cmake_parse_arguments(T "QT" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE quorvel_testsupport ${T_LIBS})
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORVEL_APP_TEMPLATE=${QUORVEL_APP_DIR};QUORVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUORVEL_SHARED_DIR=${CMAKE_SOURCE_DIR}/../shared;QUORVEL_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()
