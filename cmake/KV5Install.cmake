# Installation into the usual Linux tree (cmake --install, make install, the Debian packages):
#   bin/                          korvan5, kv5-param, kv5-gen, and kv5 as a link into the program folder
#   lib/<multiarch>/              libkv5.so.5, the libkv5.so development link, pkgconfig/kv5.pc
#   include/                      kv5.h
#   lib/korvan5/                  the desktop program's program folder: the program, its data files
#                                 and help, and links to the library, korvan5 and the sample release
#   share/korvan5/release/        the sample release (message texts and .ix5 tables)
#   share/man/, share/applications/, share/icons/hicolor/, share/metainfo/
# Each part installs itself where it is built; this file sets the folders, installs the man pages
# and the desktop integration, and gives the parts kv5_install_link.
set(KV5_INSTALL ON)
set(KV5_VERSION 5.0.8.2)

# The library folder is the multiarch one whatever the prefix (GNUInstallDirs chooses it only
# for /usr). A tree configured before (where Qt's packages left the plain "lib") is moved once;
# a folder given later with -DCMAKE_INSTALL_LIBDIR= stays.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT KV5_LIBDIR_CHOSEN AND
   (NOT DEFINED CMAKE_INSTALL_LIBDIR OR CMAKE_INSTALL_LIBDIR STREQUAL "lib"))
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries (LIBDIR)" FORCE)
endif()
set(KV5_LIBDIR_CHOSEN ON CACHE INTERNAL "")
include(GNUInstallDirs)
set(KV5_INSTALL_PROGDIR "lib/korvan5" CACHE STRING "Program folder of the desktop program, relative to the prefix")
set(KV5_INSTALL_RELEASEDIR "${CMAKE_INSTALL_DATADIR}/korvan5/release")

# kv5_install_link(DIR NAME TARGET): a symbolic link DIR/NAME (DIR relative to the prefix) that
# points to TARGET (relative to the prefix too) by a relative path, so the tree can move.
function(kv5_install_link dir name target)
  get_filename_component(from "/prefix/${dir}" ABSOLUTE)
  get_filename_component(to "/prefix/${target}" ABSOLUTE)
  file(RELATIVE_PATH relative "${from}" "${to}")
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}/${name}\")
    message(STATUS \"Installing: \${link} -> ${relative}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"${relative}\" \"\${link}\" SYMBOLIC)")
endfunction()

# Man pages: scdoc sources in man/, built into the build tree.
find_program(KV5_SCDOC scdoc)
if(KV5_SCDOC)
  set(KV5_MAN_PAGES korvan5.1 kv5.1 kv5-param.1 kv5-gen.1 kv5.3)
  set(KV5_MAN_OUTPUTS)
  foreach(page ${KV5_MAN_PAGES})
    set(src ${CMAKE_SOURCE_DIR}/man/${page}.scd)
    set(out ${CMAKE_BINARY_DIR}/man/${page})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND sh -c "\"$0\" < \"$1\" > \"$2\"" ${KV5_SCDOC} ${src} ${out}
      DEPENDS ${src}
      COMMENT "Man page ${page}"
      VERBATIM)
    list(APPEND KV5_MAN_OUTPUTS ${out})
    string(REGEX REPLACE ".*\\." "" section ${page})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  add_custom_target(kv5_man ALL DEPENDS ${KV5_MAN_OUTPUTS})
else()
  message(STATUS "scdoc not found: the man pages are not built or installed")
endif()

# Desktop integration: the desktop entry, the AppStream metainfo and the icon, as SVG and as PNG
# in the usual sizes.
set(KV5_APP_ID ch.korvan5.kv5)
set(KV5_XDG ${CMAKE_SOURCE_DIR}/desktop/xdg)
install(FILES ${KV5_XDG}/${KV5_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KV5_XDG}/${KV5_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KV5_XDG}/${KV5_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(KV5_RSVG rsvg-convert)
if(KV5_RSVG)
  set(KV5_ICON_OUTPUTS)
  foreach(size 16 24 32 48 64 128 256)
    set(out ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${KV5_APP_ID}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${KV5_RSVG} -w ${size} -h ${size} -o ${out} ${KV5_XDG}/${KV5_APP_ID}.svg
      DEPENDS ${KV5_XDG}/${KV5_APP_ID}.svg
      COMMENT "Icon ${size}x${size}"
      VERBATIM)
    list(APPEND KV5_ICON_OUTPUTS ${out})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(kv5_icons ALL DEPENDS ${KV5_ICON_OUTPUTS})
else()
  message(STATUS "rsvg-convert not found: the PNG icons are not built or installed")
endif()

# The install tree test: installs this build into a temporary folder and checks it (not in the
# ThreadSanitizer tree, which has no desktop program to install).
if(KV5_TESTS AND NOT KV5_TSAN)
  enable_testing()
  add_test(NAME install_tree COMMAND ${CMAKE_SOURCE_DIR}/tests/install_tree.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(install_tree PROPERTIES TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/desktop/tests/lsan.supp")
endif()
