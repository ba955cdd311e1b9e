# Installing like a desktop program, and the Debian package (cpack -G DEB).
#   bin/                        quillmate, quillmate-newdb, quillmate-demo-site, quillmate-start
#   share/quillmate/help/       the help topics (the program looks there from bin/)
#   share/applications/        the menu entry, which starts quillmate-start
#   share/icons/hicolor/scalable/apps/   the icon
#   share/metainfo/            the AppStream metadata
include(GNUInstallDirs)
set(QM_APP_ID example.quillmate.Quillmate)

install(TARGETS quillmate quillmate-newdb quillmate-demo-site
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/quillmate-start.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME quillmate-start)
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
