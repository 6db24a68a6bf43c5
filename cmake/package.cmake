# The Debian package: `cpack -G DEB` in the build folder (./setup package).
# Its dependencies are what dpkg-shlibdeps finds the binaries linked to, and
# what the program opens at run time, which no link shows: the material
# store's and the export's libraries (opened on first use), the voice data of
# the speech engine, a General MIDI sound font for the music, and the Chinese
# fonts the windows are drawn in.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yanzhou)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Yanzhou Study maintainers")
set(CPACK_PACKAGE_CONTACT "Yanzhou Study maintainers <maker@yanzhou.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "study aid for the history paper of China's college entrance exam")
set(CPACK_PACKAGE_DESCRIPTION
    "Yanzhou Study (砚舟书斋) helps senior middle-school students prepare for the
history paper of the gaokao: timed self-tests over multiple-choice,
source-material and essay questions, course guides, topic reviews, a glossary
of history terms, two article collections with read-aloud, quotations and
study-method articles. Its interface is in Simplified Chinese.

Each user keeps an own copy of the material, made at the first start.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://yanzhou.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsqlcipher0, libzip4, espeak-ng-data, timgm6mb-soundfont | fluid-soundfont-gm, fonts-noto-cjk")
# Web links and the mail link open through xdg-open; Qt's own dialog texts in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Only what the install rules above put in; no test or tool of the build.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
