# Installation and the Debian package: the binary in bin/, the resources in share/jigsy/ (the
# binary finds them there from its own location), the desktop entry, the AppStream metainfo
# and the icon in the hicolor theme.
include(GNUInstallDirs)

set(JIGSY_HOMEPAGE "https://jigsy.example.org" CACHE STRING "Home page named in the metainfo")
set(JIGSY_SCREENSHOT_URL "${JIGSY_HOMEPAGE}/docs/screenshots" CACHE STRING
    "Where the metainfo's screenshots (docs/screenshots in the repository) are published")
set(JIGSY_APP_ID "org.jigsy.Jigsy")

install(TARGETS jigsy RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${JIGSY_RESOURCE_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/jigsy"
        PATTERN "jigsy_icon_*.png" EXCLUDE)
foreach(size 48 128 256 512)
  install(FILES "${JIGSY_RESOURCE_DIR}/jigsy_icon_${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${JIGSY_APP_ID}.png")
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/packaging/${JIGSY_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${PROJECT_SOURCE_DIR}/packaging/${JIGSY_APP_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/${JIGSY_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/${JIGSY_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "jigsy")
set(CPACK_PACKAGE_VENDOR "Jigsy")
set(CPACK_PACKAGE_CONTACT "Jigsy developers <jigsy@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Jigsaw puzzles for young children")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries' packages come from dpkg-shlibdeps; the font is read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "jigsy")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
include(CPack)
