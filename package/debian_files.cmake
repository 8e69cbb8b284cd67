# Run by CPack once the files are staged: the files a Debian package has
# beside the programs, which a plain install does not need. The copyright
# file, the changelog compressed with gzip -9n, and lintian's override for
# corvane itself (a static PIE, which lintian takes for a shared library
# without dependencies).
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}" "${root}/share/lintian/overrides")
file(COPY_FILE "${CPACK_CORVANE_PACKAGE_DIR}/copyright" "${doc}/copyright")
file(COPY_FILE "${CPACK_CORVANE_PACKAGE_DIR}/changelog" "${doc}/changelog")
execute_process(COMMAND gzip -9nf "${doc}/changelog" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip -9nf ${doc}/changelog failed")
endif()
file(COPY_FILE "${CPACK_CORVANE_PACKAGE_DIR}/lintian-overrides"
  "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz" "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}"
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
