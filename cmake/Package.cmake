# SPDX-License-Identifier: GPL-3.0-or-later
# Installing and packaging. The program folder goes whole to lib/halvora (the
# program finds its modules beside itself); a command, the desktop entry,
# icons, AppStream data, manual pages and the copyright go around it. CPack's
# DEB generator makes the Debian package from the same rules.
include(GNUInstallDirs)

set(HALVORA_PACKAGE_VERSION ${PROJECT_VERSION}-1)
target_compile_definitions(halvora PRIVATE HALVORA_PACKAGE_VERSION="${HALVORA_PACKAGE_VERSION}")

install(FILES ${HALVORA_MODULE_FILES} ${HALVORA_PROGRAM_DIR}/ThirdPartyNotices.txt DESTINATION lib/halvora)
# A target, so that "cmake --install --strip" strips it.
install(TARGETS halvora RUNTIME DESTINATION lib/halvora)
# The signature of the program as installed: the install may rewrite what the
# build made (its run path), and the self-check reads this one.
install(CODE "
  set(_prog \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/halvora/halvora\")
  execute_process(COMMAND \"$<TARGET_FILE:halvora-pack>\" image-signature \"\${_prog}\"
                  OUTPUT_FILE \"\${_prog}.sig\" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR \"Could not sign \${_prog}\")
  endif()
  file(CHMOD \"\${_prog}.sig\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
")
install(TARGETS halvora-pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The command is a link: the program finds its folder through the link's target.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)
file(CREATE_LINK ../lib/halvora/halvora ${CMAKE_BINARY_DIR}/launcher/halvora SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/launcher/halvora DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/share/halvora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/halvora-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME halvora.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/halvora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/share/org.example.halvora.Halvora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the Debian change log go compressed, without time stamps,
# so that two builds make the same bytes.
set(_pkg ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${_pkg})
set(_gz)
foreach(src docs/man/halvora.1 docs/man/halvora-pack.1 share/debian/changelog)
  get_filename_component(_name ${src} NAME)
  if(_name STREQUAL "changelog")
    set(_name changelog.Debian)
  endif()
  add_custom_command(OUTPUT ${_pkg}/${_name}.gz
    COMMAND sh -c "gzip -9n -c '${CMAKE_SOURCE_DIR}/${src}' > '${_pkg}/${_name}.gz'"
    DEPENDS ${CMAKE_SOURCE_DIR}/${src} VERBATIM)
  list(APPEND _gz ${_pkg}/${_name}.gz)
endforeach()
add_custom_target(halvora_package_docs ALL DEPENDS ${_gz})
install(FILES ${_pkg}/halvora.1.gz ${_pkg}/halvora-pack.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_pkg}/changelog.Debian.gz ${CMAKE_SOURCE_DIR}/share/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/halvora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME halvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Halvora developers <maintainers@halvora.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://halvora.example.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for the stories of the prophets")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Halvora is a desktop reader for an English translation of a classical book
of the prophets' stories: a tree of prophets and introductory documents,
each story a page with its sub-topics and Qur'an excerpts, an outline, a
glossary of Islamic and Arabic terms, bookmarks, search, colour schemes,
per-verse recitation and project news.

The package holds the program, its sample edition and halvora-pack, the
tool that makes and reads the edition's module files.")
# The libraries come from what the programs link; libcurl (opened at the
# first request, 7.85 for its protocol option), SQLite (opened at the first
# search) and the fonts the pages use (Amiri Quran for the verses' Arabic) are
# not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), libsqlite3-0 (>= 3.40.0), fonts-dejavu-core, fonts-hosny-amiri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
