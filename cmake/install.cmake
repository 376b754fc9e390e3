# What `cmake --install` puts where, and the Debian package made of it
# (`cpack -G DEB` in the build folder).
#   bin/caelvista, bin/caelvista-*            the program and every tool
#   share/caelvista/                          the data folder, when it was built
#   share/applications, share/metainfo        desktop entry, AppStream metadata
#   share/icons/hicolor/*/apps                icons (PNG sizes and SVG)
#   share/doc/caelvista/copyright             the licence
# The program and the tools find the data in ../share/caelvista beside bin/.

# The data folder built by scripts/build-data.sh; installed when present at
# install time (CAELVISTA_DATA_DIR, set in the top CMakeLists.txt). The settings file, the sine table and the chart that run.sh
# writes there are the user's, not the package's.
install(DIRECTORY "${CAELVISTA_DATA_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/caelvista OPTIONAL
        PATTERN "CVA.CFG" EXCLUDE PATTERN "MATH.CVA" EXCLUDE PATTERN "chart.png" EXCLUDE
        PATTERN "*.cfg" EXCLUDE PATTERN "*.orb" EXCLUDE)

set(app_id org.caelvista.Caelvista)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/caelvista-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/caelvista.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${app_id}.svg)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/caelvista RENAME copyright)

set(CPACK_PACKAGE_NAME caelvista)
set(CPACK_PACKAGE_VENDOR "Caelvista")
set(CPACK_PACKAGE_CONTACT "Caelvista developers <caelvista@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop planetarium for amateur astronomers")
set(CPACK_PACKAGE_DESCRIPTION "Star charts for any date, time and place: identification, rise and set times, animation, printed charts and telescope control, with command-line tools.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The build keeps its debugging information; the package does not.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found at run time, not linked: the chart's font, the image viewer, the
# time zones.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, xdg-utils, tzdata")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins")
include(CPack)
