# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build tree (scripts/check-package.sh does it and
# checks the result). It holds what `cmake --install` installs, stripped.

# Debian wants the licence as doc/<package>/copyright and, beside the project's own
# changelog, a Debian one for the package; both compressed without a time stamp.
set(CPACK_PACKAGE_CONTACT "The Penumbrix developers <support@penumbrix.example>")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# The day of this version's entry in CHANGELOG.md.
set(PENUMBRIX_RELEASE_DATE "Sun, 13 Dec 2026 00:00:00 +0000")
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/penumbrix)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir} RENAME copyright)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.Debian.in ${CMAKE_BINARY_DIR}/changelog.Debian
    @ONLY)
set(changelogs_gz ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelogs_gz}
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/changelog.Debian
            > ${CMAKE_BINARY_DIR}/changelog.Debian.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_BINARY_DIR}/changelog.Debian
    COMMENT "Compressing the changelogs")
add_custom_target(penumbrix_changelog ALL DEPENDS ${changelogs_gz})
install(FILES ${changelogs_gz} DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME penumbrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Penumbrix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch drop-shadow border maker for images")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://penumbrix.example/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The libraries come from dpkg-shlibdeps (every picture format is decoded by a library the
# programs link); libwmf draws metafile text with the URW fonts, and the file managers' helper
# shows its reports with notify-send.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps cannot see the libraries opened on demand (libheif, libjxl, libtiff): their
# packages are named here, found from the files the build read their names from.
set(_on_demand_depends)
foreach(_library IN ITEMS HEIF JXL TIFF)
    set(_soname ${PENUMBRIX_LIB${_library}})
    execute_process(COMMAND dpkg-query -S "*/${_soname}" OUTPUT_VARIABLE _owner
        RESULT_VARIABLE _status ERROR_QUIET)
    if(_status EQUAL 0 AND _owner MATCHES "^([^:,]+)")
        list(APPEND _on_demand_depends "${CMAKE_MATCH_1} (>= ${${_library}_VERSION})")
    else()
        message(WARNING "no Debian package holds ${_soname}; the package will not depend on it")
    endif()
endforeach()
list(JOIN _on_demand_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The URW fonts for libwmf, notify-send for the file managers' helper, and Qt's own words (OK,
# Cancel) in the languages the program speaks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-urw-base35, libnotify-bin, qt6-translations-l10n")
# The summary above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Penumbrix gives many images a soft grey drop-shadow border in one run: each
picture is enlarged to the right and downwards and a soft grey shadow is
painted into the new border, leaving the picture itself untouched.

It reads BMP, GIF, JPEG, PNG, ICO, CUR, TIFF, WebP, HEIC/HEIF, AVIF, JPEG XL,
WMF and EMF pictures. It writes BMP and JPEG (quality 85) on white, or PNG
and WebP that keep the picture's transparency with a see-through shadow.
The package holds the window (penumbrix) and its command-line twin
(penumbrix-cli), which share one batch engine.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
