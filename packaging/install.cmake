# Installing like a desktop program, and the Debian package (cpack -G DEB).
#   bin/                        quillmate, quillmate-run, quillmate-newdb, quillmate-demo-site,
#                               quillmate-start
#   share/man/man1/             the manual pages quillmate(1) and quillmate-run(1)
#   share/quillmate/help/       the help topics (the program looks there from bin/)
#   share/applications/        the menu entry, which starts quillmate-start
#   share/icons/hicolor/scalable/apps/   the icon
#   share/metainfo/            the AppStream metadata
include(GNUInstallDirs)
set(QM_APP_ID example.quillmate.Quillmate)

install(TARGETS quillmate quillmate-run quillmate-newdb quillmate-demo-site
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillmate-start.sh.in
               ${CMAKE_BINARY_DIR}/quillmate-start @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/quillmate-start DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages, with the version filled in, compressed as Debian keeps them.
set(QM_MAN_PAGES quillmate quillmate-run)
set(QM_MAN_FILES)
foreach(page ${QM_MAN_PAGES})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/${page}.1 -c > ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMENT "Compressing the manual page ${page}(1)")
  list(APPEND QM_MAN_FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(qm_man ALL DEPENDS ${QM_MAN_FILES})
install(FILES ${QM_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${CMAKE_BINARY_DIR}/help/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmate/help)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QM_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QM_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${QM_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${QM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${QM_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME quillmate)
set(CPACK_PACKAGE_VENDOR "The Quillmate team")
set(CPACK_PACKAGE_CONTACT "The Quillmate team <support@quillmate.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fill in and submit web forms on many websites")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quillmate)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quillmate.example/")
# Dependencies come from the libraries the programs link; the rest are loaded at run time:
# the root certificates that TLS checks against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates")
include(CPack)
