# Installs the manual pages, run by `cmake --install` and by CPack: the
# pages name the shipped files under the data directory of this install
# (the sources say /usr/local, the default prefix), and are compressed with
# gzip -9n as Debian wants them. Set by the install code before include():
# CORVANE_MAN_PAGES, CORVANE_DATA_INSTALL_DIR, CORVANE_MAN_INSTALL_DIR.
set(data_dir "${CMAKE_INSTALL_PREFIX}/${CORVANE_DATA_INSTALL_DIR}")
set(man_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${CORVANE_MAN_INSTALL_DIR}")
file(MAKE_DIRECTORY "${man_dir}")
foreach(page IN LISTS CORVANE_MAN_PAGES)
  get_filename_component(name "${page}" NAME)
  file(READ "${page}" text)
  string(REPLACE "/usr/local/share/corvane" "${data_dir}" text "${text}")
  set(plain "${man_dir}/${name}")
  file(WRITE "${plain}" "${text}")
  message(STATUS "Installing: ${plain}.gz")
  execute_process(COMMAND gzip -9nf "${plain}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip -9nf ${plain} failed")
  endif()
endforeach()
