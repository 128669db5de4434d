# Where an installed VKELTO puts its files, and its packages (cpack: a .deb and a .tar.gz).
include(GNUInstallDirs)

set(VKELTO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vkelto)

# The program looks for its data folder beside its own bin folder, so an installed tree
# works wherever its prefix is.
file(RELATIVE_PATH VKELTO_DATA_FROM_BIN
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${VKELTO_DATA_DIR})
target_compile_definitions(vkelto_platform PRIVATE VKELTO_DATA_FROM_BIN="${VKELTO_DATA_FROM_BIN}")

install(TARGETS vkelto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/src/assembler/kelto-dosbox.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME kelto-dosbox)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/resources/includes/
        DESTINATION ${VKELTO_DATA_DIR}/includes)
# The licence is stated in the machine-readable copyright file (Debian keeps the GPL's text
# in common-licenses); the manual page and changelog are compressed as Debian wants them.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/data/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
find_program(VKELTO_GZIP gzip)
if(VKELTO_GZIP)
  foreach(doc vkelto.1 kelto-dosbox.1 changelog)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${doc}.gz
                       COMMAND ${VKELTO_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/data/${doc} > ${doc}.gz
                       DEPENDS ${CMAKE_SOURCE_DIR}/data/${doc}
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endforeach()
  add_custom_target(vkelto_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/vkelto.1.gz
                                            ${CMAKE_BINARY_DIR}/kelto-dosbox.1.gz
                                            ${CMAKE_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/vkelto.1.gz ${CMAKE_BINARY_DIR}/kelto-dosbox.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES ${CMAKE_SOURCE_DIR}/data/vkelto.1 ${CMAKE_SOURCE_DIR}/data/kelto-dosbox.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/data/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(VKELTO_DATA ${CMAKE_SOURCE_DIR}/data)
install(FILES ${VKELTO_DATA}/vkelto.desktop ${VKELTO_DATA}/vkelto-workspace.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VKELTO_DATA}/vkelto-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${VKELTO_DATA}/vkelto.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME org.vkelto.vkelto.metainfo.xml)
install(FILES ${CMAKE_SOURCE_DIR}/src/resources/icons/vkelto.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VKELTO_DATA}/icons/application-x-vkelto-workspace.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${VKELTO_DATA}/icons/vkelto-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vkelto.png)
endforeach()

set(CPACK_PACKAGE_NAME vkelto)
set(CPACK_PACKAGE_VENDOR "Vandrell Software")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Development environment for the KELTO x86 assembler")
set(CPACK_PACKAGE_CONTACT "VKELTO developers <vkelto@vandrell.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
# Debian shows the description as it is, so its lines are kept short here.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "VKELTO edits assembler sources (.asm and .inc files) with keyword colouring,"
       "groups the files of a project in a workspace and makes new projects from"
       "templates. Make Settings become the assembler's command-line switches; Check"
       "Syntax, Assemble and Build run the KELTO assembler the user points it at, and"
       "the Build Window lists its messages, explains each error code and jumps to the"
       "failing line. Execute runs the assembled program, for example under DOSBox."
       "VKELTO never assembles anything itself.")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.vandrell.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS dosbox)
include(CPack)
