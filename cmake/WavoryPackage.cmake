# The Debian package (scripts/package.sh runs cpack -G DEB in the build folder).
# Dependencies come from the installed programs and libraries (dpkg-shlibdeps), so a library a
# plug-in starts to use is picked up without a change here.

# Installing never starts a build of its own (scripts/package.sh builds first), so the package can
# be made from the product's targets without the tests built.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wavory)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvane Technology")
set(CPACK_PACKAGE_CONTACT "Wavory maintainers <maintainers@quorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch converter of media files into WAV, MP3 or APE")
set(CPACK_PACKAGE_DESCRIPTION
    "Wavory fills a list with media files or whole folder trees and converts
them one after another: every file becomes a PCM WAV file and, through an
encoder plug-in, an MP3 or APE file. Each row of the list shows its own
state and progress.

The wavory-convert command runs the same batches from a terminal, with the
same settings and plug-ins.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# Installed with DESTDIR, so the machine's registrations can name the final paths.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quorvane.example/wavory/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The project's own libraries are private ones of this package, not Debian packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
