# The engine as a library others build on: libcorvane.so (the engine and
# the C API of src/capi), the headers a caller needs, a CMake package
# (find_package(Corvane), target Corvane::corvane) and a pkg-config file.
# The programs keep linking the engine statically (corvanecore).
#
# The headers installed: the C API's corvane.h in include/corvane/, and
# engine/engine.h with every header it includes, followed include by
# include, under include/corvane/ in their folders. A caller compiles
# with -Iinclude/corvane and includes <corvane.h> or <engine/engine.h>.
add_library(corvane_shared SHARED src/capi/corvane.cpp)
target_link_libraries(corvane_shared PRIVATE corvaneengine)
set_target_properties(corvane_shared PROPERTIES OUTPUT_NAME corvane EXPORT_NAME corvane
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
target_include_directories(corvane_shared INTERFACE
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/corvane>)
target_compile_features(corvane_shared INTERFACE cxx_std_20)
# A library must not leave a symbol to be found in its caller.
target_link_options(corvane_shared PRIVATE -Wl,--no-undefined)

set(CORVANE_HEADERS_TO_READ engine/engine.h)
set(CORVANE_PUBLIC_HEADERS "")
while(CORVANE_HEADERS_TO_READ)
  list(POP_FRONT CORVANE_HEADERS_TO_READ header)
  if(header IN_LIST CORVANE_PUBLIC_HEADERS)
    continue()
  endif()
  list(APPEND CORVANE_PUBLIC_HEADERS ${header})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${header}")
  file(STRINGS "${CMAKE_SOURCE_DIR}/src/${header}" includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    list(APPEND CORVANE_HEADERS_TO_READ ${included})
  endforeach()
endwhile()
install(FILES src/capi/corvane.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/corvane
  COMPONENT development)
foreach(header IN LISTS CORVANE_PUBLIC_HEADERS)
  get_filename_component(folder "${header}" DIRECTORY)
  install(FILES src/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/corvane/${folder}
    COMPONENT development)
endforeach()

install(TARGETS corvane_shared EXPORT CorvaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development)
set(CORVANE_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Corvane)
install(EXPORT CorvaneTargets NAMESPACE Corvane:: DESTINATION ${CORVANE_CMAKE_INSTALL_DIR}
  COMPONENT development)
include(CMakePackageConfigHelpers)
configure_package_config_file(package/CorvaneConfig.cmake.in
  ${CMAKE_BINARY_DIR}/CorvaneConfig.cmake INSTALL_DESTINATION ${CORVANE_CMAKE_INSTALL_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/CorvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/CorvaneConfig.cmake ${CMAKE_BINARY_DIR}/CorvaneConfigVersion.cmake
  DESTINATION ${CORVANE_CMAKE_INSTALL_DIR} COMPONENT development)
# The pkg-config file finds the prefix from its own place, so that a moved
# prefix still works.
set(CORVANE_PC_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH CORVANE_PREFIX_FROM_PC "/prefix/${CORVANE_PC_INSTALL_DIR}" "/prefix")
string(REGEX REPLACE "/$" "" CORVANE_PREFIX_FROM_PC "${CORVANE_PREFIX_FROM_PC}")
configure_file(package/corvane.pc.in ${CMAKE_BINARY_DIR}/corvane.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/corvane.pc DESTINATION ${CORVANE_PC_INSTALL_DIR}
  COMPONENT development)
