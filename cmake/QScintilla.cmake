# The editing component. By default QScintilla 2.13.3, the release Debian 12 ships, is built from
# Debian's source package into a static library, with two changes of ours (below) that make
# typing on very long lines and repainting faster. scripts/qscintilla-source.sh gets the source
# with the system's package client and checks its digest; VKELTO_QSCINTILLA_SOURCE_DIR names an
# unpacked copy instead (offline builds). With VKELTO_QSCINTILLA_FROM_SOURCE off, the distribution's
# library is used as it is.
option(VKELTO_QSCINTILLA_FROM_SOURCE
       "Build QScintilla from its source with faster text measuring instead of using the system's" ON)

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

set(VKELTO_QSCINTILLA_SOURCE_DIR "" CACHE PATH
    "An unpacked QScintilla 2.13.3 source (qscintilla2_2.13.3+dfsg.orig.tar.gz); empty: get it")
set(qsci "${VKELTO_QSCINTILLA_SOURCE_DIR}")
if(NOT qsci)
  set(qsci_cache "${CMAKE_BINARY_DIR}/_deps")
  if(DEFINED ENV{VKELTO_CACHE})
    set(qsci_cache "$ENV{VKELTO_CACHE}")
  endif()
  execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/qscintilla-source.sh"
                          "${qsci_cache}"
                  OUTPUT_VARIABLE qsci_out ERROR_VARIABLE qsci_error RESULT_VARIABLE qsci_status
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT qsci_status EQUAL 0)
    message(FATAL_ERROR "${qsci_error}\n"
      "QScintilla's source could not be obtained. Either get it by hand (apt-get source "
      "qscintilla2, with deb-src lines in the package sources) and configure with "
      "-DVKELTO_QSCINTILLA_SOURCE_DIR=<the unpacked qscintilla2-2.13.3+dfsg folder>, or build "
      "with Debian's library: -DVKELTO_QSCINTILLA_FROM_SOURCE=OFF (package "
      "libqscintilla2-qt6-dev), on which typing at the end of very long lines is slow.")
  endif()
  string(REGEX REPLACE ".*\n" "" qsci "${qsci_out}")
endif()
if(NOT EXISTS "${qsci}/src/PlatQt.cpp")
  message(FATAL_ERROR "${qsci} does not hold QScintilla's source (src/PlatQt.cpp is missing)")
endif()

find_program(VKELTO_PATCH_PROGRAM patch REQUIRED)

# Our changes: the Qt layer measures printable ASCII from the font's advance where that places
# it as the full layout would, then draws it from the font's glyphs without shaping, and fills
# rectangles on whole pixels directly instead of rasterizing them as shapes; and drawing a line
# starts near the window's left edge instead of at the start of the run of one style it is in,
# which on a one-colour line of megabytes is its start. Each changed file is compiled from a patched copy, so the unpacked source stays as it
# is; a copy is rewritten only when it changes.
set(qsci_patched)
set(qsci_replaced)
foreach(change "src/PlatQt.cpp:qscintilla-ascii-advances.patch"
               "scintilla/src/PositionCache.cpp:qscintilla-visible-breaks.patch")
  string(REPLACE ":" ";" change "${change}")
  list(GET change 0 original)
  list(GET change 1 patch_file)
  set(patch_file ${CMAKE_CURRENT_LIST_DIR}/${patch_file})
  get_filename_component(copy_name ${original} NAME)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/qscintilla/${copy_name})
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/qscintilla)
  execute_process(COMMAND "${VKELTO_PATCH_PROGRAM}" --silent --output ${copy}.new
                          ${qsci}/${original} ${patch_file}
                  RESULT_VARIABLE patched)
  if(NOT patched EQUAL 0)
    message(FATAL_ERROR "${patch_file} does not apply to ${qsci}/${original}")
  endif()
  file(COPY_FILE ${copy}.new ${copy} ONLY_IF_DIFFERENT)
  file(REMOVE ${copy}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file} ${qsci}/${original})
  list(APPEND qsci_patched ${copy})
  list(APPEND qsci_replaced ${qsci}/${original})
endforeach()

# Only the editing core and its Qt layer: VKELTO colours the text itself, so none of Scintilla's
# lexers nor QScintilla's lexer classes are built (QsciLexer, the base the widget refers to, is).
file(GLOB qsci_sources ${qsci}/src/*.cpp ${qsci}/scintilla/src/*.cpp
     ${qsci}/scintilla/lexlib/CharacterCategory.cpp ${qsci}/scintilla/lexlib/CharacterSet.cpp)
list(FILTER qsci_sources EXCLUDE REGEX "/src/qscilexer[a-z0-9]+\\.cpp$")
list(REMOVE_ITEM qsci_sources ${qsci_replaced} ${qsci}/scintilla/src/Catalogue.cpp
     ${qsci}/scintilla/src/ExternalLexer.cpp)
if(NOT APPLE)
  list(REMOVE_ITEM qsci_sources ${qsci}/src/MacPasteboardMime.cpp)
endif()
# The headers that declare QObjects go through moc.
file(GLOB qsci_headers ${qsci}/src/Qsci/*.h ${qsci}/src/*.h)
list(FILTER qsci_headers EXCLUDE REGEX "/qscilexer[a-z0-9]+\\.h$")
add_library(vkelto_qscintilla STATIC ${qsci_sources} ${qsci_patched} ${qsci_headers}
            ${CMAKE_CURRENT_LIST_DIR}/qscintilla-without-lexers.cpp)
target_include_directories(vkelto_qscintilla SYSTEM PUBLIC ${qsci}/src)
target_include_directories(vkelto_qscintilla PRIVATE ${qsci}/scintilla/include
                           ${qsci}/scintilla/lexlib ${qsci}/scintilla/src)
target_compile_definitions(vkelto_qscintilla PRIVATE SCINTILLA_QT INCLUDE_DEPRECATED_FEATURES)
# What links it may ask the Qt layer how often text was measured from a font's advances
# (Scintilla::AsciiAdvancesUsed) or drawn from its glyphs (Scintilla::AsciiGlyphsDrawn), which
# Debian's library does not have.
target_compile_definitions(vkelto_qscintilla INTERFACE VKELTO_QSCINTILLA_ASCII_ADVANCES)
# Its own code, built as its authors build it: without our warnings.
target_compile_options(vkelto_qscintilla PRIVATE $<IF:$<CXX_COMPILER_ID:MSVC>,/w,-w>)
set_target_properties(vkelto_qscintilla PROPERTIES POSITION_INDEPENDENT_CODE ON
                      CXX_STANDARD 17 CXX_EXTENSIONS OFF)
target_link_libraries(vkelto_qscintilla PUBLIC Qt6::Widgets Qt6::PrintSupport)
add_library(QScintilla::QScintilla ALIAS vkelto_qscintilla)
