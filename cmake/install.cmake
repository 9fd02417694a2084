# install.cmake - what `cmake --install` puts under the prefix, and the Debian package of it.

# The icon theme's pictures, drawn at build time from the program's own icon.
add_executable(iconexport ${CMAKE_SOURCE_DIR}/tools/iconexport.cpp ${CMAKE_SOURCE_DIR}/resources/icon.cpp)
target_include_directories(iconexport PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(iconexport PRIVATE PkgConfig::PNG)
target_include_directories(iconexport PRIVATE ${CMAKE_SOURCE_DIR}/pm/include)

set(KIV_ICON_SIZES 16 24 32 48 64 128 256)
set(KIV_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(KIV_ICON_FILES)
foreach(size ${KIV_ICON_SIZES})
  set(png ${KIV_ICON_DIR}/${size}x${size}/apps/kivconfig.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KIV_ICON_DIR}/${size}x${size}/apps
    COMMAND iconexport png ${size} ${png}
    DEPENDS iconexport VERBATIM)
  list(APPEND KIV_ICON_FILES ${png})
endforeach()
set(svg ${KIV_ICON_DIR}/scalable/apps/kivconfig.svg)
add_custom_command(OUTPUT ${svg}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KIV_ICON_DIR}/scalable/apps
  COMMAND iconexport svg ${svg}
  DEPENDS iconexport VERBATIM)
list(APPEND KIV_ICON_FILES ${svg})
add_custom_target(icons ALL DEPENDS ${KIV_ICON_FILES})

install(TARGETS kivconfig RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/kiv-help.doc DESTINATION ${CMAKE_INSTALL_DATADIR}/kivconfig)
install(FILES ${CMAKE_SOURCE_DIR}/data/org.kivconfig.kivconfig.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/org.kivconfig.kivconfig.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${KIV_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# cpack -G DEB: the libraries that the program links are found by dpkg-shlibdeps; the faces that
# it draws with are looked up at run time, so their packages are named here.
set(CPACK_PACKAGE_NAME kivconfig)
set(CPACK_PACKAGE_VERSION ${KIV_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator of a bulletin board's call-back verifier")
set(CPACK_PACKAGE_DESCRIPTION "kivconfig sets the switches and counts of the call-back verifier of a bulletin\nboard and writes them to the plain-text configuration file that the verifier\nreads.")
set(CPACK_PACKAGE_CONTACT "kivconfig maintainers <maintainers@users.noreply.c-seed-41c56951.example>")
# A package of an upstream tree, not a native one: its history is changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_VERSION ${KIV_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2")
# Characters that those faces lack (CJK) come from any installed face that has them; on a Wayland
# desktop that leaves title bars to its programs, the plugin draws them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, libdecor-0-plugin-1-cairo")
set(CPACK_STRIP_FILES ON)
include(CPack)

# The manual page names the data folder of the prefix that it is installed under, which is known
# only at install time (`cmake --install --prefix`, cpack's /usr); it and the package's history
# are compressed as Debian wants them, gzip -9n (no name, no time: the same bytes each time).
configure_file(${CMAKE_SOURCE_DIR}/data/changelog.Debian.in ${CMAKE_BINARY_DIR}/doc/changelog.Debian @ONLY)
find_program(KIV_GZIP gzip REQUIRED)
install(CODE "
  set(kiv_src \"${CMAKE_SOURCE_DIR}\")
  set(kiv_out \"${CMAKE_BINARY_DIR}/doc\")
  set(kiv_gzip \"${KIV_GZIP}\")
  set(kiv_datadir \"${CMAKE_INSTALL_DATADIR}\")
  set(kiv_mandir \"${CMAKE_INSTALL_MANDIR}\")
  set(kiv_docdir \"${CMAKE_INSTALL_DOCDIR}\")")
install(CODE [[
  foreach(dir datadir mandir docdir)
    if(NOT IS_ABSOLUTE "${kiv_${dir}}")
      set(kiv_${dir} "${CMAKE_INSTALL_PREFIX}/${kiv_${dir}}")
    endif()
  endforeach()
  set(CMAKE_INSTALL_FULL_DATADIR "${kiv_datadir}")
  configure_file("${kiv_src}/data/kivconfig.1.in" "${kiv_out}/kivconfig.1" @ONLY)
  foreach(f kivconfig.1 changelog.Debian)
    execute_process(COMMAND "${kiv_gzip}" -9n -c "${kiv_out}/${f}" OUTPUT_FILE "${kiv_out}/${f}.gz"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "gzip ${kiv_out}/${f} failed: ${rc}")
    endif()
  endforeach()
  # file(INSTALL) puts DESTDIR (cpack's staging folder) in front by itself.
  file(INSTALL "${kiv_out}/kivconfig.1.gz" DESTINATION "${kiv_mandir}/man1"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(INSTALL "${kiv_out}/changelog.Debian.gz" DESTINATION "${kiv_docdir}"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
]])
