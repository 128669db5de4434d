# Where an installed VKELTO puts its files, and its packages (cpack: a .deb and a .tar.gz).
include(GNUInstallDirs)

set(VKELTO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vkelto)

# The program looks for its data folder beside its own bin folder, so an installed tree
# works wherever its prefix is.
file(RELATIVE_PATH VKELTO_DATA_FROM_BIN
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${VKELTO_DATA_DIR})
target_compile_definitions(vkelto_core PRIVATE VKELTO_DATA_FROM_BIN="${VKELTO_DATA_FROM_BIN}")

install(TARGETS vkelto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/resources/includes/
        DESTINATION ${VKELTO_DATA_DIR}/includes)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(VKELTO_DATA ${CMAKE_SOURCE_DIR}/data)
install(FILES ${VKELTO_DATA}/vkelto.desktop ${VKELTO_DATA}/vkelto-workspace.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VKELTO_DATA}/vkelto-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${VKELTO_DATA}/vkelto.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME org.vkelto.vkelto.metainfo.xml)
install(FILES ${CMAKE_SOURCE_DIR}/src/resources/icons/vkelto.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${VKELTO_DATA}/icons/vkelto-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vkelto.png)
endforeach()

set(CPACK_PACKAGE_NAME vkelto)
set(CPACK_PACKAGE_VENDOR "Vandrell Software")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Development environment for the KELTO x86 assembler")
set(CPACK_PACKAGE_CONTACT "VKELTO developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS dosbox)
include(CPack)
