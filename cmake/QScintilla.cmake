# The editing component. By default the distribution's QScintilla for Qt 6; with
# VKELTO_QSCINTILLA_FROM_SOURCE the same release is built from Debian's source archive into a
# static library, with one change of ours to its Qt layer: printable ASCII in a fixed-pitch font
# is measured from a table of advances, which makes typing on very long lines as fast as in the
# GTK editors. An offline build points FETCHCONTENT_SOURCE_DIR_QSCINTILLA at an unpacked copy.
option(VKELTO_QSCINTILLA_FROM_SOURCE
       "Build QScintilla from its source with faster text measuring instead of using the system's" OFF)

if(NOT VKELTO_QSCINTILLA_FROM_SOURCE)
  find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h
            PATHS /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/qt6 ${Qt6_DIR}/../../../include
            PATH_SUFFIXES qt6)
  find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6 qscintilla2_qt6d)
  if(NOT QSCINTILLA_INCLUDE_DIR OR NOT QSCINTILLA_LIBRARY)
    message(FATAL_ERROR "QScintilla for Qt 6 not found (Debian: libqscintilla2-qt6-dev)")
  endif()
  add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
  set_target_properties(QScintilla::QScintilla PROPERTIES
    IMPORTED_LOCATION "${QSCINTILLA_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${QSCINTILLA_INCLUDE_DIR}"
    INTERFACE_COMPILE_DEFINITIONS "QSCINTILLA_DLL")
  return()
endif()

find_program(VKELTO_PATCH_PROGRAM patch REQUIRED)
include(FetchContent)
# The archive is checked against its published digest before anything in it is used.
FetchContent_Declare(qscintilla
  URL https://deb.debian.org/debian/pool/main/q/qscintilla2/qscintilla2_2.13.3+dfsg.orig.tar.gz
  URL_HASH SHA256=ac0ad6e9fe452b56d8b6fd887a685edde4494b76ce40535a13073bcd45befdf1
  DOWNLOAD_EXTRACT_TIMESTAMP TRUE)
FetchContent_GetProperties(qscintilla)
if(NOT qscintilla_POPULATED)
  FetchContent_Populate(qscintilla)
endif()
set(qsci ${qscintilla_SOURCE_DIR})

# The Qt layer is compiled from a patched copy, so an unpacked source given in
# FETCHCONTENT_SOURCE_DIR_QSCINTILLA stays as it is; the copy is rewritten only when it changes.
set(qsci_patch ${CMAKE_CURRENT_LIST_DIR}/qscintilla-ascii-advances.patch)
set(qsci_platform ${CMAKE_CURRENT_BINARY_DIR}/qscintilla/PlatQt.cpp)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/qscintilla)
execute_process(COMMAND "${VKELTO_PATCH_PROGRAM}" --silent --output ${qsci_platform}.new
                        ${qsci}/src/PlatQt.cpp ${qsci_patch}
                RESULT_VARIABLE patched)
if(NOT patched EQUAL 0)
  message(FATAL_ERROR "${qsci_patch} does not apply to ${qsci}/src/PlatQt.cpp")
endif()
file(COPY_FILE ${qsci_platform}.new ${qsci_platform} ONLY_IF_DIFFERENT)
file(REMOVE ${qsci_platform}.new)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qsci_patch} ${qsci}/src/PlatQt.cpp)

file(GLOB qsci_sources ${qsci}/src/*.cpp ${qsci}/scintilla/src/*.cpp
     ${qsci}/scintilla/lexlib/*.cpp ${qsci}/scintilla/lexers/*.cpp)
list(REMOVE_ITEM qsci_sources ${qsci}/src/PlatQt.cpp)
if(NOT APPLE)
  list(REMOVE_ITEM qsci_sources ${qsci}/src/MacPasteboardMime.cpp)
endif()
# The headers that declare QObjects go through moc.
file(GLOB qsci_headers ${qsci}/src/Qsci/*.h ${qsci}/src/*.h)
add_library(vkelto_qscintilla STATIC ${qsci_sources} ${qsci_platform} ${qsci_headers})
target_include_directories(vkelto_qscintilla SYSTEM PUBLIC ${qsci}/src)
target_include_directories(vkelto_qscintilla PRIVATE ${qsci}/scintilla/include
                           ${qsci}/scintilla/lexlib ${qsci}/scintilla/src)
target_compile_definitions(vkelto_qscintilla PRIVATE SCINTILLA_QT SCI_LEXER INCLUDE_DEPRECATED_FEATURES)
# Its own code, built as its authors build it: without our warnings.
target_compile_options(vkelto_qscintilla PRIVATE $<IF:$<CXX_COMPILER_ID:MSVC>,/w,-w>)
set_target_properties(vkelto_qscintilla PROPERTIES POSITION_INDEPENDENT_CODE ON
                      CXX_STANDARD 17 CXX_EXTENSIONS OFF)
target_link_libraries(vkelto_qscintilla PUBLIC Qt6::Widgets Qt6::PrintSupport)
add_library(QScintilla::QScintilla ALIAS vkelto_qscintilla)
